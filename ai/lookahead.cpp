#include "ai/lookahead.h"

#include <cstdlib>

#include "ai/steps_apart.h"
#include "ai/tank_brain.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/rules.h"
#include "game/state/program.h"

namespace {

// Tanks keep this far apart.
constexpr int16_t ClosestApproach = 6;
// It fires along a line that passes this near the other tank's centre (its
// footprint is met); the other tank is thought to fire at one a little wider.
constexpr int OwnSlack = 2, OtherSlack = 2;
constexpr int16_t LineReach = 300;
// A hit dealt is worth what a hit taken costs, sooner counting more: a
// line where it hits first is a gain, one where the other does a loss.
constexpr int TakenWeight = 1, DealtWeight = 1;

int16_t Apart(const Program& p, int x0, int y0, int x1, int y1) {
  return Distance(p, int16_t(std::abs(x0 - x1)), int16_t(std::abs(y0 - y1)));
}

bool InFootprint(const Program& p, int px, int py, const DuelTank& t) {
  const int c = px - t.X + 3, r = py - t.Y + 3;
  if (c < 0 || c > 6 || r < 0 || r > 6) return false;
  return p.Tanks.Sprites[1][t.Direction & 7][7 * r + c] != Transparent;
}

uint8_t DirectionOfKeys(uint8_t keys) {
  const int dx = ((keys & KeyBit::Right) != 0) - ((keys & KeyBit::Left) != 0);
  const int dy = ((keys & KeyBit::Down) != 0) - ((keys & KeyBit::Up) != 0);
  for (uint8_t d = 0; d < 8; ++d)
    if (DirectionDX[d] == dx && DirectionDY[d] == dy) return d;
  return 0;
}

// One frame of a tank's keys, as the tank update takes them (fire first,
// along the heading it had; then the turn, and the step once the keys were
// held the frame before).
void StepTank(const Program& p, DuelTank& t, const DuelTank& other, uint8_t keys, DuelShot* shots) {
  if (keys & KeyBit::Fire) {
    if (t.Cooldown > 0) {
      --t.Cooldown;
    } else {
      for (int i = 0; i < ShotSlots; ++i)
        if (shots[i].X == -1) {
          shots[i] = DuelShot{t.X, t.Y, t.Direction};
          break;
        }
      t.Cooldown = 1;
    }
  } else {
    t.Cooldown = 0;
  }
  if ((keys & KeyBit::Directions) == 0) {
    t.DirectionHeld = false;
    return;
  }
  const uint8_t d = DirectionOfKeys(keys);
  if (d != t.Direction && TankFootprintFits(p, t.X, t.Y, d)) t.Direction = d;
  if (t.DirectionHeld) {
    const int16_t x = int16_t(t.X + DirectionDX[d]), y = int16_t(t.Y + DirectionDY[d]);
    const uint8_t c = ProbeObstacle(p, x, y, d);
    if ((c == 0 || c == 2) && Apart(p, x, y, other.X, other.Y) >= ClosestApproach) {
      t.X = x;
      t.Y = y;
      t.Direction = d;
    }
  }
  t.DirectionHeld = true;
}

// Four pixels of each shot of `side`; true when one has hit the other tank.
int MoveShots(const Program& p, Duel& g, int side) {
  const DuelTank& own = g.Tanks[side];
  const DuelTank& other = g.Tanks[1 - side];
  int hits = 0;
  for (DuelShot& s : g.Shots[side]) {
    if (s.X == -1) continue;
    const int dx = DirectionDX[s.Direction & 7], dy = DirectionDY[s.Direction & 7];
    int x = s.X, y = s.Y;
    bool flies = true;
    for (int k = 0; k < ShotSubSteps && flies; ++k) {
      x += dx;
      y += dy;
      const bool offWorld = x < 0 || x >= WorldWidth || y < 0 || y >= WorldHeight;
      const uint8_t c = offWorld ? 15 : GetWorldPixel(p.World, int16_t(x), int16_t(y));
      const bool solid = (c != 0 && c != 12) || InFootprint(p, x, y, own) || InFootprint(p, x, y, other);
      if (!solid || Apart(p, x, y, own.X, own.Y) <= ShotOwnClearance) continue;
      if (Apart(p, x, y, other.X, other.Y) < ShotHitRadius) ++hits;
      flies = false;
    }
    if (flies) {
      s.X = int16_t(x);
      s.Y = int16_t(y);
    } else {
      s.X = -1;
    }
  }
  return hits;
}

// The heading of a line from `from` that meets `to`, or -1.
int LineTo(const DuelTank& from, const DuelTank& to, int slack) {
  const int rx = to.X - from.X, ry = to.Y - from.Y;
  if (Cheb(rx, ry) > LineReach) return -1;
  for (int d = 0; d < 8; ++d) {
    const int dx = DirectionDX[d], dy = DirectionDY[d];
    const int along = dx != 0 ? rx * dx : ry * dy;
    if (along <= 0) continue;
    const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
    if (off <= slack && (dx == 0 || dy == 0 || (rx * dx > 0 && ry * dy > 0))) return d;
  }
  return -1;
}

// Turn to a line that meets the other tank and fire along it; 0 when there is none.
uint8_t FightKeys(const Program& p, const DuelTank& me, const DuelTank& other, int slack) {
  const int d = LineTo(me, other, slack);
  if (d < 0) return 0;
  if (d == me.Direction) return KeyBit::Fire;
  return TankFootprintFits(p, me.X, me.Y, uint8_t(d)) ? KeysForDirection(uint8_t(d)) : 0;
}

}  // namespace

