#pragma once
#include "host/pc_key.h"
#include "host/pc_keys.h"

// The PC key at the physical position of an SDL scancode, so the layout the
// player has set up on the desktop does not move the keys around.
PcKey PcKeyOf(int sdlScancode);
