#pragma once
#include <cstdint>

// Where the other tank has been seen in the last few frames, and where a shot
// should go to meet it: a tank that keeps one way is led by its pace over
// those frames; one that turns back and forth is met where it oscillates.
struct EnemyTrack {
  static constexpr int Frames = 8;
  int16_t X[Frames] = {}, Y[Frames] = {};
  int Count = 0, Newest = -1;
};

// What the computer knows of the other tank: where it was last seen, how it
// has moved and which way it has faced while in sight.
struct EnemyView {
  bool Known = false;
  bool InSight = false;  // it shows this frame
  int16_t X = 0, Y = 0;  // where it was last seen
  EnemyTrack Track;      // its last few sightings, frame by frame
  int16_t Facing = -1;   // the heading it has kept for FacingFrames frames in sight
  uint32_t FacingFrames = 0;
  int16_t Heading = 0;   // which way it faced when last seen
  bool Held = false;     // it kept one place over the last sightings before it went out of sight
  int16_t Unseen = 0;    // frames since it last showed
  bool Fired = false;    // a shot of it has shown this round
  int16_t Shield = 0;    // as last seen
};
// A tank whose sightings stay within this many pixels holds its place; it
// is thought to hold it for a while after it went out of sight.
constexpr int HeldSpread = 6, HeldUnseen = 182;
void ForgetEnemy(EnemyView& v);
// Each frame: whether it shows, and if so where and facing which way.
void SeeEnemy(EnemyView& v, bool inSight, int16_t x, int16_t y, int16_t direction);

void ForgetTrack(EnemyTrack& t);
// Each frame the other tank shows.
void TrackSighting(EnemyTrack& t, int16_t x, int16_t y);
// The width of the ground it has kept to over the frames kept: a few pixels
// for a tank holding its place, however it fidgets.
int TrackedSpread(const EnemyTrack& t);
// Where it is likely to be `frames` frames on (the newest sighting when there is only one).
void PredictPosition(const EnemyTrack& t, int frames, int16_t& x, int16_t& y);
