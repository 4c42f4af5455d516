#pragma once
#include "session/pc_key.h"

struct HostRunner;
struct Pc;

// A device's controls that each hold one key (a pad's, the touch controls):
// control i now wants `want[i]` (Make 0 for none). What changed is let go of
// and pressed through the input route as a pad's keys; a paused game takes no
// new presses. True when bytes went to the keyboard.
bool HoldControls(PcKey* holding, const PcKey* want, int count, HostRunner& runner, Pc& pc, bool paused);
