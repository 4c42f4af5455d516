#pragma once
#include <cstdint>

struct Pc;
struct Program;

// Runs the whole program on a PC and returns the process exit status.
int RunProgram(Pc& pc);
// The same with a program state the caller owns and can look at.
int RunProgramWith(Program& p);

// Start-up, menu loop and normal end; leaves by Halt.
void ProgramMain(Program& p);
void AllocateWorld(Program& p);
void ExitHandler(Pc& pc, void* program);
