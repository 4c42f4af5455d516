#include "ai/fight.h"

#include <algorithm>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/lookahead.h"
#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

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

namespace {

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

}  // namespace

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
bool Dodge(const TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  if (!TraitsOf(b.Level).Dodges || b.Intent.Committed || b.Frame < b.Intent.PressUntil) return false;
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

namespace {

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

}  // namespace

// Near the other tank in sight, the keys it would press are weighed against
// the other moves, each played a few frames ahead by the round's rules: a
// move that gets hit sooner or hits later gives way to a better one.
bool ChooseAhead(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys) {
  const Tank& me = r.Tanks[b.Player];
  if (b.Frame < b.Intent.BoldUntil || b.Frame < b.Intent.PressUntil) return false;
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
  if (!c.Matters || c.Keys == keys) {
    b.Intent.Withheld = int16_t(std::max(0, b.Intent.Withheld - pace));
    return false;
  }
  b.Intent.Withheld = int16_t(b.Intent.Withheld + WithholdWeight * pace);
  if (b.Intent.Withheld >= Patience) b.Intent.Withheld = 0, b.Intent.BoldUntil = b.Frame + BoldFrames;
  keys = c.Keys;
  return true;
}
