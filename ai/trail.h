#pragma once
#include <cstdint>

// The way a tank came from its base: points a few pixels apart along its
// track, with the loops cut out. Every step of it is ground the tank has
// opened, so the way back along it is driven, not dug: three times as fast
// and less than half the energy of a straight way through dirt, which the
// path search (heading for the goal before weighing every tunnel) would take.
struct Trail {
  static constexpr int MaxPoints = 256;  // longer ways cost more than a full tank
  int16_t X[MaxPoints] = {}, Y[MaxPoints] = {};
  int Count = 0;
};
constexpr int TrailGap = 12;

void StartTrail(Trail& t, int16_t baseX, int16_t baseY);
// Each frame: where the tank stands now.
void ExtendTrail(Trail& t, int16_t x, int16_t y);
// Pixels from (x, y) back to the base along it.
int TrailLength(const Trail& t, int x, int y);
// Forward along a way: the point to head for from (x, y), `stride` points on
// from the one it stands near, or `at` while it heads there; -1 when it
// stands near none of them or near the last.
int NextPointAlong(const Trail& t, int x, int y, int at, int stride);
// The point `back` points before the last one (the base at most).
inline int TrailPointBack(const Trail& t, int back) { return t.Count - 1 - back < 0 ? 0 : t.Count - 1 - back; }
