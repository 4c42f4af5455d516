#include "ai/tank_brain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/lookahead.h"
#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "ai/sweep.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

constexpr LevelTraits Levels[4] = {
    {1, 0, Sight::WholeMap, false, 0, false},     // unused: a person drives
    {6, 120, Sight::OwnView, false, 90, false},   // easy
    {2, 250, Sight::BothViews, false, 170, true}, // normal
    {1, 400, Sight::WholeMap, true, 300, true},   // hard
};

constexpr int16_t FullShield = 11400, HitDamage = 1792;
constexpr int16_t Refuelled = 11000;
// Energy for the way back: about the cost of a pixel dug (three frames), or
// of a pixel driven along its own track (one frame), with room to spare.
constexpr int16_t EnergyPerPixelHome = 10, EnergyPerTrackPixel = 4, EnergyReserve = 1500;
// Along its trail it heads a few points at a time for the next point, and
// only where that saves a fair amount.
constexpr int TrailStride = 3, TrailSaves = 200;
// The way it took to the other base is kept once it comes this near.
constexpr int16_t RouteNear = 40;
// After three hits without repair it goes home, unless the other tank is worse off.
constexpr int16_t RepairBelow = FullShield - 3 * HitDamage;
// On its way to refuel it still fights a tank in line while this much is left.
constexpr int16_t FightReserve = 800;
// Looking for the other tank, it tops up when it passes its base this low:
// a few seconds there spare a trip back later (a sweep across the whole map
// uses some 7,000).
constexpr int16_t TopUpBelow = 10000, TopUpNear = 48;
constexpr uint32_t ReplanFrames = 90;
constexpr int16_t GoalMoved = 16, GoalMovedFar = 48;
// A second without moving while it means to: the way is shut, or it has
// nothing useful to do where it stands.
constexpr uint32_t StuckFrames = 18, CirclingFrames = 91;
constexpr int16_t CirclingReach = 6;
// Shots at dirt this close carve this much of it away.
constexpr int16_t CarveRange = 60, CarvedDirt = 8;
// Close to the other tank it heads for a line of fire, not for the tank.
constexpr int16_t LineUpRange = 48, NearestShot = 8;
// A tank holding the middle of its base is reached only along the lines
// through its entrances: it is met from further out along them, where its
// first shots take longer to come and its view may not reach.
// A level that looks less often wants the longer flight to answer in time,
// but one that sees only its own view stays where that view shows the tank.
// A tank that held its place till it went out of view is fired at from
// beyond the reach of its own view, where a tank that answers only what it
// sees does not.
constexpr int NearerCost = 2, HeldPlace = HeldSpread, HoldsLines = HeldSpread, OwnViewReach = 30, OutOfItsView = 44;
int PreferredRange(const LevelTraits& t, const EnemyView& e) {
  if (t.Knows == Sight::OwnView) return e.Held ? OutOfItsView : OwnViewReach;
  return std::min(40, 28 + 4 * t.ReactFrames);
}
// The line it heads for holds against others a little better, or it would
// go back and forth between two as the other tank stirs.
constexpr int KeepLine = 24;
// An unseen cell this far off is outside the view, so reaching it shows new ground.
constexpr int ExploreBeyond = 40;

int Sign(int v) { return (v > 0) - (v < 0); }

uint32_t NextRandom(TankBrain& b) {
  b.Act.Rng ^= b.Act.Rng << 13;
  b.Act.Rng ^= b.Act.Rng >> 17;
  b.Act.Rng ^= b.Act.Rng << 5;
  return b.Act.Rng;
}

// What it may know this frame: the terrain in view, and the other tank when it shows.
void Observe(TankBrain& b, const Program& p, const RoundState& r) {
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const ViewBox mine = ViewAround(me);
  if (t.Knows != Sight::WholeMap) LookAt(b, p.World, mine);
  if (t.Knows == Sight::OwnView && !b.Senses.OtherBaseKnown && !b.Senses.WallSeen) LookForOtherBase(b, p.World, mine);
  if (t.Knows == Sight::BothViews) LookAt(b, p.World, ViewAround(other));
  const bool inSight = (t.Knows != Sight::OwnView || InView(mine, other.X, other.Y)) && p.Match.Alive[3 - b.Player];
  SeeEnemy(b.Enemy, inSight, other.X, other.Y, other.Direction);
  if (!inSight && b.Enemy.Known && Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) < 12)
    b.Enemy.Known = false;  // it was last seen here and has gone
  if (!b.Senses.OtherBaseKnown && CellSeen(b, other.BaseX, other.BaseY)) {
    b.Senses.OtherBaseKnown = true;
    std::fill(std::begin(b.Senses.BaseRuledOut), std::end(b.Senses.BaseRuledOut), WholeCell);
  }
}

