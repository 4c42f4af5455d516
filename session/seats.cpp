/*
 * Finds the tank and the action a key stands for through TankActionOf, so that SameActionFor can
 * carry the action to another seat's key.
 */
#include "session/seats.h"

int TankSeatOfKey(PcKey key) {
  Seat seat{};
  Action action{};
  return TankActionOf(key, seat, action) ? int(seat) : -1;
}

PcKey SameActionFor(Seat seat, PcKey key) {
  Seat from{};
  Action action{};
  return TankActionOf(key, from, action) ? KeyOf(seat, action) : key;
}

int PersonSeats(const SessionSeats& seats, Seat out[TankSeats]) {
  int n = 0;
  for (int seat = 0; seat < TankSeats; ++seat)
    if (seats.Tank[seat] == SeatHolder::Person) out[n++] = Seat(seat);
  return n;
}
