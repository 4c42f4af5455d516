#include "host/net/seat_keys.h"

namespace {

enum Role { Up, Down, Left, Right, Fire, Roles, NoRole = Roles };

struct Code {
  uint8_t Make;
  bool Extended;
};

// The keys each tank reads, in role order.
constexpr Code BlueCodes[Roles] = {{0x11, false}, {0x2D, false}, {0x1E, false}, {0x20, false}, {0x1D, false}};
constexpr Code GreenCodes[Roles] = {{0x48, true}, {0x50, true}, {0x4B, true}, {0x4D, true}, {0x1C, false}};

// W X A D and either Ctrl; the cursor keys or the keypad's, and either Enter.
Role RoleOf(const KeyEvent& k) {
  switch (k.Make) {
    case 0x11: return k.Extended ? NoRole : Up;
    case 0x2D: return k.Extended ? NoRole : Down;
    case 0x1E: return k.Extended ? NoRole : Left;
    case 0x20: return k.Extended ? NoRole : Right;
    case 0x1D: return Fire;
    case 0x48: return Up;
    case 0x50: return Down;
    case 0x4B: return Left;
    case 0x4D: return Right;
    case 0x1C: return Fire;
    default: return NoRole;
  }
}

}  // namespace

KeyEvent ForSeat(Seat seat, KeyEvent local) {
  const Role role = RoleOf(local);
  if (role == NoRole) return local;
  const Code c = (seat == Seat::Blue ? BlueCodes : GreenCodes)[role];
  return KeyEvent{c.Make, c.Extended, local.Down};
}
