#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "netplay/lockstep.h"
#include "session/saved_state.h"

struct HostRunner;
struct Pc;

// Rounds without waiting for the other machine. In a round's frames each side
// plays its own keys at once and takes the other side's held keys as
// unchanged (no new key) until that side's keys for the tick arrive. When
// they arrive and differ, the state saved at the frame wait before that tick
// comes back and the frames since are played again with the real keys, all
// within one wait, so that only the corrected state is shown. A guess is made
// only at a frame wait from which the next frame cannot leave the round (no
// Esc held or pressed here, no round end counting down): the program's other
// waits, where it may wait for a key, are met in lockstep.
struct Rollback {
  static constexpr uint32_t MostAhead = 8;          // ticks played beyond the other side's known keys
  static constexpr uint32_t Slots = MostAhead + 4;  // saved frame waits
  static constexpr uint32_t None = UINT32_MAX;

  bool On = false;
  uint32_t RoundDelay = 0;     // this side's own keys in a round
  uint32_t OutsideDelay = 1;   // and everywhere else, as lockstep agreed
  std::unique_ptr<SavedState> States[Slots];
  uint32_t Label[Slots] = {};  // the tick whose keys come next after the state
  size_t LogAt[Slots] = {};    // key bytes the controller had taken by then
  bool Valid[Slots] = {};      // saved on the way to the state now
  uint32_t GuessedFrom = None;  // ticks from it to Applied were played on a guess not yet checked
  uint32_t WrongAt = None;      // the first tick whose guess turned out wrong
  uint32_t Cleared = 0;         // a tick below it may be played on a guess
  bool Rerunning = false;
  PitTime RerunTo = 0;          // the frames are played again until the clock is back here

  struct HeldHash {
    uint32_t Tick = 0;
    uint64_t Hash = 0;
    bool Held = false;
  };
  HeldHash Hashes[2];  // fingerprints of guessed states, sent once confirmed

  // What the title and the measurements show.
  uint64_t Corrections = 0;
  uint64_t RerunTicks = 0;
  uint64_t JumpSum = 0;  // the other tank's move on a correction, in pixels summed
  uint64_t Jumps = 0;
  uint64_t SnapBacks = 0;  // corrections that moved the other tank where it is shown
  uint64_t HeldTicks = 0, HeldMs = 0;  // ticks held back to come level with the other side, and how long
  int16_t JumpFromX = 0, JumpFromY = 0;
  bool JumpPending = false;
};

// `roundDelay` for this side's keys in rounds, `outsideDelay` as agreed.
void StartRollback(Rollback& r, bool on, uint32_t roundDelay, uint32_t outsideDelay);
// The round's delay for a lockstep delay picked from the round trip (both sides pick the same).
uint32_t RoundDelayFor(uint32_t lockstepDelay);
// The delay this side's keys take in `phase`.
uint32_t DelayIn(const Rollback& r, ProgramPhase phase);

// The other side's keys arrived, up to `before` known before: checks the guesses.
void CheckGuesses(Rollback& r, const Lockstep& s, uint32_t before);
// Whether tick s.Applied may be played on a guess now.
bool MayGuess(const Rollback& r, const Lockstep& s, const HostRunner& runner);
// At a frame wait: keeps the state unless it is kept already.
void KeepFrameWait(Rollback& r, const Lockstep& s, const HostRunner& runner, const Pc& pc, size_t logged);
// Goes back to before the first wrong guess: true when it did (the wait then
// ends, runner.Restored); `logged` goes back to the key bytes taken by then.
bool GoBackToWrongGuess(Rollback& r, Lockstep& s, HostRunner& runner, Pc& pc, size_t& logged);
// Ends a re-run once the clock is back where it went back from.
void NoteRerunProgress(Rollback& r, const Lockstep& s, const HostRunner& runner, Pc& pc);
// A machine ahead of the other in time holds each tick it would play on a
// guess back a little, until the two are level: the milliseconds for tick
// s.Applied, 0 while it is not ahead.
uint32_t HoldBackMs(const Rollback& r, const Lockstep& s);
// Whether the state at the start of `tick` is final: every key before it known and played.
bool ConfirmedAt(const Rollback& r, const Lockstep& s, uint32_t tick);
