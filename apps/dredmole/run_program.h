#pragma once
#include "netplay/net_faults.h"

// The whole program as its entry point runs it: options, then the session on
// the chosen host (or the meeting server). `faults` are none in the program
// itself; a test build plants them. Returns the exit status.
int RunProgram(int argc, char** argv, const NetFaults& faults);
