// The entry point: the program with no faults planted.
#include "host/run_program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, NetFaults{}); }
