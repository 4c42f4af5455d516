#pragma once
#include <cstddef>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/peer_gate.h"

// The script's key lines as this side's player, stamped by the session.
struct LocalScriptKeys : TimedInput {
  std::vector<ScriptAction> Keys;
  size_t Next = 0;
  PeerGate* Gate = nullptr;

  PitTime NextTime() const override { return Next < Keys.size() ? Keys[Next].At : PitNever; }
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
};

// The headless host of one side of a networked session: the virtual clock
// still jumps, but never past a tick whose keys from the peer are not known.
struct NetHeadlessHost : HeadlessHost {
  explicit NetHeadlessHost(PeerGate& gate) : Gate(gate) {}
  PeerGate& Gate;
  LocalScriptKeys Local;

  void BeforeStart(Pc& pc) override;
  void Pace(Pc& pc, PitTime until) override;
};
