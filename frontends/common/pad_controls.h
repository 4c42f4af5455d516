#pragma once
#include "game/rules.h"

// A game controller's controls, as the window and the page read them: first
// the five of a tank's actions (each at its Action), then Start (F1) and Back
// (Esc). The page sends a pad's controls as bits, 1 << PadControl.
enum PadControl { PadStart = TankActions, PadBack, PadControls };
constexpr int PadControlOf(Action a) { return int(a); }
