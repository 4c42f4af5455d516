/*
 * Keeps two machines playing the same keys on the same ticks. Local keys are filed under a tick
 * some way ahead and handed out in batches once final; the peer's batches fill a second ring. The
 * caller takes a tick's pair, plays it and then finishes it, which frees both slots. State
 * fingerprints from both sides are matched to find a tick where they differ.
 */
#include "host/net/lockstep.h"

namespace {

TickKeys& Slot(TickKeys* ring, uint32_t tick) { return ring[tick % Lockstep::Ring]; }

// UINT32_MAX also covers a fingerprint that is not there yet: whichever side's comes second makes
// the comparison.
uint32_t Compare(const Lockstep& s, uint32_t tick) {
  const Lockstep::Fingerprint& a = s.LocalHash[(tick / Lockstep::HashEvery) % Lockstep::HashRing];
  const Lockstep::Fingerprint& b = s.RemoteHash[(tick / Lockstep::HashEvery) % Lockstep::HashRing];
  if (!a.Known || !b.Known || a.Tick != tick || b.Tick != tick) return UINT32_MAX;
  return a.Hash == b.Hash ? UINT32_MAX : tick;
}

}  // namespace

void StartLockstep(Lockstep& s, Seat me, uint32_t delay) {
  s = Lockstep{};
  s.Me = me;
  s.Delay = delay;
  // With a delay of 2, ticks 0 to 2 count as known and empty on both sides, and tick 3 is the
  // first to be sent.
  s.LocalSent = s.RemoteKnown = delay + 1;
}

void AddLocalKey(Lockstep& s, PitTime clock, KeyEvent key) {
  // A tick that is full passes its key on to the next one, which is not final yet either.
  uint32_t tick = TickOf(clock) + 1 + s.Delay;
  if (tick < s.LocalSent) tick = s.LocalSent;
  while (Slot(s.Local, tick).Count == TickKeys::Max && tick < s.Applied + Lockstep::Ring - 1) ++tick;
  // If even the last tick the ring can hold is full, the key is dropped.
  TickKeys& keys = Slot(s.Local, tick);
  if (keys.Count < TickKeys::Max) keys.Keys[keys.Count++] = ForSeat(s.Me, key);
}

bool TakeFinalTicks(Lockstep& s, PitTime clock, Packet& out) {
  const uint32_t finalThrough = TickOf(clock) + s.Delay;
  if (s.LocalSent > finalThrough) return false;
  out = Packet{};
  out.Type = PacketType::Input;
  out.Tick = s.LocalSent;
  while (s.LocalSent <= finalThrough && out.TickCount < Packet::MaxTicks)
    out.Ticks[out.TickCount++] = Slot(s.Local, s.LocalSent++);
  return true;
}

bool AcceptInput(Lockstep& s, const Packet& p) {
  // A repeated batch or one after a gap is turned away, so the ticks below RemoteKnown have no
  // holes.
  if (p.Type != PacketType::Input || p.Tick != s.RemoteKnown) return false;
  if (uint64_t(p.Tick) + p.TickCount > uint64_t(s.Applied) + Lockstep::Ring) return false;
  for (int i = 0; i < p.TickCount; ++i) Slot(s.Remote, s.RemoteKnown++) = p.Ticks[i];
  return true;
}

TickPair KeysOfNextTick(const Lockstep& s) {
  const TickKeys& local = s.Local[s.Applied % Lockstep::Ring];
  const TickKeys& remote = s.Remote[s.Applied % Lockstep::Ring];
  // Blue comes first on both machines, so the keys are applied in the same order.
  return s.Me == Seat::Blue ? TickPair{&local, &remote} : TickPair{&remote, &local};
}

void FinishTick(Lockstep& s) {
  // Emptied for the tick that will use the slot next.
  Slot(s.Local, s.Applied).Count = 0;
  Slot(s.Remote, s.Applied).Count = 0;
  ++s.Applied;
}

uint32_t NoteLocalHash(Lockstep& s, uint32_t tick, uint64_t hash) {
  s.LocalHash[(tick / Lockstep::HashEvery) % Lockstep::HashRing] = {tick, hash, true};
  return Compare(s, tick);
}

bool AcceptHash(Lockstep& s, const Packet& p, uint32_t& differsAt) {
  // The other side is never more than a few ticks away from this one.
  const uint64_t nearest = s.Applied >= Lockstep::Ring ? s.Applied - Lockstep::Ring : 0;
  // A tick between multiples of HashEvery would land in the slot of a real one.
  if (p.Type != PacketType::Hash || p.Tick % Lockstep::HashEvery != 0 || p.Tick < nearest ||
      p.Tick > uint64_t(s.Applied) + Lockstep::Ring)
    return false;
  s.RemoteHash[(p.Tick / Lockstep::HashEvery) % Lockstep::HashRing] = {p.Tick, p.Hash, true};
  differsAt = Compare(s, p.Tick);
  return true;
}