bool PixelBlocked(const BlockedIndex& blocked, int x, int y) { return (blocked.Bits[y][x >> 6] >> (x & 63)) & 1; }

// Inside a base's walls: a place on the other side of them from the tank is
// reached only through an entrance, the long way round (and the path search
// may take long to find it), so a place in line on its own side comes first.
bool InsideBase(const Tank& t, int x, int y) { return std::abs(x - t.BaseX) < WallReach && std::abs(y - t.BaseY) < WallReach; }
int WallsBetween(const TankBrain& b, const RoundState& r, const Tank& me, int x, int y) {
  const Tank& other = r.Tanks[3 - b.Player];
  const bool otherWalls = b.Senses.OtherBaseKnown && InsideBase(other, x, y) != InsideBase(other, me.X, me.Y);
  return (InsideBase(me, x, y) != InsideBase(me, me.X, me.Y)) + otherWalls;
}
constexpr int WallDetour = 2 * WallReach;
// Facing one way this long, the other tank is holding that line: going round
// to another (through the far entrance of a base) is worth this many pixels.
constexpr uint32_t AimedFrames = 18;
constexpr int AimedLine = 4 * WallReach;
constexpr int16_t LineReach = 200, HeldAimReach = 24;

bool ShotsAlong(const TankBrain& b, const RoundState& r, int d);

// Near the other tank: the closest place on one of its eight lines of fire
// (the rays from it up to rock, a wall or more dirt than shots carve away,
// not nearer than a shot needs) where the tank fits facing it. Unseen ground
// is thought open.
bool LineUpGoal(TankBrain& b, const RoundState& r, const Tank& me, const WorldMap& known,
                const BlockedIndex& blocked, int16_t& gx, int16_t& gy) {
  int line = -1;
  int bestGap = 1 << 30;
  const Tank& other = r.Tanks[3 - b.Player];
  const bool holed = Cheb(b.Enemy.X - other.BaseX, b.Enemy.Y - other.BaseY) <= HeldPlace &&
                     TrackedSpread(b.Enemy.Track) <= HeldPlace;
  for (uint8_t d = 0; d < 8; ++d) {
    const int dx = DirectionDX[d], dy = DirectionDY[d];
    int dirt = 0;
    for (int k = 4; k <= LineUpRange; ++k) {
      const int x = b.Enemy.X + dx * k, y = b.Enemy.Y + dy * k;
      if (x < 8 || x >= WorldWidth - 8 || y < 8 || y >= WorldHeight - 8) break;
      const bool seen = CellSeen(b, x, y);
      if (seen && PixelBlocked(blocked, x, y)) break;
      if (seen && ObstacleClass[GetWorldPixel(known, int16_t(x), int16_t(y))] == 1 && ++dirt > CarvedDirt) break;
      if (k < NearestShot || b.Act.Search.Avoid[NodeAt(int16_t(x), int16_t(y))]) continue;
      if (seen && !TankFits(blocked, x, y, (d + 4) & 7)) continue;
      // A line it has long faced (its shots on their way or ready) is walked into under fire.
      const bool aimedAlong = b.Enemy.InSight ? d == b.Enemy.Facing && b.Enemy.FacingFrames >= AimedFrames
                                              : b.Enemy.Held && d == b.Enemy.Heading;
      const bool underFire = aimedAlong && ShotsAlong(b, r, d);  // and doubly so while they fly
      const int nearer = holed ? NearerCost * std::max(0, PreferredRange(TraitsOf(b.Level), b.Enemy) - k) : 0;
      const int gap = Cheb(x - me.X, y - me.Y) + WallDetour * WallsBetween(b, r, me, x, y) +
                      (aimedAlong ? AimedLine : 0) + (underFire ? AimedLine : 0) + nearer -
                      (b.Intent.LiningUp && d == b.Intent.LineDirection ? KeepLine : 0);
      if (gap < bestGap) bestGap = gap, gx = int16_t(x), gy = int16_t(y), line = d;
    }
  }
  b.Intent.LineDirection = int8_t(line);
  return bestGap != 1 << 30;
}

// Whether (x, y) lies in the line of fire along ray d from the other tank.
bool InRay(const TankBrain& b, int d, int x, int y) {
  const int rx = x - b.Enemy.X, ry = y - b.Enemy.Y, dx = DirectionDX[d], dy = DirectionDY[d];
  const int along = dx != 0 ? rx * dx : ry * dy;
  const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
  return along > 0 && off <= 3;
}

// Whether shots of the other tank fly out along its ray d now (those its
// level may see): the line is under fire until they have passed.
bool ShotsAlong(const TankBrain& b, const RoundState& r, int d) {
  const bool ownView = TraitsOf(b.Level).Knows == Sight::OwnView;
  const ViewBox mine = ViewAround(r.Tanks[b.Player]);
  for (int s = 1; s <= ShotSlots; ++s) {
    const Shot& shot = r.Shots[3 - b.Player][s];
    if (shot.X == -1 || (shot.Direction & 7) != d || !InRay(b, d, shot.X, shot.Y)) continue;
    if (!ownView || InView(mine, shot.X, shot.Y)) return true;
  }
  return false;
}

