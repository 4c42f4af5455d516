#include "ai/acting.h"

#include <algorithm>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/steps_apart.h"
#include "ai/tank_brain.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

constexpr uint32_t ReplanFrames = 90;
// A second without moving while it means to: the way is shut, or it has
// nothing useful to do where it stands.
constexpr uint32_t StuckFrames = 18, CirclingFrames = 91;
constexpr int16_t CirclingReach = 6;

namespace {

uint32_t NextRandom(TankBrain& b) {
  b.Act.Rng ^= b.Act.Rng << 13;
  b.Act.Rng ^= b.Act.Rng >> 17;
  b.Act.Rng ^= b.Act.Rng << 5;
  return b.Act.Rng;
}


void Plan(TankBrain& b, const Tank& me) {
  StartPathSearch(b.Act.Search, me.X, me.Y, b.Intent.GoalX, b.Intent.GoalY);
  b.Act.PlannedX = b.Intent.GoalX;
  b.Act.PlannedY = b.Intent.GoalY;
  b.Act.PlannedAt = b.Frame;
}

}  // namespace

void KeepPlanCurrent(TankBrain& b, const Tank& me) {
  // A long search under way is not started over for a goal that has only
  // stirred (a tank going round its base), or it would never end.
  const int16_t moves = b.Act.Search.Running && b.Intent.Doing == Errand::Hunt && !b.Intent.LiningUp ? GoalMovedFar : GoalMoved;
  const bool moved = Cheb(b.Intent.GoalX - b.Act.PlannedX, b.Intent.GoalY - b.Act.PlannedY) > moves;
  const bool stale = b.Frame - b.Act.PlannedAt > ReplanFrames;
  if (moved || (!b.Act.Search.Running && (!b.Act.HavePath || stale))) Plan(b, me);
}

namespace {

// One step towards (tx, ty); where the game would refuse the step it tries
// the neighbouring headings, as a person slides along a wall.
uint8_t SteerTowards(const Program& p, const RoundState& r, int16_t player, int tx, int ty) {
  const Tank& me = r.Tanks[player];
  const int dx = Sign(tx - me.X), dy = Sign(ty - me.Y);
  if (dx == 0 && dy == 0) return 0;
  const uint8_t d = DirectionOf(dx, dy);
  const uint8_t tries[3] = {d, uint8_t((d + 1) & 7), uint8_t((d + 7) & 7)};
  for (uint8_t t : tries)
    if (TankMayStep(p, r, player, t)) return KeysForDirection(t);
  return KeysForDirection(d);
}

}  // namespace

// A search takes a while: the tank has gone on since it started from there.
int NearestPathNode(const PathSearch& s, const Tank& me) {
  int nearest = 0;
  int16_t nearestGap = 0x7FFF;
  for (int i = 0; i < s.PathLength; ++i) {
    const int16_t gap = Cheb(NodeX(s.Path[i]) - me.X, NodeY(s.Path[i]) - me.Y);
    if (gap <= nearestGap) nearestGap = gap, nearest = i;  // the furthest on of equals
  }
  return nearest;
}

// A search this fast ends in a few frames: waiting for it costs little.
constexpr int16_t QuickSearch = 250;

uint8_t FollowPath(TankBrain& b, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[b.Player];
  const PathSearch& s = b.Act.Search;
  if (!b.Act.HavePath) return s.Running ? 0 : SteerTowards(p, r, b.Player, b.Intent.GoalX, b.Intent.GoalY);
  // Where along the path it stands: the furthest such node ahead. Off the
  // path (after an overshoot, a dodge) it first goes back to the nearest node.
  const int lookAhead = std::min(s.PathLength, b.Act.PathAt + 24);
  int on = -1, nearest = -1;
  int16_t nearestGap = 0x7FFF;
  for (int i = b.Act.PathAt; i < lookAhead; ++i) {
    const int16_t gap = Cheb(NodeX(s.Path[i]) - me.X, NodeY(s.Path[i]) - me.Y);
    if (gap == 0) on = i;
    if (gap < nearestGap) nearestGap = gap, nearest = i;
  }
  if (on >= 0) b.Act.PathAt = on + 1;
  if (on < 0 && nearest >= 0 && nearestGap <= 8)
    return SteerTowards(p, r, b.Player, NodeX(s.Path[nearest]), NodeY(s.Path[nearest]));
  if (b.Act.PathAt >= s.PathLength) {
    if (!s.PathReachesGoal && !s.Running) Plan(b, me);
    return Cheb(b.Intent.GoalX - me.X, b.Intent.GoalY - me.Y) <= 2 ? 0 : SteerTowards(p, r, b.Player, b.Intent.GoalX, b.Intent.GoalY);
  }
  const int32_t next = s.Path[b.Act.PathAt];
  // Far off the path (one found from where it stood a while ago), it plans
  // again from here and waits for that: heading back to the old start, it
  // would be far from the next path's start in turn, and so on for ever.
  // (Waiting means not steering back to the old start while that search runs either.)
  if (on < 0) {
    if (!s.Running) Plan(b, me);
    if (TraitsOf(b.Level).SearchBudget >= QuickSearch) return 0;
  }
  return SteerTowards(p, r, b.Player, NodeX(next), NodeY(next));
}

