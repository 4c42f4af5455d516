#pragma once
#include <cstdint>

#include "game/state/shell_state.h"

struct Program;

// The BIOS keyboard poll: the waiting key, or NoKey; never waits.
KeyPress PollKey(Program& p);
// Puts the hardware cursor on row 51, below the visible screen.
void HideCursor(Program& p);
// Foreground 0, then clears the current text window.
void ClearWindow(Program& p);
[[noreturn]] void HaltWithError(Program& p, uint8_t code);
