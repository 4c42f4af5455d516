#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "session/input_route.h"
#include "session/script.h"
#include "platform/pc.h"

struct Program;
struct WavRecorder;
struct HostRunner;

// Input that reaches the program at known emulated times besides the host's
// own keys: a recorded session played back, a computer player.
struct TimedInput {
  virtual ~TimedInput() = default;
  // The earliest emulated time at which it has something to deliver; PitNever for nothing planned.
  virtual PitTime NextTime() const = 0;
  // Delivers everything due by `now` (key bytes through the PC's keyboard controller).
  virtual void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) = 0;
  // Keys held before the program starts, after the host's and the script's.
  virtual void ApplyBeforeStart(HostRunner&, Pc&) {}
};

// Told of what a session is made of: every wait, every key byte the controller
// takes (with the emulated time in the runner's Clock) and the end.
struct SessionWatcher {
  virtual ~SessionWatcher() = default;
  // At the start of every wait, after the program's work (runner.Game is set).
  virtual void Waited(HostRunner& runner, Pc& pc) = 0;
  virtual void KeyByte(HostRunner&, uint8_t) {}
  // The stop request arrived (window closed, signal, script ran out);
  // runner.AtWaitStart tells whether it came as a wait began or during one.
  virtual void QuitAt(HostRunner&) {}
  // The program's phase changed since the last wait (told before Waited).
  virtual void PhaseChanged(HostRunner&, ProgramPhase /*from*/, ProgramPhase /*to*/) {}
  // An exact emulated time at which it wants to see the state (PitNever for
  // none). The clock stops there, and Moment is called on its arrival: after
  // all the work of earlier times, before any input due then, however the
  // waits around it were split. Time 0 arrives at the program's first wait.
  virtual PitTime NextMoment() const { return PitNever; }
  virtual void Moment(HostRunner&, Pc&) {}
  // After the program and its shutdown handlers have run (runner.Game still set).
  virtual void Ended(HostRunner&, const Pc&, int) {}
};

// The one runner every host goes through. Emulated time moves only at the
// program's waits; a host supplies the pacing (its clock), the picture and its
// own input by implementing Pace. Key bytes enter the controller only inside a
// wait, at an emulated time after the wait began, so a session is exactly its
// start settings plus its timestamped key bytes.
struct HostRunner : HostLink, KeyWatch {
  PitTime Clock = 0;
  ScriptPlayer Player;              // --script
  bool QuitWhenScriptEnds = true;   // tests of single procedures just let time pass
  uint64_t Releases = 0;
  WavRecorder* Wav = nullptr;       // --wav: the speaker is recorded as the clock moves
  Program* Game = nullptr;          // while the program runs (a saved state goes back into it)
  bool Restored = false;            // a saved state was restored in this wait: it ends at once
  std::string Problems;             // files that could not be written
  bool AtWaitStart = false;         // input is applied as a wait begins, before the clock moves

  InputRoute Route;                 // how live keys reach the program, by seat
  // What the session is made of; joined before the program starts, so nothing
  // grows while it runs.
  std::vector<TimedInput*> Inputs;
  std::vector<SessionWatcher*> Watchers;
  ProgramPhase SeenPhase = ProgramPhase::Starting;

  PitTime Now() final { return Clock; }
  void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) final;
  void KeyQueued(uint8_t byte) final;

  // Let emulated time run from Clock to `until` (> Clock). A host that paces to
  // a real clock sleeps here; input of its own goes in through TakeHostInput,
  // after which Pace returns. On return Clock is `until`, or the time of that input.
  virtual void Pace(Pc& pc, PitTime until) { Clock = until; (void)pc; }
  // Keys held before the program starts: they reach the BIOS before it looks.
  virtual void BeforeStart(Pc&) {}
  // A few words for the person playing about something that went wrong while
  // the session goes on (its full line goes to WriteError); a window shows them.
  virtual void ShowNotice(std::string_view) {}
};

// Moves the clock to `at` (clamped into the wait's span by the caller) before
// the host queues its own key bytes or stop request there.
void TakeHostInput(HostRunner& runner, PitTime at);

void AddInput(HostRunner& runner, TimedInput& input);
void AddWatcher(HostRunner& runner, SessionWatcher& watcher);

// The runner's own loops over a list of inputs or watchers, for its lists and
// for a part that stands in for some of them (session_takeover.h): the
// earliest time, what is due, the keys held before the start, the moments.
PitTime NextTimeOf(const std::vector<TimedInput*>& inputs);
void ApplyDueOf(const std::vector<TimedInput*>& inputs, HostRunner& runner, Pc& pc, PitTime now);
void ApplyBeforeStartOf(const std::vector<TimedInput*>& inputs, HostRunner& runner, Pc& pc);
PitTime NextMomentOf(const std::vector<SessionWatcher*>& watchers);
// Each watcher whose moment has come at runner.Clock.
void TakeMomentsOf(const std::vector<SessionWatcher*>& watchers, HostRunner& runner, Pc& pc);

// Host status codes beyond the program's own 0-3.
namespace HostStatus {
constexpr int BadInput = 2;       // a bad option, script or replay file
constexpr int OutputFailed = 4;   // a snapshot, world or recording could not be written
constexpr int ReplayDiffers = 5;  // a replay did not reproduce its recording
constexpr int NetworkFailed = 6;  // no session: the peer could not be reached or refused it
constexpr int Desynced = 7;       // the two machines of a session went out of step
constexpr int SyncDiffers = 8;    // --synctest: a frame played again came out different
}  // namespace HostStatus

// Runs the whole program: before-start input, interrupts, the program, the end.
// Returns the program's exit status, or OutputFailed when a file was not written.
int RunSession(HostRunner& runner, Pc& pc, Program& game);
// The same on a program state of its own.
int RunSession(HostRunner& runner, Pc& pc);
