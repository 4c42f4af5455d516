// Any datagram into the network packet reader: no crash; what it accepts is
// exactly what the writer makes of it; accepted keys and fingerprints go
// through a session's bookkeeping and a joiner's handshake without harm.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "netplay/candidate.h"
#include "netplay/lockstep.h"
#include "netplay/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Packet p;
  if (!ReadPacket(data, size, p)) return 0;
  uint8_t again[MaxPacketBytes];
  const size_t n = WritePacket(p, again);
  if (n != size || std::memcmp(again, data, size) != 0) std::abort();
  static Lockstep session;
  static bool started = false;
  if (!started) StartLockstep(session, Seat::Blue, 2), started = true;
  uint32_t differs = 0;
  if (p.Type == PacketType::Input && AcceptInput(session, p)) {
    // The session applies what it has, as the clock would move on.
    FinishLocalTicks(session, StartOfTick(session.RemoteKnown));
    while (session.Applied < session.RemoteKnown) {
      const TickPair keys = KeysOfNextTick(session);
      if (keys.First->Count > TickKeys::Max || keys.Second->Count > TickKeys::Max) std::abort();
      FinishTick(session);
    }
  }
  if (p.Type == PacketType::Hash) AcceptHash(session, p, differs);
  // And through a joining machine's handshake, whatever its turn.
  static Candidate joiner;
  static uint32_t nowMs = 0;
  nowMs += 7;
  if (TimeHandshake(joiner, nowMs) == Verdict::Drop || joiner.Now == Candidate::Stage::Free) Connected(joiner, nowMs);
  if (TakeHandshake(joiner, p, true, "1.0.0", nowMs) == Verdict::Ping) Pinged(joiner, nowMs);
  if (joiner.Pongs > Candidate::Samples) std::abort();
  return 0;
}
