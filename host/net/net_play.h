#pragma once
#include <memory>
#include <string>

#include "host/net/enet_link.h"
#include "host/net/handshake.h"
#include "host/net/lockstep.h"
#include "host/net/peer_path.h"
#include "host/peer_gate.h"
#include "host/runner.h"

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
  std::unique_ptr<PeerPath> Path;     // a meeting server's part in the session, if any

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void Waited(HostRunner&, Pc&) override {}
  void QuitAt(HostRunner& runner) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;

  void Attach(HostRunner& runner) override;
  void LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) override;
  bool MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) override;
  const char* Title() const override { return TitleText.c_str(); }
};

// Sets the session up after an agreed handshake.
void StartNetPlay(NetPlay& net, Seat seat, const Agreement& agreed);
