// The entry point: the program with no faults planted.
#include "apps/dredmole/run_program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, NetFaults{}); }
