#pragma once
#include "host/net/packet.h"

// Which tank a machine's player drives: the host BLUE, the joiner GREEN.
enum class Seat : uint8_t { Blue, Green };

// The key as the shared session should see it: either key set of the local
// keyboard drives this seat's own tank; every other key (menu, pages, the
// key waits) passes unchanged.
KeyEvent ForSeat(Seat seat, KeyEvent local);
