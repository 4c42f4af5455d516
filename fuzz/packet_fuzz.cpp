// Any datagram into the network packet reader: no crash; what it accepts is
// exactly what the writer makes of it; accepted keys and fingerprints go
// through a session's bookkeeping without harm.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/net/lockstep.h"
#include "host/net/packet.h"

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
  return 0;
}
