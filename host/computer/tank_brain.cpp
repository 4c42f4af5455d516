#include "host/computer/tank_brain.h"

#include <algorithm>
#include <cstdlib>

#include "host/computer/aim.h"
#include "round/tank_sprites.h"
#include "state/program.h"
#include "state/round_state.h"

namespace {

constexpr LevelTraits Levels[4] = {
    {1, 0, Sight::WholeMap, false, 0, 0, false},     // unused: a person drives
    {6, 120, Sight::OwnView, false, 3, 90, false},   // easy
    {2, 250, Sight::BothViews, false, 0, 170, true}, // normal
    {1, 400, Sight::WholeMap, true, 0, 300, true},   // hard
};

constexpr int16_t FullShield = 11400;
constexpr int16_t Refuelled = 11000;
// Energy for the way back: about a tunnel's cost per pixel, with room to spare.
constexpr int16_t EnergyPerPixelHome = 6, EnergyReserve = 1500;
// After three hits without repair it goes home, unless the other tank is worse off.
constexpr int16_t RepairBelow = FullShield - 3 * 1792;
constexpr uint32_t ReplanFrames = 90;
constexpr int16_t GoalMoved = 16;
constexpr uint32_t StuckFrames = 15;
constexpr int ExploreWaypoints = 12;
constexpr int16_t ExploreX[4] = {220, 400, 620, 800}, ExploreY[3] = {180, 260, 340};

int16_t Cheb(int dx, int dy) { return int16_t(std::max(std::abs(dx), std::abs(dy))); }
int Sign(int v) { return (v > 0) - (v < 0); }

uint32_t NextRandom(TankBrain& b) {
  b.Rng ^= b.Rng << 13;
  b.Rng ^= b.Rng >> 17;
  b.Rng ^= b.Rng << 5;
  return b.Rng;
}

// A player's view: 76 x 71 pixels from the byte column (X div 2) - 19 and the row Y - 38.
struct ViewBox {
  int X0, Y0, X1, Y1;
};
ViewBox ViewAround(const Tank& t) {
  const int x0 = 2 * ((t.X >> 1) - 19), y0 = t.Y - 38;
  return ViewBox{x0, y0, x0 + 75, y0 + 70};
}
bool InView(const ViewBox& v, int x, int y) { return x >= v.X0 && x <= v.X1 && y >= v.Y0 && y <= v.Y1; }

void MarkSeen(TankBrain& b, const ViewBox& v) {
  const int c0 = std::max(0, v.X0 / CellSize), c1 = std::min(CellColumns - 1, v.X1 / CellSize);
  const int r0 = std::max(0, v.Y0 / CellSize), r1 = std::min(CellRows - 1, v.Y1 / CellSize);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) b.Seen[r * CellColumns + c] = 1;
}

bool CellSeen(const TankBrain& b, int x, int y) {
  return TraitsOf(b.Level).Knows == Sight::WholeMap || b.Seen[(y / CellSize) * CellColumns + x / CellSize] != 0;
}

// What it may know this frame: the terrain in view, and the other tank when it shows.
void Observe(TankBrain& b, const Program& p, const RoundState& r) {
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const ViewBox mine = ViewAround(me);
  if (t.Knows != Sight::WholeMap) MarkSeen(b, mine);
  if (t.Knows == Sight::BothViews) MarkSeen(b, ViewAround(other));
  const bool shows = t.Knows != Sight::OwnView || InView(mine, other.X, other.Y);
  if (shows && p.Match.Alive[3 - b.Player]) {
    b.EnemyVX = b.EnemyKnown ? int16_t(std::clamp(other.X - b.EnemyX, -1, 1)) : 0;
    b.EnemyVY = b.EnemyKnown ? int16_t(std::clamp(other.Y - b.EnemyY, -1, 1)) : 0;
    b.EnemyX = other.X;
    b.EnemyY = other.Y;
    b.EnemyKnown = true;
  } else if (b.EnemyKnown && Cheb(me.X - b.EnemyX, me.Y - b.EnemyY) < 12) {
    b.EnemyKnown = false;  // it was last seen here and has gone
  }
  if (CellSeen(b, other.BaseX, other.BaseY)) b.OtherBaseKnown = true;
}

