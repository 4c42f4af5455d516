#include "ai/tank_brain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/fight.h"
#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "ai/sweep.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

// The way it took to the other base is kept once it comes this near.
constexpr int16_t RouteNear = 40;
// On its way to refuel it still fights a tank in line while this much is left.
constexpr int16_t FightReserve = 800;
// The debris of a hit lasts seven frames.
constexpr uint32_t PressFrames = 7;

constexpr LevelTraits Levels[4] = {
    {1, 0, Sight::WholeMap, false, 0, false},     // unused: a person drives
    {3, 120, Sight::OwnView, false, 90, false},   // easy
    {2, 250, Sight::BothViews, false, 170, true}, // normal
    {1, 400, Sight::WholeMap, true, 300, true},   // hard
};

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
  // A hit it sees land (the other tank's shield drops in sight) leaves debris
  // in front of that tank, which stops its shots: it presses on while it lasts.
  if (inSight && other.Shield < b.Enemy.Shield && (b.Act.Keys & KeyBit::Fire)) b.Intent.PressUntil = b.Frame + PressFrames;
  b.Enemy.Shield = other.Shield;
  if (inSight) b.Memory.SightingX = other.X, b.Memory.SightingY = other.Y;
  if (!inSight && b.Enemy.Known && Cheb(me.X - b.Enemy.X, me.Y - b.Enemy.Y) < 12)
    b.Enemy.Known = false;  // it was last seen here and has gone
  if (!b.Senses.OtherBaseKnown && CellSeen(b, other.BaseX, other.BaseY)) {
    b.Senses.OtherBaseKnown = true;
    std::fill(std::begin(b.Senses.BaseRuledOut), std::end(b.Senses.BaseRuledOut), WholeCell);
  }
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
  b.Memory.SightingX = b.Memory.SightingY = -1;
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
  b.Intent.RepairAgainAt = 0;
  b.Intent.Withheld = 0;
  b.Intent.BoldUntil = 0;
  b.Intent.PressUntil = 0;
  b.Enemy.Shield = other.Shield;
  b.Intent.ExploreCell = -1;
  b.Memory.OtherBaseVisited = false;
  b.Memory.SightingVisited = false;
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
      if (b.Memory.SightingX >= 0 && b.Act.Search.Goal == NodeAt(b.Memory.SightingX, b.Memory.SightingY))
        b.Memory.SightingVisited = true;
      else if (b.Intent.SweepHeld && b.Act.Search.Goal == NodeAt(b.Intent.SweepX, b.Intent.SweepY))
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