// Energy for the way home: straight through dirt, or back along its trail.
int HomeCost(const TankBrain& b, const Tank& me) {
  return std::min(EnergyPerPixelHome * Cheb(me.X - me.BaseX, me.Y - me.BaseY),
                  EnergyPerTrackPixel * TrailLength(b.Memory.Way, me.X, me.Y));
}

// A goal back the way it came is reached along its trail, to the point of it
// from which the rest is cheapest (dug straight), where that saves energy
// over digging straight there; a point it heads for holds until reached.
void RouteAlongTrail(TankBrain& b, const Tank& me) {
  const Trail& t = b.Memory.Way;
  const int trail = TrailLength(t, me.X, me.Y);
  int best = -1, bestCost = EnergyPerPixelHome * Cheb(b.Intent.GoalX - me.X, b.Intent.GoalY - me.Y) - TrailSaves;
  for (int i = 0; i < t.Count; ++i) {
    const int cost = EnergyPerTrackPixel * (trail - i * TrailGap) +
                     EnergyPerPixelHome * Cheb(b.Intent.GoalX - t.X[i], b.Intent.GoalY - t.Y[i]);
    if (cost < bestCost) best = i, bestCost = cost;
  }
  if (best < 0) {
    b.Memory.TrailAt = -1;
    return;
  }
  const bool held = b.Memory.TrailAt >= best && b.Memory.TrailAt < t.Count &&
                    Cheb(t.X[b.Memory.TrailAt] - me.X, t.Y[b.Memory.TrailAt] - me.Y) > 4;
  if (!held) b.Memory.TrailAt = int16_t(std::max(best, t.Count - 1 - TrailStride));
  b.Intent.GoalX = t.X[b.Memory.TrailAt];
  b.Intent.GoalY = t.Y[b.Memory.TrailAt];
}

int HitsLeft(const Tank& t) { return (t.Shield + HitDamage - 1) / HitDamage; }

void ChooseRefuel(TankBrain& b, const RoundState& r) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  // A piece of the other base's wall puts its centre within the walls' reach.
  const int16_t toOther = b.Senses.OtherBaseKnown ? Cheb(me.X - other.BaseX, me.Y - other.BaseY)
                                           : int16_t(Cheb(me.X - b.Senses.WallX, me.Y - b.Senses.WallY) + WallReach);
  if (b.Intent.Refuelling) {
    if (me.Energy >= Refuelled && (b.Intent.RefuelAt != b.Player || me.Shield >= Refuelled)) b.Intent.Refuelling = false;
    return;
  }
  const int needOwn = HomeCost(b, me) + EnergyReserve;
  const int needOther = b.Senses.OtherBaseKnown || b.Senses.WallSeen ? EnergyPerPixelHome * toOther + EnergyReserve : 1 << 20;
  // Only the levels that see the other tank's panel know its shield; as many
  // hits left as the other tank is not losing (and two equal tanks do not both go home).
  const bool winning = TraitsOf(b.Level).Knows != Sight::OwnView && b.Enemy.Known && HitsLeft(other) <= HitsLeft(me);
  // The top-up is for the way past its base: once past, the trip is not worth it.
  if (b.Intent.TopUpDue && b.Intent.SweepDir * (me.X - me.BaseX) > TopUpNear) b.Intent.TopUpDue = false;
  if (me.Energy < std::min(needOwn, needOther)) {
    b.Intent.Refuelling = true;
    // Its own base when not much further, unless the energy would not last there.
    const bool own = needOwn <= needOther || (needOwn <= needOther + 600 && me.Energy + 600 >= needOwn);
    b.Intent.RefuelAt = own ? b.Player : int16_t(3 - b.Player);
  } else if ((me.Shield < RepairBelow && !winning) ||
             (!b.Enemy.Known && me.Energy < TopUpBelow &&
              (b.Intent.TopUpDue || Cheb(me.X - me.BaseX, me.Y - me.BaseY) <= TopUpNear))) {
    b.Intent.Refuelling = true;
    b.Intent.RefuelAt = b.Player;
    b.Intent.TopUpDue = false;
  }
}

