#pragma once
#include "session/held_keys.h"
#include "session/seats.h"

struct HostRunner;
struct Pc;
struct PeerGate;

// Where a key comes from. The keyboard, the pads and a script are the person
// at this machine; a computer player is the computer.
enum class KeySource : uint8_t { Keyboard, Pad, Script, Computer };

// The one way live keys reach the program: it knows the seats and who holds
// each, so a device's key for a seat its holder does not hold does nothing,
// and it delivers to this machine's PC or, in a network session, to the
// session, which stamps the key for both machines.
struct InputRoute {
  SessionSeats Seats;
  HeldKeys Held;             // what has been sent down and not yet let go
  PeerGate* Gate = nullptr;  // network play
};

// The key the session should take when `source` presses `key` in `phase`;
// no key (Make 0) when that source may not press it.
PcKey RoutedKey(const InputRoute& route, ProgramPhase phase, KeySource source, PcKey key);
// RoutedKey for the program's phase now.
PcKey RoutedKey(const HostRunner& runner, KeySource source, PcKey key);

// Held keys (keyboard, pads, a script's taps): several holders may hold one
// key, a tap is held for a tick. True when bytes went to the keyboard controller.
bool RouteHold(HostRunner& runner, Pc& pc, PcKey key);
bool RouteRepeat(HostRunner& runner, Pc& pc, PcKey key);
bool RouteLetGo(HostRunner& runner, Pc& pc, PcKey key);
bool RouteLetGoOfAll(HostRunner& runner, Pc& pc);
// A source that keeps its own held keys (a computer player): one make or break
// code as it is, now.
void RouteKeyChange(HostRunner& runner, Pc& pc, PcKey key, bool down);