void ChooseErrand(TankBrain& b, const RoundState& r) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const int16_t toOwn = Cheb(me.X - me.BaseX, me.Y - me.BaseY);
  const int16_t toOther = Cheb(me.X - other.BaseX, me.Y - other.BaseY);
  if (!b.Refuelling) {
    const int needOwn = EnergyPerPixelHome * toOwn + EnergyReserve;
    const int needOther = b.OtherBaseKnown ? EnergyPerPixelHome * toOther + EnergyReserve : 1 << 20;
    const bool winning = b.EnemyKnown && other.Shield < me.Shield;
    if (me.Energy < std::min(needOwn, needOther)) {
      b.Refuelling = true;
      b.RefuelAt = needOwn <= needOther + 600 ? b.Player : int16_t(3 - b.Player);
    } else if (me.Shield < RepairBelow && !winning) {
      b.Refuelling = true;
      b.RefuelAt = b.Player;
    }
  } else if (me.Energy >= Refuelled && (b.RefuelAt != b.Player || me.Shield >= Refuelled)) {
    b.Refuelling = false;
  }
  if (b.Refuelling) {
    const Tank& base = r.Tanks[b.RefuelAt];
    b.Doing = Errand::Refuel;
    b.GoalX = base.BaseX;
    b.GoalY = base.BaseY;
  } else if (b.EnemyKnown) {
    b.Doing = Errand::Hunt;
    b.GoalX = b.EnemyX;
    b.GoalY = b.EnemyY;
  } else {
    // Where bases may stand, nearest first, until the other tank shows.
    if (b.ExploreDone == (1u << ExploreWaypoints) - 1) b.ExploreDone = 0;
    int best = -1;
    for (int i = 0; i < ExploreWaypoints; ++i) {
      if (b.ExploreDone & (1u << i)) continue;
      const int16_t x = ExploreX[i % 4], y = ExploreY[i / 4];
      if (Cheb(me.X - x, me.Y - y) < 30) {
        b.ExploreDone = uint16_t(b.ExploreDone | (1u << i));
        continue;
      }
      if (best < 0 || Cheb(me.X - x, me.Y - y) < Cheb(me.X - ExploreX[best % 4], me.Y - ExploreY[best / 4])) best = i;
    }
    b.Doing = Errand::Explore;
    b.GoalX = best < 0 ? me.X : ExploreX[best % 4];
    b.GoalY = best < 0 ? me.Y : ExploreY[best / 4];
  }
}

void Plan(TankBrain& b, const Tank& me) {
  StartPathSearch(b.Search, me.X, me.Y, b.GoalX, b.GoalY);
  b.PlannedX = b.GoalX;
  b.PlannedY = b.GoalY;
  b.PlannedAt = b.Frame;
}

void KeepPlanCurrent(TankBrain& b, const Tank& me) {
  const bool moved = Cheb(b.GoalX - b.PlannedX, b.GoalY - b.PlannedY) > GoalMoved;
  const bool stale = b.Frame - b.PlannedAt > ReplanFrames;
  if (moved || (!b.Search.Running && (!b.HavePath || stale))) Plan(b, me);
}

// One step towards (tx, ty); where the footprint would meet rock it tries the
// neighbouring headings, as a person slides along a wall.
uint8_t SteerTowards(const Program& p, const Tank& me, int tx, int ty) {
  const int dx = Sign(tx - me.X), dy = Sign(ty - me.Y);
  if (dx == 0 && dy == 0) return 0;
  const uint8_t d = DirectionOf(dx, dy);
  const uint8_t tries[3] = {d, uint8_t((d + 1) & 7), uint8_t((d + 7) & 7)};
  for (uint8_t t : tries) {
    // Diagonal wishes fall back to their straight parts, straight ones to the diagonals beside them.
    if (ProbeObstacle(p, int16_t(me.X + DirectionDX[t]), int16_t(me.Y + DirectionDY[t]), t) <= 2) return KeysForDirection(t);
  }
  return KeysForDirection(d);
}

