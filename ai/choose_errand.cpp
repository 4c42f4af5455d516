#include "ai/choosing.h"

#include <algorithm>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/fight.h"
#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "ai/sweep.h"
#include "ai/tank_brain.h"
#include "game/round/tank_update.h"
#include "game/rules.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

constexpr int16_t Refuelled = 11000;
// Energy for the way back: about the cost of a pixel dug (three frames), or
// of a pixel driven along its own track (one frame), with room to spare.
constexpr int16_t EnergyPerPixelHome = 10, EnergyPerTrackPixel = 4, EnergyReserve = 1500;
// Along its trail it heads a few points at a time for the next point, and
// only where that saves a fair amount.
constexpr int TrailStride = 3, TrailSaves = 200;
// After three hits without repair it goes home, unless the other tank is worse off.
constexpr int16_t RepairBelow = FullShield - 3 * HitDamage;
// Five seconds at a base with no gain in shield: it leaves, and does not come back to repair for twenty.
constexpr uint32_t RepairStall = 91, RepairPause = 364;
// Looking for the other tank, it tops up when it passes its base this low:
// a few seconds there spare a trip back later (a sweep across the whole map
// uses some 7,000).
constexpr int16_t TopUpBelow = 10000, TopUpNear = 48;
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
constexpr int NearerCost = 2, HeldPlace = HeldSpread, OwnViewReach = 30, OutOfItsView = 44;
int PreferredRange(const LevelTraits& t, const EnemyView& e) {
  if (t.Knows == Sight::OwnView) return e.Held ? OutOfItsView : OwnViewReach;
  return std::min(40, 28 + 4 * t.ReactFrames);
}
// The line it heads for holds against others a little better, or it would
// go back and forth between two as the other tank stirs.
constexpr int KeepLine = 24;
// A place where the other tank was is looked over from this near (its view shows it).
constexpr int16_t SightingNear = 12;
// An unseen cell this far off is outside the view, so reaching it shows new ground.
constexpr int ExploreBeyond = 40;

bool PixelBlocked(const BlockedIndex& blocked, int x, int y) { return (blocked.Bits[y][x >> 6] >> (x & 63)) & 1; }

