#pragma once
#include <cstdint>

#include "netplay/packet.h"
#include "session/seats.h"
#include "platform/time.h"

// Two machines run the same emulated PC and exchange only their players' keys,
// stamped with the timer tick at which they take effect. A key taken while the
// clock is in tick c (KeyTickOf) takes effect at tick c + 1 + Delay: the tick
// under way ends without it, and Delay more ticks give it time to travel. So
// once the clock is in tick c, this side's keys up to tick c + Delay are final
// and are sent; the clock may reach a tick's ApplyTimeOf only when the other
// side's keys for it are known. Ticks 0..Delay hold no key on either side.
// Keys travel unreliably but each batch repeats every tick the other side has
// not yet confirmed: a lost datagram costs only the time to the next one,
// never a resend timeout that stalls both machines.
struct Lockstep {
  static constexpr uint32_t Ring = 64;      // ticks held: more than twice the largest delay ahead
  static constexpr uint32_t HashEvery = 8;  // ticks between state fingerprints
  static constexpr uint32_t HashRing = 8;

  Seat Me = Seat::Blue;
  uint32_t Delay = 1;
  TickKeys Local[Ring], Remote[Ring];
  uint32_t LocalTick[Ring] = {};  // the tick each local slot holds
  uint32_t LocalSent = 0;    // this side's ticks below it are final
  uint32_t PeerKnown = 0;    // the other side has this side's ticks below it
  uint32_t RemoteKnown = 0;  // the other side's ticks below it have arrived
  uint32_t Applied = 0;      // ticks below it are in the keyboard controller
  PitTime TickOffset = 0;        // where the program's timer ticks fall: the start's time of day, in a tick

  struct Fingerprint {
    uint32_t Tick = 0;
    uint64_t Hash = 0;
    bool Known = false;
  };
  Fingerprint LocalHash[HashRing], RemoteHash[HashRing];

  // Per key (make code, extended above 0x80): the tick of its last local key
  // and whether that was a press. A release never shares its press's tick, as
  // the match reads its key table once a tick and would miss the tap.
  uint32_t KeyTick[256] = {};
  bool KeyPressed[256] = {};
  // Keys that found no room in the ticks the other side can take yet, in order.
  static constexpr uint32_t Waiting = 1024;
  KeyEvent Later[Waiting];
  uint32_t LaterFirst = 0, LaterCount = 0;
};

void StartLockstep(Lockstep& s, Seat me, uint32_t delay);
inline uint32_t TickOf(PitTime t) { return uint32_t(t / PitUnitsPerTick); }
inline PitTime StartOfTick(uint32_t tick) { return PitTime(tick) * PitUnitsPerTick; }
// The keys of tick c go into the keyboard controller one unit before the
// program's timer tick c (which follows the time of day the PC started at,
// TickOffset units into a tick), so that the frame of that tick reads them, as it
// reads a key pressed during the tick before on one machine. A key taken from
// then on belongs to a later tick.
inline PitTime ApplyTimeOf(const Lockstep& s, uint32_t tick) {
  const PitTime at = StartOfTick(tick);
  return at > s.TickOffset + 1 ? at - s.TickOffset - 1 : 0;
}
inline uint32_t KeyTickOf(const Lockstep& s, PitTime t) { return TickOf(t + s.TickOffset + 1); }

// A key of the local player at emulated time `clock`, as its seat's tank key.
// A full tick passes it on to the next; beyond the ticks the other side can
// take it waits, with every key after it, until there is room.
void AddLocalKey(Lockstep& s, PitTime clock, KeyEvent key);
// Makes this side's ticks final as the clock has moved on, none from `below`
// on (a pause's tick); true when some became so.
bool FinishLocalTicks(Lockstep& s, PitTime clock, uint32_t below = UINT32_MAX);
// An Input packet: the final ticks the other side has not confirmed (at most
// Packet::MaxTicks of them), and which of its ticks this side has.
void MakeInput(const Lockstep& s, Packet& out);
// The same from tick `first` on (at most Packet::MaxTicks ticks, none past the final ones).
void MakeInputFrom(const Lockstep& s, uint32_t first, Packet& out);
// The other side's ticks and confirmation; false (nothing kept) for ticks
// that leave a gap, do not fit, or a confirmation of ticks never sent.
bool AcceptInput(Lockstep& s, const Packet& p);
// Whether the other side's keys are known for every tick that starts by `t`.
inline bool KnownThrough(const Lockstep& s, PitTime t) { return KeyTickOf(s, t) < s.RemoteKnown; }

// The keys of tick `Applied` in the order both sides apply them, host's first.
struct TickPair {
  const TickKeys* First;
  const TickKeys* Second;
};
TickPair KeysOfNextTick(const Lockstep& s);
void FinishTick(Lockstep& s);

// Records a fingerprint and compares it with the other side's for the same tick.
// Returns the tick at which the two differ, or UINT32_MAX while they agree.
uint32_t NoteLocalHash(Lockstep& s, uint32_t tick, uint64_t hash);
// The other side's; false for a tick that is not a fingerprint tick near ours.
bool AcceptHash(Lockstep& s, const Packet& p, uint32_t& differsAt);
