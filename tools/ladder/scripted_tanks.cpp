/*
 * Picks the keys for tanks that follow simple fixed rules. NewRound must come first: it seeds the
 * tank's own random generator from its base position and number and clears the counters, so the
 * same start repeats the same choices. Decide then passes the frame to the routine for the tank's
 * Kind, which returns a mask of key bits. Keys, Hold and Leg are shared storage whose use differs
 * from routine to routine.
 */
#include "tools/ladder/scripted_tanks.h"

#include <cstdlib>

#include "host/computer/aim.h"
#include "host/computer/tank_brain.h"
#include "round/tank_sprites.h"
#include "state/program.h"
#include "state/round_state.h"

namespace {

// A xorshift generator: a state of 0 would stay 0 for good, which is why NewRound replaces it with
// 1.
uint32_t Next(ScriptedTank& s) {
  s.Rng ^= s.Rng << 13;
  s.Rng ^= s.Rng >> 17;
  s.Rng ^= s.Rng << 5;
  return s.Rng;
}

int Sign(int v) { return (v > 0) - (v < 0); }

bool Passable(const Program& p, int16_t x, int16_t y, uint8_t d) { return ProbeObstacle(p, x, y, d) <= 2; }

// A roll of 0 to 7 modulo 9 is a heading and 8 means no direction; higher bits set the hold of 8
// to 47 frames. A roll of 2568 gives heading 3 for 18 frames.
uint8_t Walk(ScriptedTank& s) {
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
  // Hold counts up here: five frames of fire, then the sixth tries the next heading. If that is
  // blocked, the tank fires and tries again six frames later.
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
  // The target was worked out before this step, so the next corner is aimed at from the following
  // frame on.
  if (me.X == tx && me.Y == ty) ++s.Leg;
  const uint8_t fire = (Next(s) % 3 == 0) ? KeyBit::Fire : 0;
  return uint8_t(KeysForDirection(DirectionOf(Sign(tx - me.X), Sign(ty - me.Y))) | fire);
}

// Straight on, fire held to dig fast, a new heading when the tunnel is long
// enough or the tank stops moving.
uint8_t Dig(ScriptedTank& s, const Program& p, const RoundState& r) {
  const Tank& me = r.Tanks[s.Player];
  // Has to run before LastX and LastY are updated. Hold drops only in frames without movement, so
  // four such frames in a row count as stopped.
  const bool stopped = me.X == s.LastX && me.Y == s.LastY && s.Keys != 0 && --s.Hold <= 0;
  if (me.X != s.LastX || me.Y != s.LastY) {
    --s.Leg;
    s.Hold = 4;
  }
  s.LastX = me.X;
  s.LastY = me.Y;
  if (s.Keys == 0 || s.Leg <= 0 || stopped) {
    uint8_t d = uint8_t(Next(s) % 8);
    // Tries the headings in turn from a random one. If all eight are blocked, d is back at its
    // first value.
    for (int tries = 0; tries < 8 && !Passable(p, int16_t(me.X + DirectionDX[d]), int16_t(me.Y + DirectionDY[d]), d);
         ++tries)
      d = uint8_t((d + 1) & 7);
    s.Keys = KeysForDirection(d);
    s.Leg = int16_t(80 + Next(s) % 160);
    s.Hold = 4;
  }
  return uint8_t(s.Keys | KeyBit::Fire);
}

}  // namespace

const char* ScriptName(Script s) {
  static const char* const names[ScriptCount] = {"brain", "idle", "walker", "turret", "patrol", "digger"};
  return names[int(s) % ScriptCount];
}

void ScriptedTank::NewRound(const RoundState& r) {
  const Tank& me = r.Tanks[Player];
  Rng = uint32_t(me.BaseX) * 2654435761u ^ uint32_t(me.BaseY) << 12 ^ uint32_t(Player);
  if (Rng == 0) Rng = 1;
  Keys = 0;
  Hold = 0;
  Leg = 0;
  LastX = me.X;
  LastY = me.Y;
}

uint8_t ScriptedTank::Decide(const Program& p, const RoundState& r) {
  if (!p.Match.Alive[Player]) return 0;
  switch (Kind) {
    case Script::Walker: return Walk(*this);
    case Script::Turret: return Turret(*this, p, r);
    case Script::Patrol: return Patrol(*this, r);
    case Script::Digger: return Dig(*this, p, r);
    default: return 0;
  }
}
