#pragma once
#include <cstdint>

#include "ai/path_search.h"

// Acting: the keys it holds, and the handwork of driving along its path.
struct Acting {
  PathSearch Search;
  uint32_t LastDecision = 0;  // the frame of the last decision
  uint8_t Keys = 0;           // what it holds now
  uint8_t Chosen = 0;         // the keys of the last decision, unless it drives
  bool Driving = false;       // steering along its path, frame by frame
  int16_t PlannedX = -1000, PlannedY = -1000;  // goal of the path or of the search under way
  uint32_t PlannedAt = 0;
  bool HavePath = false;
  int PathAt = 0;
  // Whether it gets anywhere: where it last moved, and where it has kept near since AnchorAt.
  int16_t LastX = 0, LastY = 0;
  uint32_t LastProgress = 0;
  int16_t AnchorX = 0, AnchorY = 0;
  uint32_t AnchorAt = 0;
  int16_t AnchorMoves = 0;
  int16_t WiggleFrames = 0;
  uint8_t WiggleDirection = 0;
  uint32_t Rng = 1;
};
