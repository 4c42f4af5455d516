#include "netplay/lockstep.h"

#include <algorithm>

namespace {

TickKeys& Slot(TickKeys* ring, uint32_t tick) { return ring[tick % Lockstep::Ring]; }

// A local slot left over from a tick a ring ago reads as empty.
TickKeys& LocalSlot(Lockstep& s, uint32_t tick) {
  const uint32_t i = tick % Lockstep::Ring;
  if (s.LocalTick[i] != tick) {
    s.LocalTick[i] = tick;
    s.Local[i].Count = 0;
  }
  return s.Local[i];
}

const TickKeys& LocalKeysOf(const Lockstep& s, uint32_t tick) {
  static const TickKeys None;
  const uint32_t i = tick % Lockstep::Ring;
  return s.LocalTick[i] == tick ? s.Local[i] : None;
}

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
  s.LocalSent = s.RemoteKnown = s.PeerKnown = delay + 1;
}

namespace {

uint8_t KeyIndex(const KeyEvent& k) { return uint8_t((k.Make & 0x7F) | (k.Extended ? 0x80 : 0)); }

// Puts a key in the first tick that may take it; false when none within reach has room.
bool Place(Lockstep& s, PitTime clock, const KeyEvent& key) {
  const uint8_t i = KeyIndex(key);
  const uint32_t after = key.Down || !s.KeyPressed[i] ? s.KeyTick[i] : s.KeyTick[i] + 1;
  uint32_t tick = std::max({KeyTickOf(s, clock) + 1 + s.Delay, s.LocalSent, after});
  const uint32_t reach = s.Applied + Lockstep::Ring / 2;
  while (tick < reach && LocalSlot(s, tick).Count == TickKeys::Max) ++tick;
  if (tick >= reach) return false;
  TickKeys& keys = LocalSlot(s, tick);
  keys.Keys[keys.Count++] = key;
  s.KeyTick[i] = tick;
  s.KeyPressed[i] = key.Down;
  return true;
}

void PlaceWaiting(Lockstep& s, PitTime clock) {
  for (; s.LaterCount > 0 && Place(s, clock, s.Later[s.LaterFirst]); --s.LaterCount)
    s.LaterFirst = (s.LaterFirst + 1) % Lockstep::Waiting;
}

}  // namespace

void AddLocalKey(Lockstep& s, PitTime clock, KeyEvent key) {
  // The input route has made it this seat's key already.
  const KeyEvent& seated = key;
  PlaceWaiting(s, clock);
  if (s.LaterCount == 0 && Place(s, clock, seated)) return;
  // Only a flood far beyond any keyboard's rate fills this too; then the newest key goes.
  if (s.LaterCount == Lockstep::Waiting) return;
  s.Later[(s.LaterFirst + s.LaterCount++) % Lockstep::Waiting] = seated;
}

bool FinishLocalTicks(Lockstep& s, PitTime clock, uint32_t below) {
  // Waiting keys take the first ticks the other side can take, before those become final.
  PlaceWaiting(s, clock);
  const uint32_t finalThrough = std::min<uint64_t>(KeyTickOf(s, clock) + s.Delay, uint64_t(below) - 1);
  if (below == 0 || s.LocalSent > finalThrough) return false;
  for (; s.LocalSent <= finalThrough; ++s.LocalSent) LocalSlot(s, s.LocalSent);
  return true;
}

void MakeInput(const Lockstep& s, Packet& out) { MakeInputFrom(s, s.PeerKnown, out); }

void MakeInputFrom(const Lockstep& s, uint32_t first, Packet& out) {
  out = Packet{};
  out.Type = PacketType::Input;
  out.Tick = first;
  out.Known = s.RemoteKnown;
  for (uint32_t t = first; t < s.LocalSent && out.TickCount < Packet::MaxTicks; ++t)
    out.Ticks[out.TickCount++] = LocalKeysOf(s, t);
}

bool AcceptInput(Lockstep& s, const Packet& p) {
  const uint64_t end = uint64_t(p.Tick) + p.TickCount;
  if (p.Type != PacketType::Input || p.Tick > s.RemoteKnown || end > uint64_t(s.Applied) + Lockstep::Ring ||
      p.Known > s.LocalSent)
    return false;
  s.PeerKnown = std::max(s.PeerKnown, p.Known);
  // Ticks already here are repeats: the first copy stands.
  for (uint32_t t = s.RemoteKnown; t < end; ++t) Slot(s.Remote, t) = p.Ticks[t - p.Tick];
  s.RemoteKnown = std::max<uint32_t>(s.RemoteKnown, uint32_t(end));
  return true;
}

TickPair KeysOfNextTick(const Lockstep& s) {
  const TickKeys& local = LocalKeysOf(s, s.Applied);
  const TickKeys& remote = s.Remote[s.Applied % Lockstep::Ring];
  return s.Me == Seat::Blue ? TickPair{&local, &remote} : TickPair{&remote, &local};
}

void FinishTick(Lockstep& s) {
  // Emptied for the tick that will use the slot next; local keys stay until confirmed.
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
  if (p.Type != PacketType::Hash || p.Tick % Lockstep::HashEvery != 0 || p.Tick < nearest ||
      p.Tick > uint64_t(s.Applied) + Lockstep::Ring)
    return false;
  s.RemoteHash[(p.Tick / Lockstep::HashEvery) % Lockstep::HashRing] = {p.Tick, p.Hash, true};
  differsAt = Compare(s, p.Tick);
  return true;
}
