/*
 * Drives a tank by fixed rules, one key mask per call. Decide switches on Kind to a small function
 * per script, and those share helpers: FireAlongLine turns and fires when LineTo finds a shot,
 * StepTowards picks a heading the game allows, GoHomeFirst breaks off to recharge. What a script
 * remembers sits in the ScriptedTank, where one field can mean different things to different
 * scripts, so a script can use a helper only if their fields do not clash. Timers count calls, and
 * NewRound must reset them before the first Decide of a round.
 */
#include "apps/ladder/scripted_tanks.h"

#include <algorithm>
#include <cstdlib>

#include "ai/aim.h"
#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "ai/tank_brain.h"
#include "game/round/match_setup.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

uint32_t Next(ScriptedTank& s) {
  s.Rng ^= s.Rng << 13;
  s.Rng ^= s.Rng >> 17;
  s.Rng ^= s.Rng << 5;
  return s.Rng;
}

int Sign(int v) { return (v > 0) - (v < 0); }

bool Passable(const Program& p, int16_t x, int16_t y, uint8_t d) { return ProbeObstacle(p, x, y, d) <= 2; }

uint8_t Walk(ScriptedTank& s) {
  // NewRound leaves Hold at 0, so the first call rolls. Remainder 8 stands still, 0-7 are
  // headings, and the higher bits give a hold of 8 to 47 frames.
  if (--s.Hold <= 0) {
    const uint32_t roll = Next(s);
    s.Keys = roll % 9 == 8 ? 0 : KeysForDirection(uint8_t(roll % 9));
    s.Hold = int16_t(8 + (roll >> 8) % 40);
  }
  return uint8_t(s.Keys | (Next(s) % 4 != 0 ? KeyBit::Fire : 0));
}

// Round and round on the spot: a turn is one frame of the next heading's
// keys, every few frames, with fire held in between.
uint8_t Turret(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  // Five calls of fire, then one to turn, so a full circle takes 48 calls. A blocked heading costs
  // another six before the next try.
  if (++s.Hold < 6) return KeyBit::Fire;
  s.Hold = 0;
  const uint8_t next = uint8_t((me.Direction + 1) & 7);
  return Passable(p, me.X, me.Y, next) ? KeysForDirection(next) : uint8_t(KeyBit::Fire);
}

// Corners of a square round the base centre, well inside the walls.
uint8_t Patrol(ScriptedTank& s, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  constexpr int16_t Reach = 9;
  const int16_t cx[4] = {-Reach, Reach, Reach, -Reach}, cy[4] = {-Reach, -Reach, Reach, Reach};
  const int tx = me.BaseX + cx[s.Leg & 3], ty = me.BaseY + cy[s.Leg & 3];
  if (me.X == tx && me.Y == ty) ++s.Leg;
  const uint8_t fire = (Next(s) % 3 == 0) ? KeyBit::Fire : 0;
  return uint8_t(KeysForDirection(DirectionOf(Sign(tx - me.X), Sign(ty - me.Y))) | fire);
}

// Straight on, fire held to dig fast, a new heading when the tunnel is long
// enough or the tank stops moving.
uint8_t Dig(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  // Hold falls only on calls where the tank has not moved, and a move sets it back to 4, so four
  // still calls in a row count as stopped. This must read LastX and LastY before they are updated
  // below.
  const bool stopped = me.X == s.LastX && me.Y == s.LastY && s.Keys != 0 && --s.Hold <= 0;
  if (me.X != s.LastX || me.Y != s.LastY) {
    --s.Leg;
    s.Hold = 4;
  }
  s.LastX = me.X;
  s.LastY = me.Y;
  if (s.Keys == 0 || s.Leg <= 0 || stopped) {
    // Starts at a random heading and turns until one is free a step ahead. After eight blocked
    // tries d is back where it began and is used anyway.
    uint8_t d = uint8_t(Next(s) % 8);
    for (int tries = 0; tries < 8 && !Passable(p, int16_t(me.X + DirectionDX[d]), int16_t(me.Y + DirectionDY[d]), d);
         ++tries)
      d = uint8_t((d + 1) & 7);
    s.Keys = KeysForDirection(d);
    s.Leg = int16_t(80 + Next(s) % 160);
    s.Hold = 4;
  }
  return uint8_t(s.Keys | KeyBit::Fire);
}


