#pragma once
#include <cstdint>

#include "ai/acting.h"
#include "ai/choosing.h"
#include "ai/prediction.h"
#include "ai/remembering.h"
#include "ai/sensing.h"
#include "game/rules.h"
#include "session/options.h"

struct Program;
struct RoundState;

// A tank's five keys as bits, 1 << its Action.
namespace KeyBit {
constexpr uint8_t Up = ActionBit(Action::Up), Down = ActionBit(Action::Down), Left = ActionBit(Action::Left),
                  Right = ActionBit(Action::Right), Fire = ActionBit(Action::Fire);
constexpr uint8_t Directions = Up | Down | Right | Left;
}  // namespace KeyBit
// The direction keys that head a tank in direction 0..7.
uint8_t KeysForDirection(uint8_t direction);

// What the levels change: how often the computer looks and acts, how well it
// aims and how much of the world it may know.
enum class Sight : uint8_t { OwnView, BothViews, WholeMap };
struct LevelTraits {
  int16_t ReactFrames;   // frames from one decision to the next
  int16_t SearchBudget;  // lattice nodes its path search expands per frame
  Sight Knows;
  bool Leads;            // aims where a moving target will be when the shot gets there
  int16_t FireRange;     // pixels
  bool Dodges;
};
const LevelTraits& TraitsOf(ComputerLevel level);

// One computer-driven tank, all in fixed storage, in the parts of a
// decision: what it has sensed of the world, what it remembers of its ways,
// what it predicts of the other tank, what it has chosen to do, and the
// handwork of doing it.
struct TankBrain {
  int16_t Player = 2;
  ComputerLevel Level = ComputerLevel::Normal;
  uint32_t Frame = 0;  // frames of this round seen so far
  Sensing Senses;
  Remembering Memory;
  EnemyView Enemy;     // the other tank as it has shown, and where it will be
  Choosing Intent;
  Acting Act;
};

// Forgets the last world: a new match has a new one. (The brain stays where it
// was made: its remembered world points into itself.)
void StartMatch(TankBrain& b);
void StartRound(TankBrain& b, const RoundState& r);
// Once per frame, between frames: the keys to hold during the next frame.
uint8_t DecideKeys(TankBrain& b, const Program& p, const RoundState& r, const BlockedIndex& blocked);