uint8_t FollowPath(TankBrain& b, const Program& p, const Tank& me) {
  const PathSearch& s = b.Search;
  if (!b.HavePath) return s.Running ? 0 : SteerTowards(p, me, b.GoalX, b.GoalY);
  // Where along the path it stands: the furthest such node ahead. Off the
  // path (after an overshoot, a dodge) it first goes back to the nearest node.
  const int lookAhead = std::min(s.PathLength, b.PathAt + 24);
  int on = -1, nearest = -1;
  int16_t nearestGap = 0x7FFF;
  for (int i = b.PathAt; i < lookAhead; ++i) {
    const int16_t gap = Cheb(NodeX(s.Path[i]) - me.X, NodeY(s.Path[i]) - me.Y);
    if (gap == 0) on = i;
    if (gap < nearestGap) nearestGap = gap, nearest = i;
  }
  if (on >= 0) b.PathAt = on + 1;
  if (on < 0 && nearest >= 0 && nearestGap <= 8) return SteerTowards(p, me, NodeX(s.Path[nearest]), NodeY(s.Path[nearest]));
  if (b.PathAt >= s.PathLength) {
    if (!s.PathReachesGoal && !s.Running) Plan(b, me);
    return Cheb(b.GoalX - me.X, b.GoalY - me.Y) <= 2 ? 0 : SteerTowards(p, me, b.GoalX, b.GoalY);
  }
  const int32_t next = s.Path[b.PathAt];
  if (on < 0 && !s.Running) Plan(b, me);
  return SteerTowards(p, me, NodeX(next), NodeY(next));
}

// Fire when the other tank is in line (turning to it first), else nothing.
bool Engage(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  const int16_t o = int16_t(3 - b.Player);
  if (!b.EnemyKnown || !p.Match.Alive[o]) return false;
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[o];
  int16_t tx = b.EnemyX, ty = b.EnemyY;
  const int16_t range = Cheb(tx - me.X, ty - me.Y);
  if (range > t.FireRange) return false;
  if (t.Leads) {
    const int16_t flight = int16_t(range / 4 + 1);
    tx = int16_t(tx + b.EnemyVX * flight);
    ty = int16_t(ty + b.EnemyVY * flight);
  }
  const int rx = tx - me.X, ry = ty - me.Y;
  const int slack = 3 + t.AimSlack;
  int lined = -1;
  for (uint8_t d = 0; d < 8; ++d) {
    const int dx = DirectionDX[d], dy = DirectionDY[d];
    // Only headings whose line passes near the target are worth a trace.
    const int along = dx != 0 ? rx * dx : ry * dy;
    if (along <= 0) continue;
    const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
    if (off > slack || (dx != 0 && dy != 0 && (rx * dx <= 0 || ry * dy <= 0))) continue;
    const int16_t dirt = range < 60 ? 3 : 0;
    const LineOfFire line =
        TraceShot(p, me.X, me.Y, d, tx, ty, uint8_t(other.Direction), int16_t(range + 8), dirt);
    const bool clear = line.Hits || (t.AimSlack > 0 && line.Range >= range - 4);
    if (!clear) continue;
    if (d == me.Direction) {
      keys = uint8_t(KeyBit::Fire | (range > 12 ? KeysForDirection(d) : 0));
      return true;
    }
    if (lined < 0) lined = d;
  }
  if (lined < 0) return false;
  keys = KeysForDirection(uint8_t(lined));  // turn first: the shot leaves along the heading before the keys turn it
  return true;
}

// Steps out of the way of a shot on its way, when there is open ground beside.
bool Dodge(const TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  if (!TraitsOf(b.Level).Dodges) return false;
  const Tank& me = r.Tanks[b.Player];
  const Threat threat = ShotThreat(p, r, b.Player, me.X, me.Y, 12);
  if (threat.Frames < 5) return false;
  for (uint8_t turn : {uint8_t(2), uint8_t(6)}) {
    const uint8_t d = uint8_t((threat.Direction + turn) & 7);
    const uint8_t c = ProbeObstacle(p, int16_t(me.X + DirectionDX[d]), int16_t(me.Y + DirectionDY[d]), d);
    if (c == 0 || c == 2) {
      keys = KeysForDirection(d);
      return true;
    }
  }
  return false;
}