// The heading along which a shot fired now reaches the other tank (the
// current heading first), within `range`; -1 when there is none.
int LineTo(const Program& p, const RoundState& r, int16_t player, int16_t range) {
  const Tank& me = r.Tanks[player];
  const Tank& other = r.Tanks[3 - player];
  if (!p.Match.Alive[3 - player]) return -1;
  const int rx = other.X - me.X, ry = other.Y - me.Y;
  if (std::max(std::abs(rx), std::abs(ry)) > range) return -1;
  int found = -1;
  for (int k = 0; k < 8; ++k) {
    const uint8_t d = uint8_t((me.Direction + k) & 7);
    const int dx = DirectionDX[d], dy = DirectionDY[d];
    const int along = dx != 0 ? rx * dx : ry * dy;
    // Sideways distance from the line of fire. Heading right with the other tank at (40, 3) gives
    // 3 and passes, (40, 4) does not; on the down-right diagonal (40, 34) gives 6 / 2 = 3 and (40,
    // 32) gives 4.
    const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
    if (along <= 0 || off > 3 || (dx != 0 && dy != 0 && (rx * dx <= 0 || ry * dy <= 0))) continue;
    if (k != 0 && !TankFootprintFits(p, me.X, me.Y, d)) continue;
    if (TraceShot(p, me.X, me.Y, d, other.X, other.Y, uint8_t(other.Direction), int16_t(range + 8), 0).Hits) {
      found = d;
      break;
    }
  }
  return found;
}

// Faces `d` (one frame of its keys), then holds fire, or fires along the way when `fire`.
uint8_t Face(const Tank& me, uint8_t d, bool fire) {
  const uint8_t f = fire ? KeyBit::Fire : 0;
  return me.Direction == d ? f : uint8_t(KeysForDirection(d) | f);
}

// Turns to a line to the other tank and fires along it; false when there is
// none, or it has not yet held as long as a quick person takes to react.
constexpr int16_t ReactionFrames = 3;
bool FireAlongLine(ScriptedTank& s, const Program& p, const RoundState& r, uint8_t& keys) {
  const int d = LineTo(p, r, s.Player, 200);
  // Lined counts calls in a row that found a line; one without sets it back to 0. With
  // ReactionFrames at 3, two calls return false and leave keys alone, and the third gives a turn,
  // or fire if the tank already faces the line.
  s.Lined = d < 0 ? 0 : int16_t(s.Lined + 1);
  if (d < 0 || s.Lined < ReactionFrames) return false;
  const Tank& me = r.Tanks[s.Player];
  keys = me.Direction == d ? uint8_t(KeyBit::Fire) : KeysForDirection(uint8_t(d));
  return true;
}

// A step towards (tx, ty), sliding to a neighbouring heading where the game refuses it.
uint8_t StepTowards(const Program& p, const RoundState& r, int16_t player, int tx, int ty) {
  const Tank& me = r.Tanks[player];
  const int dx = Sign(tx - me.X), dy = Sign(ty - me.Y);
  if (dx == 0 && dy == 0) return 0;
  const uint8_t d = DirectionOf(dx, dy);
  for (uint8_t t : {d, uint8_t((d + 1) & 7), uint8_t((d + 7) & 7)})
    if (TankMayStep(p, r, player, t)) return KeysForDirection(t);
  return KeysForDirection(d);
}

// The entrance on the other base's side: -1 the top one, 1 the bottom one.
int EntranceSide(const RoundState& r, int16_t player) {
  return r.Tanks[3 - player].BaseY < r.Tanks[player].BaseY ? -1 : 1;
}
uint8_t EntranceHeading(const RoundState& r, int16_t player) { return EntranceSide(r, player) < 0 ? 0 : 4; }

bool AtOwnBase(const Tank& me, int reach) {
  return std::abs(me.X - me.BaseX) <= reach && std::abs(me.Y - me.BaseY) <= reach;
}

// Low on energy or worn, a person goes home and stays till full again.
bool GoHomeFirst(ScriptedTank& s, const Program& p, const RoundState& r, uint8_t& keys) {
  const Tank& me = r.Tanks[s.Player];
  // Leg -1 marks the trip home. The gap between the limits keeps the tank there: energy 2400 sends
  // it back, and it stays until energy and shield both reach 11000, not merely 2500. The callers,
  // Waiter and Diagonal, keep nothing else in Leg.
  if (me.Energy < 2500 || me.Shield < 3000) s.Leg = -1;
  if (s.Leg == -1 && me.Energy >= 11000 && me.Shield >= 11000) s.Leg = 0;
  if (s.Leg != -1) return false;
  if (!FireAlongLine(s, p, r, keys)) keys = StepTowards(p, r, s.Player, me.BaseX, me.BaseY);
  return true;
}

