#pragma once
#include <memory>
#include <string>

#include "netplay/handshake.h"
#include "netplay/lockstep.h"
#include "netplay/net_faults.h"
#include "netplay/net_link.h"
#include "netplay/net_notices.h"
#include "netplay/peer_path.h"
#include "netplay/shared_pause.h"
#include "netplay/tick_policy.h"
#include "session/peer_gate.h"
#include "session/runner.h"

struct HostWait;

// The link's round trip as the session's own pings measure it, apart from the key batches.
struct RoundTripMeter {
  struct Measure {
    uint32_t Ms = 0, AtMs = 0;  // a round trip, and when it was measured
  };
  uint32_t LastMs = 0;  // when the last ping went
  Measure Measured[3];
  uint32_t Next = 0;
};

// One machine's half of a networked session: its keys stamped and sent, the
// peer's received, both applied at their ticks through the keyboard
// controller, fingerprints compared, and the end told to both sides.
struct NetPlay : TimedInput, SessionWatcher, PeerGate {
  enum class Progress { Playing, PeerLeft, Over };

  NetLink Link;
  Lockstep Steps;
  Progress Stage = Progress::Playing;
  int Result = 0;                     // HostStatus::Desynced once the states differed
  NetFaults Faults;                   // none but in a test build
  NetTitle Titles;
  uint32_t LastSendMs = 0;            // when keys last went to the other side
  std::unique_ptr<PeerPath> Path;     // a meeting server's part in the session, if any
  const PitTime* ConfirmBy = nullptr;  // a recording's next checkpoint, seen on a confirmed state
  std::unique_ptr<TickPolicy> Mode;   // lockstep, or rounds played on a guess (--net-mode rollback)
  bool Smooth = false;                // a paced host: the side ahead holds each tick back a little
  uint32_t HeldTick = UINT32_MAX;     // the tick last asked about holding back (once a tick)
  uint32_t LastHeardMs = 0;           // when anything last came from it
  RoundTripMeter Pings;
  struct Leveling {
    uint32_t GiveUpMs = 0;     // the host looks for the joiner's start up to this link time (0: no more)
    uint32_t HalfTripMs = 0;
    uint32_t FromKnown = 0;    // the joiner's ticks known at the start: one more is its first batch
    uint32_t PeerStartMs = 0;  // when the joiner's clock started, as the host reckons (0: not yet known)
  };
  Leveling Level;                     // the host's start, level with the joiner's
  bool Stalled = false;               // the clock waits for the other side's keys
  bool ConfirmWait = false;           // and only to confirm a state (see PeerGate::WaitKeepsPace)
  SharedPause Pause;
  uint32_t Pauses = 0;                // pauses begun in the session so far
  std::string NoticeText;
  Packet Farewell;                    // the goodbye this side sent, copied again while closing
  uint32_t PeerFinal = 0;             // the other side left: its keys of the ticks below it are all
  uint32_t QuitTick = UINT32_MAX;     // this side's player left: both sides end as this tick begins
  uint32_t QuitAskedMs = 0;
  bool LastPressWasPeers = false;  // the latest key pressed in the session was the other player's
  std::unique_ptr<HostWait> Waiting;  // a host before the other player came (net_start.h)
  std::string OwnName;  // this side's player name, said in the handshake

  NetPlay();
  ~NetPlay() override;

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void Waited(HostRunner& runner, Pc& pc) override;
  void PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) override;
  void QuitAt(HostRunner& runner) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;

  void Attach(HostRunner& runner) override;
  void LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) override;
  bool MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) override;
  const char* Title() const override { return Titles.Text.c_str(); }
  bool CatchingUp() const override { return Mode && Mode->Rerunning(); }
  PitTime HoldBack(HostRunner& runner, Pc& pc, PitTime until) override;
  bool WaitKeepsPace() const override { return ConfirmWait; }
  bool DefersQuit(HostRunner& runner, Pc& pc) override;
  void Serve(HostRunner& runner, Pc& pc) override;
  int Socket() const override;
  int ServeWithinMs() const override;
  void TogglePause(HostRunner& runner) override;
  bool Paused() const override { return Pause.On; }
  PitTime PauseStop(uint32_t& pause) const override;
  const char* Notice() const override { return NoticeText.c_str(); }
  const char* WaitNotice() const override { return Titles.WaitShown ? net_notices::WaitingForMachine : ""; }
  bool Agreed() const override { return Mode != nullptr; }
  int WaitForPlayer(const std::function<bool(const std::string&)>& show, std::string& error) override;
  void Joined(HostRunner& runner, const PitTime* confirmBy) override;
  int Status() const override { return Result; }
};

// Sets the session up after an agreed handshake; `roundDelay` in rollback rounds, -1 for none (lockstep).
void StartNetPlay(NetPlay& net, Seat seat, const Agreement& agreed, int roundDelay = -1);