// Until the other tank shows: a base it has found, where the other tank comes
// back to; a piece of the other base's wall; the sweep for the base; then the
// nearest ground it has not seen.
void ChooseExploreGoal(TankBrain& b, const RoundState& r, const BlockedIndex& blocked) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  const bool sweeping = !b.Senses.OtherBaseKnown && !b.Senses.WallSeen;
  if (!sweeping) b.Intent.SweepHeld = false;
  if (b.Senses.OtherBaseKnown && !b.Memory.OtherBaseVisited) {
    b.Memory.OtherBaseVisited = Cheb(me.X - other.BaseX, me.Y - other.BaseY) < 12;
    // The way it came there before is open ground most of the way.
    b.Memory.RouteAt = int16_t(NextPointAlong(b.Memory.BaseRoute, me.X, me.Y, b.Memory.RouteAt, TrailStride));
    b.Intent.GoalX = b.Memory.RouteAt >= 0 ? b.Memory.BaseRoute.X[b.Memory.RouteAt] : other.BaseX;
    b.Intent.GoalY = b.Memory.RouteAt >= 0 ? b.Memory.BaseRoute.Y[b.Memory.RouteAt] : other.BaseY;
    return;
  }
  if (!b.Senses.OtherBaseKnown && b.Senses.WallSeen) {
    // The centre is within 17 px of any piece of its wall: near it, the view shows it.
    b.Intent.GoalX = b.Senses.WallX;
    b.Intent.GoalY = b.Senses.WallY;
    return;
  }
  if (sweeping && SweepForBase(b, me, blocked)) return;
  if (b.Intent.ExploreCell < 0 || (b.Intent.ExploringForBase ? b.Senses.BaseRuledOut[b.Intent.ExploreCell] == WholeCell : b.Senses.Seen[b.Intent.ExploreCell]))
    b.Intent.ExploreCell = NearestUnseenCell(b, me.X, me.Y, ExploreBeyond, me.BaseX, me.BaseY, b.Intent.ExploringForBase);
  if (b.Intent.ExploreCell < 0) {
    // All looked at once: the other tank is somewhere it has been, so look again.
    std::fill(std::begin(b.Senses.Seen), std::end(b.Senses.Seen), uint8_t(0));
    if (!b.Senses.OtherBaseKnown) std::fill(std::begin(b.Senses.BaseRuledOut), std::end(b.Senses.BaseRuledOut), uint64_t(0));
    b.Memory.OtherBaseVisited = false;
  }
  b.Intent.GoalX = b.Intent.ExploreCell < 0 ? me.BaseX : CellCentreX(b.Intent.ExploreCell);
  b.Intent.GoalY = b.Intent.ExploreCell < 0 ? me.BaseY : CellCentreY(b.Intent.ExploreCell);
}

void ChooseErrand(TankBrain& b, const RoundState& r, const WorldMap& known, const BlockedIndex& blocked) {
  const Tank& me = r.Tanks[b.Player];
  ChooseRefuel(b, r);
  if (b.Intent.Refuelling) {
    const Tank& base = r.Tanks[b.Intent.RefuelAt];
    const bool byWall = b.Intent.RefuelAt != b.Player && !b.Senses.OtherBaseKnown;
    b.Intent.Doing = Errand::Refuel;
    b.Intent.GoalX = byWall ? b.Senses.WallX : base.BaseX;
    b.Intent.GoalY = byWall ? b.Senses.WallY : base.BaseY;
    b.Intent.SweepHeld = false;
  } else if (b.Enemy.Known) {
    b.Intent.LiningUp = b.Intent.Doing == Errand::Hunt && b.Intent.LiningUp;  // its goal is a place in line it may keep
    b.Intent.Doing = Errand::Hunt;
    // Far off, a tank that stirs back and forth is headed for where it was
    // until it has gone well away: the way to it would flip with every stir.
    const bool keep = Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) > LineUpRange &&
                      Cheb(b.Enemy.X - b.Intent.HuntX, b.Enemy.Y - b.Intent.HuntY) <= GoalMovedFar;
    if (!keep) b.Intent.HuntX = b.Enemy.X, b.Intent.HuntY = b.Enemy.Y;
    int16_t gx = b.Intent.HuntX, gy = b.Intent.HuntY;
    b.Intent.LiningUp = Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) <= LineUpRange &&
                 LineUpGoal(b, r, me, known, blocked, gx, gy);
    b.Intent.GoalX = gx;
    b.Intent.GoalY = gy;
    b.Intent.SweepHeld = false;
  } else {
    b.Intent.Doing = Errand::Explore;
    ChooseExploreGoal(b, r, blocked);
  }
  if ((b.Intent.Doing == Errand::Refuel && b.Intent.RefuelAt == b.Player) || b.Intent.SweepHeld)
    RouteAlongTrail(b, me);
  else
    b.Memory.TrailAt = -1;
}

void Plan(TankBrain& b, const Tank& me) {
  StartPathSearch(b.Act.Search, me.X, me.Y, b.Intent.GoalX, b.Intent.GoalY);
  b.Act.PlannedX = b.Intent.GoalX;
  b.Act.PlannedY = b.Intent.GoalY;
  b.Act.PlannedAt = b.Frame;
}

