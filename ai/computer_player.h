#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ai/blocked_index.h"
#include "ai/decision_clock.h"
#include "ai/tank_brain.h"
#include "session/options.h"
#include "session/runner.h"

struct Program;
struct RoundState;

// Something else that decides a tank's keys frame by frame in the brain's
// place (the ladder's scripted opponents).
struct KeyDecider {
  virtual ~KeyDecider() = default;
  virtual void NewRound(const RoundState& r) = 0;
  virtual uint8_t Decide(const Program& p, const RoundState& r) = 0;
};

// The computer in a tank's place. Between frames it reads the round as the
// game keeps it and decides which of that tank's five keys are down in the
// next frame; the changes go in as make and break codes one emulated time unit
// after the wait began, through the keyboard controller like a person's keys,
// so recordings hold them and replay them exactly. With both tanks driven,
// it also starts the next match from the menu and leaves the match-end map
// after a pause, until a person presses a key.
struct ComputerPlayers : TimedInput, SessionWatcher {
  ComputerPlayers(ComputerLevel blue, ComputerLevel green);

  ComputerLevel Level[3] = {};
  std::unique_ptr<BlockedIndex> Blocked;
  std::unique_ptr<TankBrain> Brains[3];
  KeyDecider* Deciders[3] = {};  // set by the caller for a tank no brain drives
  DecisionClock* Timing = nullptr;  // set by a tool that measures the decisions
  uint8_t Held[3] = {};  // the keys of each player that are down, as sent

  struct KeyChange {
    uint8_t Scan;
    bool Extended;
    bool Down;
  };
  static constexpr int MaxPending = 24;
  KeyChange Pending[MaxPending];
  int PendingCount = 0;
  PitTime PendingAt = PitNever;
  bool Sending = false;

  bool InFrames = false;      // the last wait was between two frames of a round
  bool MatchStarting = true;  // no match has been seen since the menu
  uint16_t FrameTick = 0;     // the round's LastTick of the frame decided last

  bool PersonPressed = false;
  int Screen = -1;            // what the program showed at the last wait outside the frames
  PitTime ScreenSince = 0;

  bool Demo() const { return Level[1] != ComputerLevel::None && Level[2] != ComputerLevel::None; }

  PitTime NextTime() const override { return PendingCount > 0 ? PendingAt : PitNever; }
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void Waited(HostRunner& runner, Pc& pc) override;
  void KeyByte(HostRunner& runner, uint8_t byte) override;
};

// The computer players the options ask for, joined to the runner; null when there are none.
std::unique_ptr<ComputerPlayers> AddComputerPlayers(HostRunner& runner, const HostOptions& options);
// "DREDMOLE", then who the computer drives, e.g. "DREDMOLE - GREEN: computer (normal)".
std::string ComputerWindowTitle(const HostOptions& options);
