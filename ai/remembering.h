#pragma once
#include <cstdint>

#include "ai/trail.h"

// Memory: the ways it has come, to go back along them, and where it last
// saw the other tank (a tank comes back to its places).
struct Remembering {
  Trail Way;                  // how it came from its base this round
  int16_t TrailAt = -1;       // the point of it it heads for on the way back, or -1
  Trail BaseRoute;            // how it came to the other base when it first found it this match
  int16_t RouteAt = -1;       // the point of that it heads for, or -1
  bool OtherBaseVisited = false;  // this round, while looking for the other tank
  int16_t SightingX = -1, SightingY = -1;  // where the other tank last showed this match (x -1: nowhere)
  bool SightingVisited = false;   // this round, while looking for the other tank
};