void KeepPlanCurrent(TankBrain& b, const Tank& me) {
  // A long search under way is not started over for a goal that has only
  // stirred (a tank going round its base), or it would never end.
  const int16_t moves = b.Act.Search.Running && b.Intent.Doing == Errand::Hunt && !b.Intent.LiningUp ? GoalMovedFar : GoalMoved;
  const bool moved = Cheb(b.Intent.GoalX - b.Act.PlannedX, b.Intent.GoalY - b.Act.PlannedY) > moves;
  const bool stale = b.Frame - b.Act.PlannedAt > ReplanFrames;
  if (moved || (!b.Act.Search.Running && (!b.Act.HavePath || stale))) Plan(b, me);
}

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

// A heading along which a shot reaches a tank at (tx, ty): the current one first.
int HeadingThatHits(const Program& p, const Tank& me, int16_t heading, int16_t tx, int16_t ty,
                    int16_t range, bool turns) {
  const int rx = tx - me.X, ry = ty - me.Y;
  // A line that meets only the edge of the footprint misses once the tank
  // stirs by a pixel: it fires only along one that passes near its middle.
  const int slack = 2;
  int lined = -1;
  for (uint8_t d = 0; d < 8; ++d) {
    const bool ahead = d == me.Direction;
    if (!ahead && (!turns || lined >= 0 || !TankFootprintFits(p, me.X, me.Y, d))) continue;
    const int dx = DirectionDX[d], dy = DirectionDY[d];
    // Only headings whose line passes near the target are worth a trace.
    const int along = dx != 0 ? rx * dx : ry * dy;
    if (along <= 0) continue;
    const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
    if (off > slack || (dx != 0 && dy != 0 && (rx * dx <= 0 || ry * dy <= 0))) continue;
    const int16_t dirt = range < CarveRange ? CarvedDirt : 0;
    if (!TraceShot(p, me.X, me.Y, d, tx, ty, uint8_t(heading), int16_t(range + 8), dirt).Hits) continue;
    if (ahead) return d;
    lined = d;
  }
  return lined;
}

// A heading along which a shot fired now would reach the other tank: the
// current one first, else the first the tank may turn to; -1 when none.
int LineOfFireHeading(const TankBrain& b, const Program& p, const RoundState& r, bool turns) {
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  const int16_t range = Cheb(b.Enemy.X - me.X, b.Enemy.Y - me.Y);
  if (range > t.FireRange) return -1;
  if (t.Leads) {
    int16_t tx, ty;
    PredictPosition(b.Enemy.Track, range / 4 + 1, tx, ty);
    const int d = HeadingThatHits(p, me, b.Enemy.Heading, tx, ty, range, turns);
    if (d >= 0 || (tx == b.Enemy.X && ty == b.Enemy.Y)) return d;
  }
  return HeadingThatHits(p, me, b.Enemy.Heading, b.Enemy.X, b.Enemy.Y, range, turns);
}

// Fire when the other tank is in line (turning to it first), else nothing.
// A tank that held its place till it went out of view is fired at where it
// was, from out of its own view, without closing in.
bool Engage(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  if (!b.Enemy.InSight && !(b.Enemy.Known && b.Enemy.Held)) return false;
  const Tank& me = r.Tanks[b.Player];
  const int d = LineOfFireHeading(b, p, r, true);
  if (d < 0) return false;
  if (d != me.Direction) {
    keys = KeysForDirection(uint8_t(d));  // turn first: the shot leaves along the heading before the keys turn it
    return true;
  }
  const int16_t range = Cheb(b.Enemy.X - me.X, b.Enemy.Y - me.Y);
  const bool closes = b.Enemy.InSight && range > 12 && TankMayStep(p, r, b.Player, uint8_t(d));
  keys = uint8_t(KeyBit::Fire | (closes ? KeysForDirection(uint8_t(d)) : 0));
  return true;
}

// Out of the way of a shot that would hit it, at the last moment open ground
// beside lets it leave the shot's path before the shot gets there: the other
// tank, which sees the line go, has to see it again before it fires again,
// and the computer, back in line, fires first.
constexpr int DodgeSteps = 4;
constexpr int16_t MaxWait = 18;
bool Dodge(const TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  if (!TraitsOf(b.Level).Dodges || b.Intent.Committed) return false;
  const Tank& me = r.Tanks[b.Player];
  const Threat threat = ShotThreat(p, r, b.Player, me.X, me.Y, 12);
  if (threat.Frames < 0) return false;
  // The first frame of a new heading only turns the tank unless it moved in the last one.
  const int turning = me.DirectionHeld ? 0 : 1;
  for (uint8_t turn : {uint8_t(2), uint8_t(6)}) {
    const uint8_t d = uint8_t((threat.Direction + turn) & 7);
    if (!TankMayStep(p, r, b.Player, d)) continue;
    for (int k = 1; k <= DodgeSteps && k + turning < threat.Frames; ++k) {
      const int16_t x = int16_t(me.X + k * DirectionDX[d]), y = int16_t(me.Y + k * DirectionDY[d]);
      const uint8_t c = ProbeObstacle(p, x, y, d);
      if (c != 0 && c != 2) break;  // no digging: it would take three frames a pixel
      if (ShotPasses(p, threat.X, threat.Y, threat.Direction, x, y, 4 * (threat.Frames + 1))) {
        // At the last moment, so that it fires as long as it may first.
        if (k + turning + TraitsOf(b.Level).ReactFrames < threat.Frames - 1) return false;
        keys = KeysForDirection(d);
        return true;
      }
    }
  }
  return false;
}

