#pragma once
#include <string>

#include "host/net/enet_link.h"
#include "host/net/handshake.h"
#include "host/net/lockstep.h"
#include "host/peer_gate.h"
#include "host/runner.h"

// The session's pause: the newest by number wins, the host's on a tie.
struct SharedPause {
  bool On = false;
  Seat By = Seat::Blue;
  uint32_t Number = 0;
};

// One machine's half of a networked session: its keys stamped and sent, the
// peer's received, both applied at their ticks through the keyboard
// controller, fingerprints compared, and the end told to both sides.
struct NetPlay : TimedInput, SessionWatcher, PeerGate {
  enum class Phase { Playing, PeerLeft, Over };

  NetLink Link;
  Lockstep Steps;
  Phase Now = Phase::Playing;
  int Status = 0;                     // HostStatus::Desynced once the states differed
  uint32_t PerturbAt = UINT32_MAX;    // tests only: this side's screen changes at that tick
  std::string TitleText;
  uint32_t LastSendMs = 0;            // when keys last went to the other side
  uint32_t LastHeardMs = 0;           // when anything last came from it
  bool Stalled = false;               // the clock waits for the other side's keys
  PitTime TickPhase = 0;              // emulated time + this = the lockstep's time
  SharedPause Pause;
  std::string NoticeText;
  Packet Farewell;                    // the goodbye this side sent, copied again while closing
  bool LastPressWasPeers = false;  // the latest key pressed in the session was the other player's
  // The host before the other player came: what it offers, and what its window says meanwhile.
  StartSettings Waiting;
  std::string WaitingText;
  uint32_t GiveUpMs = 0;
  bool Agreed = false;

  PitTime NextTime() const override;
  void ApplyBeforeStart(HostRunner& runner, Pc& pc) override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void Waited(HostRunner&, Pc&) override {}
  void QuitAt(HostRunner& runner) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;

  void Attach(HostRunner& runner) override;
  void LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) override;
  bool MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) override;
  const char* Title() const override { return TitleText.c_str(); }
  void Serve(HostRunner& runner, Pc& pc) override;
  int Socket() const override;
  int ServeWithinMs() const override;
  void TogglePause() override;
  bool Paused() const override { return Pause.On; }
  const char* Notice() const override { return NoticeText.c_str(); }
  int AwaitPeer(const std::function<bool(const std::string&)>& show, std::string& error) override;
};

// Sets the session up after an agreed handshake.
void StartNetPlay(NetPlay& net, Seat seat, const Agreement& agreed);
// Takes a pause the other side announced; true when the session's pause changed.
bool TakePause(SharedPause& pause, bool on, Seat by, uint32_t number);
