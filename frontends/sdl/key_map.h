#pragma once
#include "session/pc_key.h"
#include "session/pc_keys.h"

// The PC key at the physical position of an SDL scancode, so the layout the
// player has set up on the desktop does not move the keys around.
PcKey PcKeyOf(int sdlScancode);