// Whether its level may see a shot of the other tank at (x, y) now.
bool ShotVisible(const TankBrain& b, const RoundState& r, int x, int y) {
  const Sight knows = TraitsOf(b.Level).Knows;
  if (knows == Sight::WholeMap || InView(ViewAround(r.Tanks[b.Player]), x, y)) return true;
  return knows == Sight::BothViews && InView(ViewAround(r.Tanks[3 - b.Player]), x, y);
}

// The other tank as the look ahead plays it: on at the pace it has kept,
// answering a line at a person's quickest, firing on if it fires now.
// One not seen firing yet is not thought to start within the look ahead.
constexpr int16_t LookRange = 100, AheadFrames = 12, OtherReacts = 2, UntriedReacts = 0x7FFF;
// Kept out of lines this long, it stops holding back a while: shots it
// could not wait out are traded, or it would stand off until it ran dry.
// (Frames held back count more than free ones count off: a tank kept
// dithering at a line's edge is as held back as one kept still.)
constexpr int16_t Patience = 4 * 55, WithholdWeight = 4, BoldFrames = 90;
OtherModel ModelOther(const TankBrain& b, const RoundState& r) {
  OtherModel m;
  const EnemyTrack& t = b.Enemy.Track;
  const int before = (t.Newest + EnemyTrack::Frames - 1) % EnemyTrack::Frames;
  const int dx = t.Count < 2 ? 0 : Sign(t.X[t.Newest] - t.X[before]), dy = t.Count < 2 ? 0 : Sign(t.Y[t.Newest] - t.Y[before]);
  if (dx != 0 || dy != 0) m.Way = int8_t(DirectionOf(dx, dy));
  m.Reacts = b.Enemy.Fired ? OtherReacts : UntriedReacts;
  m.Fires = ShotsAlong(b, r, b.Enemy.Heading);
  return m;
}

// Near the other tank in sight, the keys it would press are weighed against
// the other moves, each played a few frames ahead by the round's rules: a
// move that gets hit sooner or hits later gives way to a better one.
bool ChooseAhead(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  const Tank& me = r.Tanks[b.Player];
  if (b.Frame < b.Intent.BoldUntil) return false;
  // (A tank that held its place when it went out of view is played where it was.)
  const bool known = b.Enemy.InSight || (b.Enemy.Known && b.Enemy.Held);
  if (!known || Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) > LookRange) return false;
  LookaheadInput in;
  in.Start.Tanks[0] = DuelTank{me.X, me.Y, uint8_t(me.Direction & 7), me.DirectionHeld, me.FireCooldown};
  in.Start.Tanks[1] = DuelTank{b.Enemy.X, b.Enemy.Y, uint8_t(b.Enemy.Heading & 7), true, 0};
  for (int side = 0; side < 2; ++side) {
    const int16_t player = int16_t(side == 0 ? b.Player : 3 - b.Player);
    int n = 0;
    for (int s = 1; s <= ShotSlots; ++s) {
      const Shot& shot = r.Shots[player][s];
      if (shot.X == -1 || (side == 1 && !ShotVisible(b, r, shot.X, shot.Y))) continue;
      if (side == 1) b.Enemy.Fired = true;
      in.Start.Shots[side][n++] = DuelShot{shot.X, shot.Y, uint8_t(shot.Direction & 7)};
    }
  }
  in.Other = ModelOther(b, r);
  in.Hold = TraitsOf(b.Level).ReactFrames;
  in.Frames = AheadFrames;
  in.GoalX = b.Intent.GoalX;
  in.GoalY = b.Intent.GoalY;
  in.PreferredKeys = keys;
  const LookaheadChoice c = ChooseByLookahead(p, in);
  // Lines to fire along are the aim's to find; the look ahead steps in where the move meant gets hit.
  const int16_t pace = TraitsOf(b.Level).ReactFrames;
  if (c.Preferred.HitsTaken == 0 || !c.Matters || c.Keys == keys) {
    b.Intent.Withheld = int16_t(std::max(0, b.Intent.Withheld - pace));
    return false;
  }
  b.Intent.Withheld = int16_t(b.Intent.Withheld + WithholdWeight * pace);
  if (b.Intent.Withheld >= Patience) b.Intent.Withheld = 0, b.Intent.BoldUntil = b.Frame + BoldFrames;
  keys = c.Keys;
  return true;
}

