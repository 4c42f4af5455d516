#pragma once
#include <array>
#include <cstdint>

// The game's rules that the host, the computer opponent and the page read as
// well as the game: whose keys drive which tank, what a hit, a full tank and a
// view are. Everything reads them here, so that no number has a second home.

// The two tanks. The game itself numbers them 1 (BLUE) and 2 (GREEN).
enum class Seat : uint8_t { Blue, Green };
constexpr int TankSeats = 2;
constexpr Seat OtherSeat(Seat seat) { return seat == Seat::Blue ? Seat::Green : Seat::Blue; }
constexpr const char* SeatName(Seat seat) { return seat == Seat::Blue ? "BLUE" : "GREEN"; }
constexpr int16_t PlayerOf(Seat seat) { return int16_t(int(seat) + 1); }
constexpr Seat SeatOfPlayer(int player) { return Seat(player - 1); }

// What a tank does with its keys, in this order everywhere (settings, pads,
// the computer's key bits, the page's pad bits).
enum class Action : uint8_t { Up, Down, Left, Right, Fire };
constexpr int TankActions = 5;
constexpr uint8_t ActionBit(Action a) { return uint8_t(1u << int(a)); }
constexpr const char* ActionName(Action a) {
  constexpr const char* Names[TankActions] = {"up", "down", "left", "right", "fire"};
  return Names[int(a)];
}

// A key of the PC keyboard as scan code set 1 names it.
struct PcKey {
  uint8_t Make = 0;       // 0: no PC key sits at that position
  bool Extended = false;  // sent after an E0 prefix
  friend constexpr bool operator==(PcKey, PcKey) = default;
};

// BLUE: W X A D and the left Ctrl. GREEN: the grey cursor keys, which the
// keyboard sends after E0, and Enter.
using TankKeyTable = std::array<std::array<PcKey, TankActions>, TankSeats>;
inline constexpr TankKeyTable TankKeys = {{
    {{{0x11, false}, {0x2D, false}, {0x1E, false}, {0x20, false}, {0x1D, false}}},
    {{{0x48, true}, {0x50, true}, {0x4B, true}, {0x4D, true}, {0x1C, false}}},
}};
constexpr PcKey KeyOf(Seat seat, Action action) { return TankKeys[int(seat)][int(action)]; }

// The game reads a key by its make code alone (its keyboard routine takes an
// E0 for the break code of 60h, which no key has), so a key's E0 twin drives
// the same action: the keypad's 8 as GREEN's up, the right Ctrl as BLUE's fire.
// False for a key that drives no tank.
constexpr bool TankActionOf(PcKey key, Seat& seat, Action& action) {
  for (int s = 0; s < TankSeats; ++s)
    for (int a = 0; a < TankActions; ++a)
      if (key.Make != 0 && TankKeys[s][a].Make == key.Make) {
        seat = Seat(s);
        action = Action(a);
        return true;
      }
  return false;
}

// A tank's energy and shield, both full at the start and at most this.
constexpr int16_t FullEnergy = 11400, FullShield = 11400;
// What one hit takes off the shield.
constexpr int16_t HitDamage = 0x700;
// Energy a tank spends: every frame, on a shot, on a pixel it digs, on a pixel it moves.
constexpr int16_t RunningCost = 2, ShotCost = 60, DigCost = 2, MoveCost = 2;
// What a frame at a base gives: at its own, energy and shield; at the other's, energy.
constexpr int16_t OwnBaseEnergy = 80, OwnBaseShield = 40, OtherBaseEnergy = 30;

// A shot moves this many pixels a frame, one at a time; it passes what is at
// most OwnClearance from its own tank and hits the other below HitRadius.
constexpr int ShotSubSteps = 4;
constexpr int16_t ShotOwnClearance = 3, ShotHitRadius = 4;

// A tank's view on the screen: 38 bytes (76 pixels) by 71 rows of the world,
// from the byte column (X div 2) - 19 and the row Y - 38.
constexpr int16_t ViewBytes = 38, ViewRows = 71, ViewRowsAbove = 38;
constexpr int16_t ViewRowsBelow = ViewRows - 1 - ViewRowsAbove;
constexpr int16_t ViewColumn(int16_t x) { return int16_t((x >> 1) - ViewBytes / 2); }
constexpr int16_t ViewTop(int16_t y) { return int16_t(y - ViewRowsAbove); }
