#pragma once
#include <cstdint>

struct Program;

// The graphics library's detection of the display hardware: its adapter code.
int16_t DetectAdapter(Program& p);