// No move for a while with direction keys held: the way ahead is shut. Go
// round it: that node is avoided from now on, and the tank backs off a little.
void CheckProgress(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const bool pushing = (keys & KeyBit::Directions) != 0;
  const bool nearOther = Distance(p, int16_t(std::abs(me.X - other.X)), int16_t(std::abs(me.Y - other.Y))) < 9;
  if (me.X != b.LastX || me.Y != b.LastY || !pushing || nearOther) {
    b.LastX = me.X;
    b.LastY = me.Y;
    b.LastProgress = b.Frame;
    return;
  }
  if (b.Frame - b.LastProgress <= StuckFrames) return;
  if (b.HavePath && b.PathAt < b.Search.PathLength) AvoidNode(b.Search, b.Search.Path[b.PathAt]);
  if (!b.Search.Running) Plan(b, me);
  b.WiggleDirection = uint8_t((me.Direction + 4 + (NextRandom(b) % 3) - 1) & 7);
  b.WiggleFrames = 6;
  b.LastProgress = b.Frame;
}

}  // namespace

uint8_t KeysForDirection(uint8_t direction) {
  const int dx = DirectionDX[direction & 7], dy = DirectionDY[direction & 7];
  return uint8_t((dy < 0 ? KeyBit::Up : 0) | (dy > 0 ? KeyBit::Down : 0) | (dx > 0 ? KeyBit::Right : 0) |
                 (dx < 0 ? KeyBit::Left : 0));
}

const LevelTraits& TraitsOf(ComputerLevel level) { return Levels[int(level) & 3]; }

void StartMatch(TankBrain& b) {
  std::fill(std::begin(b.Seen), std::end(b.Seen), uint8_t(0));
  ClearPathSearch(b.Search);
  b.OtherBaseKnown = false;
}

void StartRound(TankBrain& b, const RoundState& r) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  ForgetAvoidedNodes(b.Search);
  b.Search.Running = false;
  b.Frame = 0;
  b.LastDecision = 0;
  b.Keys = b.Chosen = 0;
  b.Driving = false;
  b.Doing = Errand::Wait;
  b.PlannedX = b.PlannedY = -1000;
  b.HavePath = false;
  b.PathAt = 0;
  b.Refuelling = false;
  b.EnemyKnown = false;
  b.EnemyVX = b.EnemyVY = 0;
  b.ExploreDone = 0;
  b.LastX = me.X;
  b.LastY = me.Y;
  b.LastProgress = 0;
  b.WiggleFrames = 0;
  // Its own dice, thrown the same way whenever the same match is played.
  b.Rng = uint32_t(me.BaseX) * 40503u ^ uint32_t(me.BaseY) << 16 ^ uint32_t(other.BaseX) * 69069u ^
          uint32_t(other.BaseY) ^ uint32_t(b.Player) << 28;
  if (b.Rng == 0) b.Rng = 1;
}

uint8_t DecideKeys(TankBrain& b, const Program& p, const RoundState& r, const BlockedIndex& blocked) {
  ++b.Frame;
  if (!p.Match.Alive[b.Player] || r.EndCountdown >= 0 || !BlockedIndexReady(blocked)) return b.Keys = 0;
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  Observe(b, p, r);
  const TerrainKnowledge k{&p.World, &blocked, t.Knows == Sight::WholeMap ? nullptr : b.Seen};
  if (StepPathSearch(b.Search, k, t.SearchBudget)) {
    b.HavePath = true;
    b.PathAt = 0;
  }
  // What to do is decided at the level's pace; driving along the way, once
  // chosen, is steady handwork done every frame.
  if (b.LastDecision == 0 || b.Frame - b.LastDecision >= uint32_t(t.ReactFrames)) {
    b.LastDecision = b.Frame;
    ChooseErrand(b, r);
    KeepPlanCurrent(b, me);
    b.Driving = false;
    if (b.WiggleFrames > 0) {
      --b.WiggleFrames;
      b.Chosen = KeysForDirection(b.WiggleDirection);
    } else if (!Engage(b, p, r, b.Chosen) && !Dodge(b, p, r, b.Chosen)) {
      b.Driving = true;
    }
  }
  uint8_t keys = b.Chosen;
  if (b.Driving) {
    const bool there = Cheb(b.GoalX - me.X, b.GoalY - me.Y) <= (b.Doing == Errand::Hunt ? 6 : 4);
    keys = there ? 0 : FollowPath(b, p, me);
  }
  CheckProgress(b, p, r, keys);
  return b.Keys = keys;
}
