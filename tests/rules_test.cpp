// The rules table against the game: what a key pressed on the PC does to the
// tanks, and the host's seats, which route keys by the same table.
#include <gtest/gtest.h>

#include <string>

#include "game/input/key_handler.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/rules.h"
#include "session/pc_key.h"
#include "session/seats.h"
#include "support/harness.h"
#include "support/world_paint.h"

namespace {

std::string Name(bool found, Seat seat, Action action) {
  return found ? std::string(SeatName(seat)) + " " + ActionName(action) : "nothing";
}

// A match's tanks on open ground, each facing a diagonal, so that any one
// direction key turns it and the fire key shoots.
struct KeyPresses : testing::Test {
  TestMachine m;
  Program& p = m.p();
  RoundState r;
  void SetUp() override {
    m.AllocateWorld();
    BuildTankSprites(p);
    FillWorld(p, 0);
    InstallKeyboard(p);
    p.Match.Alive[1] = p.Match.Alive[2] = true;
  }
  void Place() {
    for (int player = 1; player <= 2; ++player) {
      Tank& t = r.Tanks[player];
      t = Tank{};
      t.X = int16_t(300 * player), t.Y = 200, t.Direction = 1;
      t.BaseX = t.BaseY = 40;
      t.Energy = FullEnergy, t.Shield = FullShield;
      for (Shot& s : r.Shots[player]) s = Shot{};
    }
  }
  // What one frame does with `key` held: the one action a tank took, or nothing.
  std::string ActionTaken(PcKey key) {
    Place();
    m.Press(key.Make, key.Extended);
    for (int16_t player = 1; player <= 2; ++player) UpdateTank(p, r, player);
    m.Release(key.Make, key.Extended);
    std::string taken = "nothing";
    int actions = 0;
    for (int16_t player = 1; player <= 2; ++player) {
      const Seat seat = SeatOfPlayer(player);
      const int16_t d = r.Tanks[player].Direction;
      constexpr Action Turns[8] = {Action::Up, Action::Up, Action::Right, Action::Up,
                                   Action::Down, Action::Up, Action::Left, Action::Up};
      if (d != 1) taken = Name(true, seat, Turns[d & 7]), ++actions;
      if (r.Shots[player][1].X != -1) taken = Name(true, seat, Action::Fire), ++actions;
    }
    return actions > 1 ? "more than one action" : taken;
  }
};

// Every key of the PC, with and without E0, through the program's keyboard
// routine: the game does with it what the table says, and the seats route it
// to the tank it drives.
TEST_F(KeyPresses, EveryKeyDrivesWhatTheRulesTableSays) {
  for (int slot = 1; slot < PcKeySlots; ++slot) {
    const PcKey key = KeyOfSlot(slot);
    if (key.Make == 0) continue;
    Seat seat{};
    Action action{};
    const bool found = TankActionOf(key, seat, action);
    EXPECT_EQ(ActionTaken(key), Name(found, seat, action)) << "key " << std::hex << slot;
    EXPECT_EQ(TankSeatOfKey(key), found ? int(seat) : -1) << "key " << std::hex << slot;
  }
}

// Each seat's own keys drive its own actions, and a key of either set stands
// for the same action of the other seat (a networked player may use both).
TEST_F(KeyPresses, EachSeatsKeysDriveItsOwnActions) {
  for (int s = 0; s < TankSeats; ++s)
    for (int a = 0; a < TankActions; ++a) {
      const Seat seat = Seat(s);
      const Action action = Action(a);
      EXPECT_EQ(ActionTaken(KeyOf(seat, action)), Name(true, seat, action));
      const Seat other = OtherSeat(seat);
      EXPECT_EQ(SameActionFor(other, KeyOf(seat, action)), KeyOf(other, action)) << Name(true, seat, action);
    }
}

}  // namespace
