#pragma once

#include "game/state/keyboard_state.h"

struct Pc;
struct Program;
void InstallKeyboard(Program& p);
void RestoreKeyboard(Program& p);
void KeyboardInterrupt(Pc& pc, void* context);
// The BIOS saw no Shift, Ctrl or Alt changes while our routine was in place:
// drop those four bits of 0040:0017 and keep the lock and insert states.
void ClearBiosShiftFlags(Program& p);
