#pragma once
#include "ai/tank_brain.h"

struct Tank;

// Easy's search for the other base while none of its wall has shown, over
// the places the game may draw it (a rule of the game, not of this world):
// each side of its own base whole, the one where the search is shorter on
// the whole first (unless the last place would be reached far too late that
// way and clearly sooner the other), topping up at its base between them, along a zigzag
// between two lanes that keeps the view over all but slivers of the rows
// where a base may stand for a tenth more steps than a straight run (a
// diagonal step is as fast as a straight one). Ground it has looked over is
// crossed straight to the nearest place still open; the slivers come last.
// Sets the goal; false when no place is left where the base may stand.
bool SweepForBase(TankBrain& b, const Tank& me, const BlockedIndex& blocked);
// A new round: the sweep starts again from the own base.
void RestartSweep(TankBrain& b, int16_t baseX);
// The search could not reach the goal the sweep set.
void SweepGoalUnreachable(TankBrain& b);
