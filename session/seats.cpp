#include "session/seats.h"

#include "game/state/keyboard_state.h"

namespace {

// The actions of a tank, in the order the key bindings are read here.
enum Action { Up, Down, Left, Right, Fire, Actions };

uint8_t CodeOf(int seat, int action) {
  const uint16_t codes[Actions] = {KeyBindings.Up[seat], KeyBindings.Down[seat], KeyBindings.Left[seat],
                                   KeyBindings.Right[seat], KeyBindings.Fire[seat]};
  return uint8_t(codes[action]);
}

// The match's key table reads make codes; E0 only tells the cursor keys from
// the keypad's (both GREEN's) and the right Ctrl and Enter from the left ones.
int ActionOf(PcKey key, int seat) {
  for (int a = 0; a < Actions; ++a)
    if (CodeOf(seat, a) == key.Make) {
      // W X A D have no grey twins: after E0 they are no key of a tank.
      const bool real = seat == int(Seat::Green) || a == Fire || !key.Extended;
      return real ? a : -1;
    }
  return -1;
}

}  // namespace

int TankSeatOfKey(PcKey key) {
  for (int seat = 0; seat < TankSeats; ++seat)
    if (ActionOf(key, seat) >= 0) return seat;
  return -1;
}

PcKey SameActionFor(Seat seat, PcKey key) {
  const int from = TankSeatOfKey(key);
  if (from < 0) return key;
  const int action = ActionOf(key, from);
  // GREEN's directions are the grey cursor keys, sent after E0.
  return PcKey{CodeOf(int(seat), action), seat == Seat::Green && action != Fire};
}

int PersonSeats(const SessionSeats& seats, Seat out[TankSeats]) {
  int n = 0;
  for (int seat = 0; seat < TankSeats; ++seat)
    if (seats.Tank[seat] == SeatHolder::Person) out[n++] = Seat(seat);
  return n;
}
