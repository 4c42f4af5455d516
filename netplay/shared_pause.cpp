/*
 * Lets two machines agree on one pause: a key press turns it over under the next number, and the
 * other side takes it from a packet if it wins.
 */
#include "netplay/shared_pause.h"

bool TakePause(SharedPause& pause, bool on, Seat by, uint32_t number, uint32_t at) {
  // The signed difference keeps the order when the number wraps: 0 is newer than 0xFFFFFFFF by 1.
  const bool newer = int32_t(number - pause.Number) > 0 || (number == pause.Number && by == Seat::Blue);
  // A repeated packet changes nothing.
  if (!newer || (on == pause.On && by == pause.By && number == pause.Number)) return false;
  pause = SharedPause{on, by, number, on ? at : pause.At};
  return true;
}

void TogglePause(SharedPause& pause, Seat me, uint32_t at) {
  const bool on = !pause.On;
  pause = SharedPause{on, me, pause.Number + 1, on ? at : pause.At};
}

Packet PausePacket(const SharedPause& pause) {
  Packet p;
  p.Type = PacketType::Pause;
  p.Paused = pause.On;
  p.By = uint8_t(pause.By);
  p.Tick = pause.Number;
  p.At = pause.At;
  return p;
}

bool TakePausePacket(SharedPause& pause, const Packet& p) { return TakePause(pause, p.Paused, Seat(p.By), p.Tick, p.At); }
