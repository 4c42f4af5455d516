/*
 * Prepares the state that the frame loop plays on. PrepareMatch runs once and places the bases;
 * ResetRound then puts the tanks on them before each round, so it needs those coordinates first.
 * DrawBases paints the bases into the world again each round, over whatever the last round left
 * there.
 */
#include "game/round/match_setup.h"

#include <cstdlib>

#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"

// Distance returns the larger difference once either exceeds 10, so one axis alone must differ by
// more than 100: 90 and 90 is refused, 101 and 0 accepted.
bool BasesFarEnoughApart(const Program& p, const RoundState& r) {
  const Tank& a = r.Tanks[1];
  const Tank& b = r.Tanks[2];
  const int16_t dx = int16_t(std::abs(int32_t(a.BaseX) - b.BaseX));
  const int16_t dy = int16_t(std::abs(int32_t(a.BaseY) - b.BaseY));
  return Distance(p, dx, dy) > BasesApart;
}

void PrepareMatch(Program& p, RoundState& r) {
  MatchRecord& m = p.Match;
  m.RoundNumber = 1;
  for (int player = 1; player <= 2; ++player) {
    m.ShotsFired[player] = 0;
    m.ShotsHit[player] = 0;
    m.MetersDug[player] = 0;
    m.MetersTravelled[player] = 0;
    m.Wins[player] = 0;
  }
  // Drawn x1, y1, x2, y2, as often as it takes.
  do {
    for (int player = 1; player <= 2; ++player) {
      // Centres fall in x 160 to 863 and y 160 to 351, so walls 17 pixels out stay within x 143 to
      // 880 and y 143 to 368.
      r.Tanks[player].BaseX = int16_t(BaseLeastX + Random(p, BaseSpreadX));
      r.Tanks[player].BaseY = int16_t(BaseLeastY + Random(p, BaseSpreadY));
    }
  } while (!BasesFarEnoughApart(p, r));
}

void ResetRound(Program& p, RoundState& r) {
  for (DebrisBurst& burst : r.Bursts) burst.Active = false;
  r.BurstCount = 0;
  for (uint16_t& slot : r.SoundQueue) slot = 0;
  r.SoundCursor = 0;
  // Heading 2 points right and 6 left.
  r.Tanks[1].Direction = 2;
  r.Tanks[2].Direction = 6;
  for (int player = 1; player <= 2; ++player) {
    Tank& t = r.Tanks[player];
    t.X = t.BaseX;
    t.Y = t.BaseY;
    // TryMove waits only while DigPause is above 0, so -1 means no pause.
    t.DigPause = -1;
    t.StaticFrames = 0;
    p.Match.Alive[player] = true;
    t.FireCooldown = 0;
    // X of -1 marks a free shot slot.
    for (int slot = 1; slot <= ShotSlots; ++slot) r.Shots[player][slot].X = -1;
    t.DirectionHeld = false;
    t.Energy = FullEnergy;
    t.ShownEnergy = 0;
    t.Shield = FullShield;
    t.ShownShield = 0;
  }
  // -1 means that no countdown is running; 0 would make CountDown end the round in its first
  // frame.
  r.EndCountdown = -1;
}

void DrawBases(Program& p, RoundState& r) {
  WorldMap& w = p.World;
  constexpr int16_t Inside = BaseWall - 1;  // the floor's reach from the centre
  for (int player = 1; player <= 2; ++player) {
    // Walls are 9 and 10, the hull colours of the two tanks' sprites.
    const uint8_t c = uint8_t(8 + player);
    const int16_t bx = r.Tanks[player].BaseX;
    const int16_t by = r.Tanks[player].BaseY;
    for (int16_t x = int16_t(bx - Inside); x <= bx + Inside; ++x)
      for (int16_t y = int16_t(by - Inside); y <= by + Inside; ++y) SetWorldPixel(w, x, y, 0);
    // The seven pixels round bx in the top and bottom walls are the entrances: left as they are.
    for (int16_t x = int16_t(bx - BaseWall); x <= bx + BaseWall; ++x) {
      if (x > bx - 4 && x < bx + 4) continue;
      SetWorldPixel(w, x, int16_t(by - BaseWall), c);
      SetWorldPixel(w, x, int16_t(by + BaseWall), c);
    }
    // The side walls stop one pixel short at each end, because the loop above has already set the
    // corners.
    for (int16_t y = int16_t(by - Inside); y <= by + Inside; ++y) {
      SetWorldPixel(w, int16_t(bx - BaseWall), y, c);
      SetWorldPixel(w, int16_t(bx + BaseWall), y, c);
    }
  }
}