uint8_t Camper(const RoundState& r, int16_t player) {
  return Face(r.Tanks[player], EntranceHeading(r, player), true);
}

uint8_t BlindCamper(ScriptedTank& s, const Program& p, const RoundState& r) {
  const int16_t player = s.Player;
  const Tank& me = r.Tanks[player];
  const Tank& other = r.Tanks[3 - player];
  uint8_t keys = 0;
  if (InView(ViewAround(me), other.X, other.Y) && FireAlongLine(s, p, r, keys)) return keys;
  return Face(me, EntranceHeading(r, player), false);
}

uint8_t Rusher(ScriptedTank& s, const Program& p, const RoundState& r) {
  const int16_t player = s.Player;
  const Tank& me = r.Tanks[player];
  const Tank& other = r.Tanks[3 - player];
  uint8_t keys = 0;
  if (Cheb(me.X - other.BaseX, me.Y - other.BaseY) > 2)
    return uint8_t(StepTowards(p, r, player, other.BaseX, other.BaseY) | KeyBit::Fire);
  if (FireAlongLine(s, p, r, keys)) return keys;
  return Face(me, other.Y < me.Y ? 0 : 4, false);
}

// A little to either side of its spot, a few frames at a time.
uint8_t Fidget(ScriptedTank& s, const Program& p, const RoundState& r, int sx, int sy, int spread) {
  if (--s.Hold <= 0) {
    const uint32_t roll = Next(s);
    // Here LastX is the x to shuffle to, not the last position. A spread of 2 gives offsets from
    // -2 to 2, each kept for 3 to 8 calls.
    s.LastX = int16_t(sx + int(roll % uint32_t(2 * spread + 1)) - spread);
    s.Hold = int16_t(3 + (roll >> 8) % 6);
  }
  return StepTowards(p, r, s.Player, s.LastX, sy);
}

uint8_t Waiter(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  const int sx = me.BaseX, sy = me.BaseY + EntranceSide(r, s.Player) * (BaseWall + 34);
  uint8_t keys = 0;
  if (GoHomeFirst(s, p, r, keys)) return keys;
  // Fidget aims at most 2 px from the spot, inside this limit of 3, so shuffling does not set off
  // the drive back with fire held.
  if (Cheb(me.X - sx, me.Y - sy) > 3) return uint8_t(StepTowards(p, r, s.Player, sx, sy) | KeyBit::Fire);
  if (FireAlongLine(s, p, r, keys)) return keys;
  return Fidget(s, p, r, sx, sy, 2);
}

// One way for 1-3 frames, then the other, about the base centre.
uint8_t Jiggle(ScriptedTank& s, uint8_t plus, uint8_t minus, int offset) {
  if (s.Leg == 0) s.Leg = 1;
  if (--s.Hold <= 0 || std::abs(offset) > 3) {
    // Past 3 px the sign of the offset decides instead of a flip: at 4 Leg becomes -1, and minus
    // leads back towards the centre.
    s.Leg = int16_t(std::abs(offset) > 3 ? -Sign(offset) : -s.Leg);
    s.Hold = int16_t(1 + Next(s) % 3);
  }
  return KeysForDirection(s.Leg > 0 ? plus : minus);
}

uint8_t Sitter(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  const Tank& other = r.Tanks[3 - s.Player];
  const int side = other.BaseX < me.BaseX ? -1 : 1;
  const int sx = me.BaseX + 8 * side, sy = me.BaseY + 11 * EntranceSide(r, s.Player);
  uint8_t keys = 0;
  if (Cheb(me.X - sx, me.Y - sy) > 0) return StepTowards(p, r, s.Player, sx, sy);
  if (FireAlongLine(s, p, r, keys)) return keys;
  return Face(me, side < 0 ? 2 : 6, false);  // facing the entrance column
}