Outcome PlayOut(const Program& p, const LookaheadInput& in, uint8_t keys) {
  Duel g = in.Start;
  Outcome out;
  int lined = 0;  // frames the computer has stood in one of the other tank's lines
  const uint8_t otherWay = in.Other.Way >= 0 ? KeysForDirection(uint8_t(in.Other.Way)) : 0;
  for (int f = 0; f < in.Frames; ++f) {
    DuelTank& me = g.Tanks[0];
    DuelTank& other = g.Tanks[1];
    uint8_t mine = keys;
    if (f >= in.Hold) {
      const uint8_t fight = FightKeys(p, me, other, OwnSlack);
      if (fight) mine = fight;
    }
    lined = LineTo(other, me, OtherSlack) >= 0 ? lined + 1 : 0;
    uint8_t theirs = otherWay;
    if (lined > in.Other.Reacts) {
      const uint8_t fight = FightKeys(p, other, me, OtherSlack);
      if (fight) theirs = fight;
    }
    if (in.Other.Fires) theirs |= KeyBit::Fire;
    StepTank(p, me, other, mine, g.Shots[0]);
    StepTank(p, other, me, theirs, g.Shots[1]);
    // Sooner counts more: a hit now is worth the frames left after it.
    const int weight = in.Frames + 1 - f;
    const int dealt = MoveShots(p, g, 0), taken = MoveShots(p, g, 1);
    out.HitsDealt += dealt;
    out.HitsTaken += taken;
    out.Dealt += dealt * weight;
    out.Taken += taken * weight;
  }
  out.EndX = g.Tanks[0].X;
  out.EndY = g.Tanks[0].Y;
  return out;
}

namespace {

int Value(const Outcome& o) { return DealtWeight * o.Dealt - TakenWeight * o.Taken; }

}  // namespace

LookaheadChoice ChooseByLookahead(const Program& p, const LookaheadInput& in) {
  LookaheadChoice choice;
  choice.Keys = in.PreferredKeys;
  choice.Preferred = choice.Best = PlayOut(p, in, in.PreferredKeys);
  // A move that is not hit is kept: finding where it hits is the aim's work.
  if (choice.Preferred.HitsTaken == 0) return choice;
  const int preferred = Value(choice.Preferred);
  int best = preferred, bestGap = 1 << 30;
  for (int c = 0; c < 18; ++c) {
    const uint8_t keys = uint8_t((c < 9 ? 0 : KeyBit::Fire) | (c % 9 == 8 ? 0 : KeysForDirection(uint8_t(c % 9))));
    if (keys == in.PreferredKeys) continue;
    const Outcome o = PlayOut(p, in, keys);
    const int v = Value(o);
    const int gap = Cheb(o.EndX - in.GoalX, o.EndY - in.GoalY);
    if (v != preferred) choice.Matters = true;
    // Only a better outcome than the move it would make anyway; of equals, the one nearer its goal.
    if (v > best || (v == best && v > preferred && gap < bestGap)) {
      choice.Keys = keys;
      choice.Best = o;
      best = v;
      bestGap = gap;
    }
  }
  return choice;
}