// The keys of the next frame, decided at the level's pace.
void Decide(TankBrain& b, const Program& p, const RoundState& r, const BlockedIndex& blocked) {
  const Tank& me = r.Tanks[b.Player];
  ChooseErrand(b, r, TraitsOf(b.Level).Knows == Sight::WholeMap ? p.World : b.Senses.Map, blocked);
  KeepPlanCurrent(b, me);
  b.Act.Driving = false;
  if (b.Act.WiggleFrames > 0) {
    --b.Act.WiggleFrames;
    b.Act.Chosen = KeysForDirection(b.Act.WiggleDirection);
  } else if (b.Intent.Doing == Errand::Refuel && !Dodge(b, p, r, b.Act.Chosen) &&
             (me.Energy < FightReserve || !Engage(b, p, r, b.Act.Chosen))) {
    // Turning its back on a tank in line gives it free shots: it fights
    // back or steps aside first, and goes on when the line is gone.
    b.Act.Driving = true;
    b.Act.Chosen = 0;
  } else if (b.Intent.Doing == Errand::Refuel) {
  } else if (!Dodge(b, p, r, b.Act.Chosen) && !Engage(b, p, r, b.Act.Chosen)) {
    b.Act.Driving = true;
    b.Act.Chosen = 0;
  }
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

}  // namespace

uint8_t KeysForDirection(uint8_t direction) {
  const int dx = DirectionDX[direction & 7], dy = DirectionDY[direction & 7];
  return uint8_t((dy < 0 ? KeyBit::Up : 0) | (dy > 0 ? KeyBit::Down : 0) | (dx > 0 ? KeyBit::Right : 0) |
                 (dx < 0 ? KeyBit::Left : 0));
}

const LevelTraits& TraitsOf(ComputerLevel level) { return Levels[int(level) & 3]; }

void StartMatch(TankBrain& b) {
  ForgetWorld(b);
  b.Memory.BaseRoute.Count = 0;
  ClearPathSearch(b.Act.Search);
  b.Senses.OtherBaseKnown = false;
}

void StartRound(TankBrain& b, const RoundState& r) {
  const Tank& me = r.Tanks[b.Player];
  const Tank& other = r.Tanks[3 - b.Player];
  ForgetAvoidedNodes(b.Act.Search);
  b.Act.Search.Running = false;
  b.Frame = 0;
  b.Act.LastDecision = 0;
  b.Act.Keys = b.Act.Chosen = 0;
  b.Act.Driving = false;
  b.Intent.Doing = Errand::Wait;
  b.Act.PlannedX = b.Act.PlannedY = -1000;
  b.Act.HavePath = false;
  b.Act.PathAt = 0;
  b.Intent.Refuelling = false;
  ForgetEnemy(b.Enemy);
  b.Intent.HuntX = b.Intent.HuntY = -1000;
  b.Intent.LiningUp = false;
  b.Intent.Waited = 0;
  b.Intent.Committed = false;
  b.Intent.Withheld = 0;
  b.Intent.BoldUntil = 0;
  b.Intent.ExploreCell = -1;
  b.Memory.OtherBaseVisited = false;
  RestartSweep(b, me.BaseX);
  b.Act.LastX = me.X;
  b.Act.LastY = me.Y;
  StartTrail(b.Memory.Way, me.BaseX, me.BaseY);
  b.Memory.TrailAt = b.Memory.RouteAt = -1;
  b.Intent.TopUpDue = false;
  b.Act.LastProgress = 0;
  b.Act.AnchorX = me.X;
  b.Act.AnchorY = me.Y;
  b.Act.AnchorAt = 0;
  b.Act.AnchorMoves = 0;
  b.Act.WiggleFrames = 0;
  // Its own dice, thrown the same way whenever the same match is played.
  b.Act.Rng = uint32_t(me.BaseX) * 40503u ^ uint32_t(me.BaseY) << 16 ^ uint32_t(other.BaseX) * 69069u ^
          uint32_t(other.BaseY) ^ uint32_t(b.Player) << 28;
  if (b.Act.Rng == 0) b.Act.Rng = 1;
}

