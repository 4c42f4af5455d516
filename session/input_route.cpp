/*
 * Decides which presses count and delivers them. RoutedKey filters a key, or translates it, by
 * seat and phase; the Route functions then hand it to this PC's controller through HeldKeys or,
 * when Gate is set, to the session. The Route functions do not check seats themselves, so a key
 * has to pass RoutedKey first.
 */
#include "session/input_route.h"

#include "session/peer_gate.h"
#include "session/runner.h"
#include "game/state/program.h"

namespace {

SeatHolder HolderOf(KeySource source) {
  return source == KeySource::Computer ? SeatHolder::Computer : SeatHolder::Person;
}

// In a network session the person here plays one tank with either key set.
PcKey ForOwnSeat(const SessionSeats& seats, KeySource source, PcKey key) {
  if (!seats.Networked || source == KeySource::Computer) return key;
  Seat own[TankSeats];
  // With no seat or both seats held by persons here, there is no single tank to translate to, so
  // the key stays as it is.
  if (PersonSeats(seats, own) != 1) return key;
  return SameActionFor(own[0], key);
}

// Network play: the session stamps the key and both keyboards get it at that time.
bool ToSession(InputRoute& r, HostRunner& runner, PcKey key, bool down) {
  // A break passes only for a key marked down, so a stray release sends nothing. Of Held, the
  // session path uses just Down: no holder counts and no waiting breaks.
  if (key.Make == 0 || (!down && !r.Held.Down[SlotOf(key)])) return false;
  r.Held.Down[SlotOf(key)] = down;
  r.Gate->LocalKey(runner, key.Make, key.Extended, down);
  return false;
}

}  // namespace

PcKey RoutedKey(const InputRoute& route, ProgramPhase phase, KeySource source, PcKey key) {
  if (key.Make == 0 || route.Seats.Replaying || route.Seats.Watching) return PcKey{};
  key = ForOwnSeat(route.Seats, source, key);
  // Outside a match the tank keys are keys like any other, which everyone shares.
  if (!TankKeysLive(phase)) return source == KeySource::Computer ? PcKey{} : key;
  // A negative seat means the key drives no tank: a person's passes, a computer's is dropped.
  const int seat = TankSeatOfKey(key);
  if (seat < 0) return source == KeySource::Computer ? PcKey{} : key;
  // If the computer holds this seat, a person's press of its keys comes back as no key, and the
  // other way round.
  return route.Seats.Tank[seat] == HolderOf(source) ? key : PcKey{};
}

PcKey RoutedKey(const HostRunner& runner, KeySource source, PcKey key) {
  const ProgramPhase phase = runner.Game ? runner.Game->Phase : ProgramPhase::Starting;
  return RoutedKey(runner.Route, phase, source, key);
}

bool RouteHold(HostRunner& runner, Pc& pc, PcKey key) {
  InputRoute& r = runner.Route;
  if (r.Gate) return ToSession(r, runner, key, true);
  return Hold(r.Held, pc.Keyboard, key, runner.Clock);
}

bool RouteRepeat(HostRunner& runner, Pc& pc, PcKey key) {
  InputRoute& r = runner.Route;
  // Typematic repeats stay out of a network session.
  if (r.Gate) return false;
  return Repeat(r.Held, pc.Keyboard, key);
}

bool RouteLetGo(HostRunner& runner, Pc& pc, PcKey key) {
  InputRoute& r = runner.Route;
  if (r.Gate) return ToSession(r, runner, key, false);
  return LetGo(r.Held, pc.Keyboard, key, runner.Clock);
}

bool RouteLetGoOfAll(HostRunner& runner, Pc& pc) {
  InputRoute& r = runner.Route;
  if (!r.Gate) return ReleaseAll(r.Held, pc.Keyboard);
  // Each key goes through ToSession by itself, so the session gets one break for every key marked
  // down.
  for (int slot = 0; slot < PcKeySlots; ++slot)
    if (r.Held.Down[slot]) ToSession(r, runner, KeyOfSlot(slot), false);
  return false;
}

void RouteKeyChange(HostRunner& runner, Pc& pc, PcKey key, bool down) {
  InputRoute& r = runner.Route;
  if (r.Gate) {
    // Held is not touched on either path, so RouteLetGoOfAll does not release these keys; their
    // source must.
    r.Gate->LocalKey(runner, key.Make, key.Extended, down);
    return;
  }
  QueueKey(pc.Keyboard, key.Make, key.Extended, down);
}
