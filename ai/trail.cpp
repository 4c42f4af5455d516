#include "ai/trail.h"

#include "ai/steps_apart.h"

void StartTrail(Trail& t, int16_t baseX, int16_t baseY) {
  t.X[0] = baseX;
  t.Y[0] = baseY;
  t.Count = 1;
}

void ExtendTrail(Trail& t, int16_t x, int16_t y) {
  // Back near a point it passed: what came after it was a loop.
  for (int i = 0; i < t.Count; ++i)
    if (Cheb(x - t.X[i], y - t.Y[i]) < TrailGap) {
      t.Count = i + 1;
      return;
    }
  if (t.Count == Trail::MaxPoints) return;  // a way so long is no way home: the straight way is cheaper
  t.X[t.Count] = x;
  t.Y[t.Count] = y;
  ++t.Count;
}

int TrailLength(const Trail& t, int x, int y) {
  if (t.Count == 0) return 0;
  return (t.Count - 1) * TrailGap + Cheb(x - t.X[t.Count - 1], y - t.Y[t.Count - 1]);
}

int NextPointAlong(const Trail& t, int x, int y, int at, int stride) {
  if (at >= 0 && at < t.Count && Cheb(x - t.X[at], y - t.Y[at]) > 4) return at;
  int near = -1, nearGap = TrailGap + 1;
  for (int i = 0; i < t.Count; ++i) {
    const int gap = Cheb(x - t.X[i], y - t.Y[i]);
    if (gap <= nearGap) near = i, nearGap = gap;  // the furthest on of equals
  }
  return near < 0 || near == t.Count - 1 ? -1 : std::min(t.Count - 1, near + stride);
}