// A second without a move while it is not firing along a line that hits, nor
// refuelling where it meant to: it
// re-plans from where it stands, going round the place it could not enter
// (unless the other tank stood there), and backs off a little.
void CheckProgress(TankBrain& b, const Program& p, const RoundState& r, uint8_t keys, bool resting) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const bool shooting = (keys & KeyBit::Fire) && (keys & KeyBit::Directions) == 0 && !b.Act.Driving;
  // Moving, but round and round: five seconds driving within a few pixels
  // of one place is as stuck as standing still.
  if (!b.Act.Driving || resting || Cheb(me.X - b.Act.AnchorX, me.Y - b.Act.AnchorY) > CirclingReach) {
    b.Act.AnchorX = me.X;
    b.Act.AnchorY = me.Y;
    b.Act.AnchorAt = b.Frame;
    b.Act.AnchorMoves = 0;
  } else if (me.X != b.Act.LastX || me.Y != b.Act.LastY) {
    ++b.Act.AnchorMoves;
  }
  // (Standing still there is the other rule's.)
  const bool circling = b.Frame - b.Act.AnchorAt > CirclingFrames && b.Act.AnchorMoves > int(CirclingFrames / 3);
  if (!circling && (me.X != b.Act.LastX || me.Y != b.Act.LastY || shooting || resting)) {
    b.Act.LastX = me.X;
    b.Act.LastY = me.Y;
    b.Act.LastProgress = b.Frame;
    return;
  }
  if (!circling && b.Frame - b.Act.LastProgress <= StuckFrames) return;
  b.Act.AnchorAt = b.Frame;
  if (keys & KeyBit::Directions) {
    const uint8_t d = DirectionOf(((keys & KeyBit::Right) != 0) - ((keys & KeyBit::Left) != 0),
                                  ((keys & KeyBit::Down) != 0) - ((keys & KeyBit::Up) != 0));
    const int16_t x = int16_t(me.X + DirectionDX[d]), y = int16_t(me.Y + DirectionDY[d]);
    if (Distance(p, int16_t(std::abs(x - other.X)), int16_t(std::abs(y - other.Y))) >= 10)
      AvoidNode(b.Act.Search, NodeAt(x, y));
  }
  // A place in line that gave no shot is not tried again this round.
  if (b.Intent.LiningUp && Cheb(b.Intent.GoalX - me.X, b.Intent.GoalY - me.Y) <= 1) AvoidNode(b.Act.Search, NodeAt(b.Intent.GoalX, b.Intent.GoalY));
  // A search under way already starts from near here; starting it over would
  // never let it end, unless it is for a goal given up since (a tank that
  // fidgets moves the goal a little every frame: that is not giving it up).
  const int32_t goal = b.Act.Search.Goal;
  const int16_t gone = b.Intent.Doing == Errand::Hunt && !b.Intent.LiningUp ? GoalMoved : 0;
  if (!b.Act.Search.Running || Cheb(NodeX(goal) - b.Intent.GoalX, NodeY(goal) - b.Intent.GoalY) > gone) {
    Plan(b, me);
    b.Act.HavePath = false;
  }
  b.Act.WiggleDirection = uint8_t((me.Direction + 4 + (NextRandom(b) % 3) - 1) & 7);
  b.Act.WiggleFrames = int16_t(6 / TraitsOf(b.Level).ReactFrames + 1);
  b.Act.LastProgress = b.Frame;
}
