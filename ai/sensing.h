#pragma once
#include <cstdint>

#include "ai/path_search.h"

// Sensing: what the computer has had in view this match, for the levels that
// do not know the whole map, and what that rules out of where the other base
// stands.
struct Sensing {
  uint8_t Seen[CellRows * CellColumns] = {};  // terrain cells it has had in view
  // Pixels where the other base's centre cannot be (its walls would have
  // shown), a bit for each pixel of a cell, row by row: exactly what the
  // views have ruled out, so the sweep leaves no gap where it has looked.
  uint64_t BaseRuledOut[CellRows * CellColumns] = {};
  // The world as it looked when last in view. (It points into MapBytes, so
  // the brain stays where it was made.)
  uint8_t MapBytes[WorldBytes] = {};
  WorldMap Map;
  bool OtherBaseKnown = false;
  bool WallSeen = false;  // a piece of the other base's wall, at (WallX, WallY)
  int16_t WallX = 0, WallY = 0;
};
