#pragma once
#include <cstdint>

#include "session/pc_key.h"
#include "game/state/program_phase.h"

// The seats of a session (Seat in game/rules.h): BLUE's tank, GREEN's tank, and the keys that belong
// to no tank (menus, pages, the waits for a key), which everyone shares.

// Who holds a tank seat in this session, from this machine's point of view.
enum class SeatHolder : uint8_t {
  Person,    // someone at this machine: its keyboard, its pads, its script
  Computer,  // a computer player on this machine
  Peer,      // the other machine of a network session
  Replay,    // a recording being played back
};

struct SessionSeats {
  SeatHolder Tank[TankSeats] = {SeatHolder::Person, SeatHolder::Person};
  // Shared keys come from the recording alone while one plays back, and from
  // the players alone while a spectator watches.
  bool Replaying = false;
  bool Watching = false;
  // A network session: this machine's person may use either key set for its tank.
  bool Networked = false;
};

// The tank seat whose key set `key` belongs to (W X A D Ctrl; the cursor keys,
// the keypad's and Enter), or -1 for any other key.
int TankSeatOfKey(PcKey key);
// The key `seat` is driven with for the same action as `key` of either set
// (the keypad's 8 is GREEN's cursor up, the right Ctrl BLUE's left Ctrl).
PcKey SameActionFor(Seat seat, PcKey key);
// The seats held by people at this machine, BLUE first: how many, and which.
int PersonSeats(const SessionSeats& seats, Seat out[TankSeats]);