// Inside a base's walls: a place on the other side of them from the tank is
// reached only through an entrance, the long way round (and the path search
// may take long to find it), so a place in line on its own side comes first.
int WallsBetween(const TankBrain& b, const RoundState& r, const Tank& me, int x, int y) {
  const Tank& other = r.Tanks[3 - b.Player];
  const bool otherWalls = b.Senses.OtherBaseKnown && InsideBase(other, x, y) != InsideBase(other, me.X, me.Y);
  return (InsideBase(me, x, y) != InsideBase(me, me.X, me.Y)) + otherWalls;
}
constexpr int WallDetour = 2 * WallReach;
// Going round to another line (through the far entrance of a base) is worth this many pixels.
constexpr int AimedLine = 4 * WallReach;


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
      // A line behind walls holds by half their detour too, or the way round
      // flips from one entrance to the other as the tank inside stirs.
      const int walls = WallsBetween(b, r, me, x, y);
      const int gap = Cheb(x - me.X, y - me.Y) + WallDetour * walls + (aimedAlong ? AimedLine : 0) +
                      (underFire ? AimedLine : 0) + nearer -
                      (b.Intent.LiningUp && d == b.Intent.LineDirection ? KeepLine + WallDetour / 2 * walls : 0);
      if (gap < bestGap) bestGap = gap, gx = int16_t(x), gy = int16_t(y), line = d;
    }
  }
  b.Intent.LineDirection = int8_t(line);
  return bestGap != 1 << 30;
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
    // A repair that does not take (shots keep coming from out of sight) is
    // given up for a while: staying there only waits for the next.
    if (me.Shield > b.Intent.RepairBest) b.Intent.RepairBest = me.Shield, b.Intent.RepairGainAt = b.Frame;
    if (me.Energy >= Refuelled && b.Frame - b.Intent.RepairGainAt > RepairStall) {
      b.Intent.Refuelling = false;
      b.Intent.RepairAgainAt = b.Frame + RepairPause;
    }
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
  } else if ((me.Shield < RepairBelow && !winning && b.Frame >= b.Intent.RepairAgainAt) ||
             (!b.Enemy.Known && me.Energy < TopUpBelow &&
              (b.Intent.TopUpDue || Cheb(me.X - me.BaseX, me.Y - me.BaseY) <= TopUpNear))) {
    b.Intent.Refuelling = true;
    b.Intent.RefuelAt = b.Player;
    b.Intent.TopUpDue = false;
  }
  if (b.Intent.Refuelling) b.Intent.RepairBest = me.Shield, b.Intent.RepairGainAt = b.Frame;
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
  // Then where it last saw the other tank, in this round or one before.
  if (b.Memory.SightingX >= 0 && !b.Memory.SightingVisited) {
    b.Memory.SightingVisited = Cheb(me.X - b.Memory.SightingX, me.Y - b.Memory.SightingY) < SightingNear;
    b.Intent.GoalX = b.Memory.SightingX;
    b.Intent.GoalY = b.Memory.SightingY;
    if (!b.Memory.SightingVisited) return;
  }
  if (!b.Senses.OtherBaseKnown && b.Senses.WallSeen) {
    // The centre is within 17 px of any piece of its wall: near it, the view shows it.
    b.Intent.GoalX = b.Senses.WallX;
    b.Intent.GoalY = b.Senses.WallY;
    return;
  }
  if (sweeping && SweepForBase(b, me, blocked)) return;
  // With the other base found, the ground nearest it first: the other tank
  // comes back there to refuel, and waits near it.
  const int16_t fromX = b.Senses.OtherBaseKnown ? other.BaseX : me.X, fromY = b.Senses.OtherBaseKnown ? other.BaseY : me.Y;
  if (b.Intent.ExploreCell < 0 || (b.Intent.ExploringForBase ? b.Senses.BaseRuledOut[b.Intent.ExploreCell] == WholeCell : b.Senses.Seen[b.Intent.ExploreCell]))
    b.Intent.ExploreCell = NearestUnseenCell(b, fromX, fromY, ExploreBeyond, me.BaseX, me.BaseY, b.Intent.ExploringForBase);
  if (b.Intent.ExploreCell < 0) {
    // All looked at once: the other tank is somewhere it has been, so look again.
    std::fill(std::begin(b.Senses.Seen), std::end(b.Senses.Seen), uint8_t(0));
    if (!b.Senses.OtherBaseKnown) std::fill(std::begin(b.Senses.BaseRuledOut), std::end(b.Senses.BaseRuledOut), uint64_t(0));
    b.Memory.OtherBaseVisited = b.Memory.SightingVisited = false;
  }
  b.Intent.GoalX = b.Intent.ExploreCell < 0 ? me.BaseX : CellCentreX(b.Intent.ExploreCell);
  b.Intent.GoalY = b.Intent.ExploreCell < 0 ? me.BaseY : CellCentreY(b.Intent.ExploreCell);
}

}  // namespace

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
  // (Not while the other tank is in sight near its way and the energy lasts
  // for digging home: the track it came by is often in that tank's line, and
  // the search prices the lines.)
  const bool watched = b.Enemy.InSight && Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) <= LineReach &&
                       me.Energy >= EnergyPerPixelHome * Cheb(me.X - me.BaseX, me.Y - me.BaseY) + EnergyReserve;
  if ((b.Intent.Doing == Errand::Refuel && b.Intent.RefuelAt == b.Player && !watched) || b.Intent.SweepHeld)
    RouteAlongTrail(b, me);
  else
    b.Memory.TrailAt = -1;
}
