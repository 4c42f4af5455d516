#pragma once
#include <cstdint>

#include "host/computer/computer_player.h"

// The ladder's fixed opponents: simple ways to drive a tank, each a test the
// computer must pass.
enum class Script : uint8_t {
  None,     // the brain or a person drives
  Idle,     // never presses a key
  Walker,   // wanders at random, firing often
  Turret,   // stays in its base, turning round and firing
  Patrol,   // goes round the inside of its base, firing ahead
  Digger,   // digs long straight tunnels, turning where rock stops it
};
constexpr int ScriptCount = 6;
const char* ScriptName(Script s);

struct ScriptedTank : KeyDecider {
  Script Kind = Script::Idle;
  int16_t Player = 1;
  uint32_t Rng = 1;
  uint8_t Keys = 0;
  int16_t Hold = 0;      // frames the current keys stay
  int16_t Leg = 0;       // patrol corner, or pixels left of a tunnel
  int16_t LastX = 0, LastY = 0;

  void NewRound(const RoundState& r) override;
  uint8_t Decide(const Program& p, const RoundState& r) override;
};