uint8_t DecideKeys(TankBrain& b, const Program& p, const RoundState& r, const BlockedIndex& blocked) {
  ++b.Frame;
  if (!p.Match.Alive[b.Player] || r.EndCountdown >= 0 || !BlockedIndexReady(blocked)) return b.Act.Keys = 0;
  const LevelTraits& t = TraitsOf(b.Level);
  const Tank& me = r.Tanks[b.Player];
  Observe(b, p, r);
  ExtendTrail(b.Memory.Way, me.X, me.Y);
  const Tank& other = r.Tanks[3 - b.Player];
  if (b.Senses.OtherBaseKnown && b.Memory.BaseRoute.Count == 0 && Cheb(me.X - other.BaseX, me.Y - other.BaseY) <= RouteNear)
    b.Memory.BaseRoute = b.Memory.Way;
  // Lines held from one place are gone round; a moving tank's lines move with it.
  const bool threat = b.Enemy.Known && b.Intent.Doing != Errand::Explore;
  // A line it fires along now (long faced, its shots in flight) is dear to
  // step on at all, and so near a tank holding its base the line it has long faced.
  const bool aims = threat && b.Enemy.FacingFrames >= AimedFrames;
  const bool firing = aims && ShotsAlong(b, r, b.Enemy.Facing);
  const bool holds = TrackedSpread(b.Enemy.Track) <= HoldsLines;
  const bool holed = holds && b.Senses.OtherBaseKnown && InsideBase(other, b.Enemy.X, b.Enemy.Y);
  const TerrainKnowledge k{t.Knows == Sight::WholeMap ? &p.World : &b.Senses.Map, &blocked,
                           t.Knows == Sight::WholeMap ? nullptr : b.Senses.Seen, threat ? b.Enemy.X : int16_t(-1), b.Enemy.Y,
                           holds, int8_t(firing || (aims && holed) ? b.Enemy.Facing : -1),
                           int16_t(firing ? LineReach : HeldAimReach)};
  if (StepPathSearch(b.Act.Search, k, t.SearchBudget)) {
    b.Act.HavePath = true;
    b.Act.PathAt = NearestPathNode(b.Act.Search, me);
    // Ground it cannot reach is not worth looking at.
    if (!b.Act.Search.PathReachesGoal && b.Intent.Doing == Errand::Explore) {
      if (b.Intent.SweepHeld && b.Act.Search.Goal == NodeAt(b.Intent.SweepX, b.Intent.SweepY))
        SweepGoalUnreachable(b);
      else if (!b.Intent.SweepHeld && b.Intent.ExploreCell >= 0)
        b.Senses.Seen[b.Intent.ExploreCell] = 1, b.Senses.BaseRuledOut[b.Intent.ExploreCell] = WholeCell;
    }
  }
  // What to do is decided at the level's pace; driving along the way, once
  // chosen, is steady handwork done every frame.
  if (b.Act.LastDecision == 0 || b.Frame - b.Act.LastDecision >= uint32_t(t.ReactFrames)) {
    b.Act.LastDecision = b.Frame;
    Decide(b, p, r, blocked);
  }
  uint8_t keys = b.Act.Chosen;
  bool resting = false;
  if (b.Act.Driving) {
    const int16_t near = b.Intent.Doing != Errand::Hunt ? 4 : b.Intent.LiningUp ? 0 : 6;
    const bool there = Cheb(b.Intent.GoalX - me.X, b.Intent.GoalY - me.Y) <= near;
    resting = there && b.Intent.Doing == Errand::Refuel;
    uint8_t step = there ? 0 : FollowPath(b, p, r);
    // Beside the line it heads for, while the other tank's shots fly along it:
    // it steps in once they have passed (a second at most), and fires first.
    bool waits = false;
    if (step && b.Intent.Doing == Errand::Hunt && b.Intent.LiningUp && b.Enemy.InSight && b.Intent.LineDirection >= 0 &&
        !b.Intent.Committed && b.Intent.Waited < MaxWait && !InRay(b, b.Intent.LineDirection, me.X, me.Y) &&
        ShotsAlong(b, r, b.Intent.LineDirection)) {
      const uint8_t d = DirectionOf(((step & KeyBit::Right) != 0) - ((step & KeyBit::Left) != 0),
                                    ((step & KeyBit::Down) != 0) - ((step & KeyBit::Up) != 0));
      waits = InRay(b, b.Intent.LineDirection, me.X + DirectionDX[d], me.Y + DirectionDY[d]);
    }
    // A stream that does not stop for a second is not waited out: it goes in
    // and trades shots, stepping aside no more, while it lines up there.
    if (b.Intent.Waited >= MaxWait) b.Intent.Committed = true;
    if (!b.Intent.LiningUp) b.Intent.Committed = false;
    b.Intent.Waited = waits ? int16_t(b.Intent.Waited + 1) : 0;
    if (waits) step = 0, resting = true;
    keys = uint8_t(keys | step);
  }
  if (b.Act.LastDecision == b.Frame && ChooseAhead(b, p, r, keys)) {
    b.Act.Chosen = keys;
    b.Act.Driving = false;
  }
  CheckProgress(b, p, r, keys, resting);
  return b.Act.Keys = keys;
}
