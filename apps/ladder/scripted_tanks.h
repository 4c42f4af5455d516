#pragma once
#include <cstdint>

#include "ai/computer_player.h"

// The ladder's fixed opponents: simple ways to drive a tank, each a test the
// computer must pass. The later ones play as a person finds out how to beat
// the computer: they react to where the other tank stands (they read the
// round as the game keeps it; they are tests, not players).
enum class Script : uint8_t {
  None,      // the brain or a person drives
  Idle,      // never presses a key
  Walker,    // wanders at random, firing often
  Turret,    // stays in its base, turning round and firing
  Patrol,    // goes round the inside of its base, firing ahead
  Digger,    // digs long straight tunnels, turning where rock stops it
  Camper,    // at its base centre facing the entrance on the other tank's side, fire held
  Blind,     // at its base centre facing that entrance; fires only at a tank its own view shows, turning to it
  Rusher,    // straight to the other base, fire held, then camps there, firing along any line to the other tank
  Waiter,    // waits 34 px out of its entrance, shuffling 1-2 px, turns and fires the moment the other is in line
  Jiggler,   // left and right every 1-3 frames inside its base, never fires
  Shuffler,  // up and down every 1-3 frames inside its base, turns and fires when the other is in line
  Sitter,    // inside its base against the wall beside the entrance, off its line, fires when in line
  Diagonal,  // towards the other tank along diagonals only, zigzagging, fires when in line
  HitRun,    // goes at the other tank firing when in line; after a hit taken or a burst fired, runs home a while
};
constexpr int ScriptCount = 15;
const char* ScriptName(Script s);

struct ScriptedTank : KeyDecider {
  Script Kind = Script::Idle;
  int16_t Player = 1;
  uint32_t Rng = 1;
  uint8_t Keys = 0;
  int16_t Hold = 0;      // frames the current keys stay
  int16_t Leg = 0;       // patrol corner, or pixels left of a tunnel
  int16_t LastX = 0, LastY = 0;
  int16_t Shield = 0;    // as last seen: a drop is a hit taken
  int16_t Away = 0;      // frames left of running home (hit-and-run)
  int16_t Fired = 0;     // frames fired in the current burst (hit-and-run)
  int16_t Lined = 0;     // frames the other tank has stood in a line of fire

  void NewRound(const RoundState& r) override;
  uint8_t Decide(const Program& p, const RoundState& r) override;
};