uint8_t Diagonal(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  const Tank& other = r.Tanks[3 - s.Player];
  uint8_t keys = 0;
  if (GoHomeFirst(s, p, r, keys) || FireAlongLine(s, p, r, keys)) return keys;
  if (me.X != s.LastX || me.Y != s.LastY) --s.Hold;
  s.LastX = me.X;
  s.LastY = me.Y;
  // Away is a flag here, 0 or 1, for which diagonal to take; it flips after 16 calls that saw the
  // tank moved.
  if (s.Hold <= 0) s.Hold = 16, s.Away = int16_t(s.Away ^ 1);
  int dx = Sign(other.X - me.X), dy = Sign(other.Y - me.Y);
  // When the tanks are nearly level on one axis, Away picks the side on that axis. Otherwise it
  // turns the shorter axis round: with the other tank 60 right and 20 down, this one goes up and
  // right, still closing on the longer axis.
  if (std::abs(other.X - me.X) < 8) dx = s.Away ? 1 : -1;
  else if (std::abs(other.Y - me.Y) < 8) dy = s.Away ? 1 : -1;
  else if (s.Away) (std::abs(other.X - me.X) > std::abs(other.Y - me.Y) ? dy : dx) *= -1;
  // dx cannot be 0 here, and dy only when the first case above meets equal y; 1 keeps the heading
  // diagonal.
  const uint8_t d = DirectionOf(dx, dy == 0 ? 1 : dy);
  if (TankMayStep(p, r, s.Player, d)) return KeysForDirection(d);
  // Against rock or a wall: the other diagonal next, and straight on where neither goes.
  s.Hold = 16;
  s.Away = int16_t(s.Away ^ 1);
  return uint8_t(StepTowards(p, r, s.Player, other.X, other.Y) | KeyBit::Fire);
}

uint8_t HitAndRun(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  const Tank& other = r.Tanks[3 - s.Player];
  const bool hit = me.Shield < s.Shield;
  // Updated on every call, even while running home, so damage taken on the run is not mistaken for
  // a new hit later.
  s.Shield = me.Shield;
  uint8_t keys = 0;
  if (s.Away > 0) {
    --s.Away;
    // Holding Away at 1 keeps the tank at its base past the 90 calls, until shield and energy both
    // reach 11000.
    if (AtOwnBase(me, 2) && (me.Shield < 11000 || me.Energy < 11000)) s.Away = std::max<int16_t>(s.Away, 1);
    return StepTowards(p, r, s.Player, me.BaseX, me.BaseY);
  }
  if (FireAlongLine(s, p, r, keys)) {
    // The seventeenth call with a line ends the burst; its keys still go out, and the run starts
    // on the next call.
    if (++s.Fired > 16) s.Away = 90, s.Fired = 0;
  }
  if (hit || me.Energy < 3000) s.Away = 90, s.Fired = 0;
  return keys ? keys : uint8_t(StepTowards(p, r, s.Player, other.X, other.Y) | KeyBit::Fire);
}

}  // namespace

const char* ScriptName(Script s) {
  static const char* const names[ScriptCount] = {"brain",  "idle",    "walker",   "turret", "patrol",
                                                 "digger", "camper",  "blind",    "rusher", "waiter",
                                                 "jiggler", "shuffler", "sitter", "diagonal", "hitrun"};
  return names[int(s) % ScriptCount];
}

void ScriptedTank::NewRound(const RoundState& r) {
  const Tank& me = r.Tanks[Player];
  // Seeded from the base position and the seat, so the same bases replay the same random stream.
  // Player must be set before this. A state of 0 would make Next return 0 for ever, hence the 1
  // below.
  Rng = uint32_t(me.BaseX) * 2654435761u ^ uint32_t(me.BaseY) << 12 ^ uint32_t(Player);
  if (Rng == 0) Rng = 1;
  Keys = 0;
  Hold = 0;
  Leg = 0;
  LastX = me.X;
  LastY = me.Y;
  Shield = me.Shield;
  Away = Fired = Lined = 0;
}

uint8_t ScriptedTank::Decide(const Program& p, const RoundState& r) {
  if (!p.Match.Alive[Player]) return 0;
  switch (Kind) {
    case Script::Walker: return Walk(*this);
    case Script::Turret: return Turret(*this, p, r);
    case Script::Patrol: return Patrol(*this, r);
    case Script::Digger: return Dig(*this, p, r);
    case Script::Camper: return Camper(r, Player);
    case Script::Blind: return BlindCamper(*this, p, r);
    case Script::Rusher: return Rusher(*this, p, r);
    case Script::Waiter: return Waiter(*this, p, r);
    case Script::Jiggler: return Jiggle(*this, 2, 6, r.Tanks[Player].X - r.Tanks[Player].BaseX);
    case Script::Shuffler: {
      uint8_t keys = 0;
      if (FireAlongLine(*this, p, r, keys)) return keys;
      return Jiggle(*this, 4, 0, r.Tanks[Player].Y - r.Tanks[Player].BaseY);
    }
    case Script::Sitter: return Sitter(*this, p, r);
    case Script::Diagonal: return Diagonal(*this, p, r);
    case Script::HitRun: return HitAndRun(*this, p, r);
    default: return 0;
  }
}
