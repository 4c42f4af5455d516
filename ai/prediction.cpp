/*
 * Keeps the other tank's latest sightings in a small ring and judges from them whether it holds
 * its place and where it will be some frames on. SeeEnemy takes one frame at a time: a sighting
 * feeds the ring, while a frame out of sight empties it but keeps the last position and heading.
 * The ring it fills therefore holds unbroken runs of frames, which the spread and the prediction
 * rely on.
 */
#include "ai/prediction.h"

#include <algorithm>
#include <cstdlib>

#include "ai/steps_apart.h"

void ForgetTrack(EnemyTrack& t) {
  t.Count = 0;
  t.Newest = -1;
}

void ForgetEnemy(EnemyView& v) {
  v.Known = v.InSight = false;
  ForgetTrack(v.Track);
  v.Facing = -1;
  v.FacingFrames = 0;
  v.Held = false;
  v.Unseen = 0;
  v.Fired = false;
}

void SeeEnemy(EnemyView& v, bool inSight, int16_t x, int16_t y, int16_t direction) {
  v.InSight = inSight;
  if (!inSight) {
    ForgetTrack(v.Track);
    // Held outlasts the sight of the tank: Unseen climbs to HeldUnseen, and the next unseen frame
    // drops it.
    if (v.Unseen < HeldUnseen) ++v.Unseen;
    else v.Held = false;
    v.Facing = -1;
    v.FacingFrames = 0;
    return;
  }
  TrackSighting(v.Track, x, y);
  v.Unseen = 0;
  // The first frame of a heading counts 0, also after a gap, which set Facing to -1.
  v.FacingFrames = direction == v.Facing ? v.FacingFrames + 1 : 0;
  v.Facing = direction;
  v.Heading = direction;
  // This needs a full ring, so a glimpse shorter than eight frames clears Held.
  v.Held = v.Track.Count == EnemyTrack::Frames && TrackedSpread(v.Track) <= HeldSpread;
  v.X = x;
  v.Y = y;
  v.Known = true;
}

void TrackSighting(EnemyTrack& t, int16_t x, int16_t y) {
  t.Newest = (t.Newest + 1) % EnemyTrack::Frames;
  t.X[t.Newest] = x;
  t.Y[t.Newest] = y;
  if (t.Count < EnemyTrack::Frames) ++t.Count;
}

int TrackedSpread(const EnemyTrack& t) {
  if (t.Count == 0) return 0;
  int x0 = t.X[t.Newest], x1 = x0, y0 = t.Y[t.Newest], y1 = y0;
  for (int i = 0; i < t.Count; ++i) {
    const int k = (t.Newest - i + EnemyTrack::Frames) % EnemyTrack::Frames;
    x0 = std::min<int>(x0, t.X[k]), x1 = std::max<int>(x1, t.X[k]);
    y0 = std::min<int>(y0, t.Y[k]), y1 = std::max<int>(y1, t.Y[k]);
  }
  return std::max(x1 - x0, y1 - y0);
}

void PredictPosition(const EnemyTrack& t, int frames, int16_t& x, int16_t& y) {
  x = t.X[t.Newest < 0 ? 0 : t.Newest];
  y = t.Y[t.Newest < 0 ? 0 : t.Newest];
  if (t.Count < 3) return;
  // Oldest first: the steps between sightings, and the ground they cover.
  int sumX = 0, sumY = 0, path = 0, px = 0, py = 0;
  for (int i = 0; i < t.Count; ++i) {
    const int k = (t.Newest - t.Count + 1 + i + 2 * EnemyTrack::Frames) % EnemyTrack::Frames;
    sumX += t.X[k];
    sumY += t.Y[k];
    if (i > 0) path += Cheb(t.X[k] - px, t.Y[k] - py);
    px = t.X[k];
    py = t.Y[k];
  }
  const int oldest = (t.Newest - t.Count + 1 + 2 * EnemyTrack::Frames) % EnemyTrack::Frames;
  const int netX = x - t.X[oldest], netY = y - t.Y[oldest];
  const int steps = t.Count - 1;
  if (path == 0) return;
  // The path equals the net distance only if no step turned back on the longer axis. Seven pixels
  // right in 7 steps passes the pace test (28 >= 21), and 14 frames on means 14 pixels ahead; 5
  // pixels (20 < 21) falls through to the average.
  if (path == Cheb(netX, netY) && path * 4 >= steps * 3) {
    // A steady way: on at its pace (it moves at most a pixel a frame).
    x = int16_t(x + netX * frames / steps);
    y = int16_t(y + netY * frames / steps);
    return;
  }
  // Back and forth: the middle of where it went.
  x = int16_t((2 * sumX + t.Count) / (2 * t.Count));
  y = int16_t((2 * sumY + t.Count) / (2 * t.Count));
}
