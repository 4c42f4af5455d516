/*
 * Turns presses and releases by several holders into make and break codes for the keyboard
 * controller. Hold marks a slot down and counts the holder; LetGo drops a holder, and for the last
 * one sends the break or, for a tap, leaves it waiting. The host must then ask NextWaitingBreak
 * and call SendWaitingBreaks, or the key stays down.
 */
#include "session/held_keys.h"

#include "session/runner.h"

namespace {

bool Send(KeyboardController& k, PcKey key, bool down) { return QueueKey(k, key.Make, key.Extended, down); }

// The slot is cleared before the send, so the key counts as up here whatever the controller
// answers.
bool Break(HeldKeys& held, KeyboardController& k, int slot) {
  held.Down[slot] = held.BreakWaits[slot] = held.NoRepeat[slot] = false;
  held.Holders[slot] = 0;
  return Send(k, KeyOfSlot(slot), false);
}

}  // namespace

bool Hold(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now) {
  if (key.Make == 0) return false;
  const int slot = SlotOf(key);
  // A tap whose break still waits is pressed again: the key simply stays down.
  if (held.BreakWaits[slot]) held.BreakWaits[slot] = false;
  if (held.Holders[slot] < 255) ++held.Holders[slot];
  if (!Send(k, key, true)) return false;
  // Dated from the first make: a second holder, or a new press while a break waited, does not
  // restart TapHold.
  if (!held.Down[slot]) held.MadeAt[slot] = now;
  held.Down[slot] = true;
  held.NoRepeat[slot] = false;
  return true;
}

bool Repeat(HeldKeys& held, KeyboardController& k, PcKey key) {
  if (key.Make == 0) return false;
  const int slot = SlotOf(key);
  if (!held.Down[slot] || held.BreakWaits[slot] || held.NoRepeat[slot]) return false;
  return Send(k, key, true);
}

bool LetGo(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now) {
  if (key.Make == 0) return false;
  const int slot = SlotOf(key);
  if (!held.Down[slot] || held.BreakWaits[slot]) return false;
  if (held.Holders[slot] > 1) {
    --held.Holders[slot];
    return false;
  }
  // Let go exactly at MadeAt + TapHold, the break goes out at once; one unit earlier it waits.
  // Holders drops to 0 so that a new press counts from 1.
  if (now < held.MadeAt[slot] + TapHold) {
    held.Holders[slot] = 0;
    held.BreakWaits[slot] = true;
    return false;
  }
  return Break(held, k, slot);
}

bool ReleaseAll(HeldKeys& held, KeyboardController& k) {
  bool sent = false;
  for (int slot = 0; slot < PcKeySlots; ++slot)
    if (held.Down[slot]) sent |= Break(held, k, slot);
  return sent;
}

bool IsDown(const HeldKeys& held, PcKey key) { return key.Make != 0 && held.Down[SlotOf(key)]; }

bool PressOnce(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now) {
  // Only the make code goes out again and Holders stays as it is, so one release is enough. A key
  // whose break waits goes through Hold instead, which cancels that break.
  if (IsDown(held, key) && !held.BreakWaits[SlotOf(key)]) return Send(k, key, true);
  return Hold(held, k, key, now);
}

bool ReleaseOnce(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now) {
  if (!IsDown(held, key)) return key.Make != 0 && Send(k, key, false);
  return LetGo(held, k, key, now);
}

PitTime NextWaitingBreak(const HeldKeys& held) {
  PitTime next = PitNever;
  for (int slot = 0; slot < PcKeySlots; ++slot)
    if (held.BreakWaits[slot] && held.MadeAt[slot] + TapHold < next) next = held.MadeAt[slot] + TapHold;
  return next;
}

bool SendWaitingBreaks(HeldKeys& held, KeyboardController& k, PitTime now) {
  bool sent = false;
  for (int slot = 0; slot < PcKeySlots; ++slot)
    if (held.BreakWaits[slot] && held.MadeAt[slot] + TapHold <= now) sent |= Break(held, k, slot);
  return sent;
}

void StopRepeats(HeldKeys& held) {
  // Slots that are up get false; Hold clears the mark at the next press.
  for (int slot = 0; slot < PcKeySlots; ++slot) held.NoRepeat[slot] = held.Down[slot];
}

bool TakeWaitingBreaks(HostRunner& runner, HeldKeys& held, KeyboardController& k, PitTime due, PitTime at) {
  const PitTime next = NextWaitingBreak(held);
  // The break must have been reached by both times, or no host input is taken at all.
  if (next > due || next > at) return false;
  TakeHostInput(runner, at);
  return SendWaitingBreaks(held, k, at);
}
