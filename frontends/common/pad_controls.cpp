/*
 * Turns a pad reading into control bits, and the bits into keys held through the input route.
 * HoldPadControls compares each control's key with the one in PadHold and sends only the
 * differences, so PadHold must outlive the calls.
 */
#include "frontends/common/pad_controls.h"

#include <cstdlib>

#include "session/input_route.h"
#include "session/runner.h"

namespace {

constexpr PcKey F1{0x3B, false}, Esc{0x01, false};

}  // namespace

void StickDirections(int x, int y, bool out[4]) {
  const int64_t ax = std::llabs(x), ay = std::llabs(y);
  // Inside the dead zone out is not written, so the caller must clear it first.
  if (ax * ax + ay * ay < int64_t(StickDeadZone) * StickDeadZone) return;
  // Eight sectors of 45 degrees: an axis counts where it is more than tan 22.5 degrees of the other.
  if (ax * 1000 > ay * 414) out[x < 0 ? PadLeft : PadRight] = true;
  // At x 10000, y 5000 both tests pass, giving right and down; at y 4000 this one fails (4,000,000
  // against 4,140,000), leaving right alone.
  if (ay * 1000 > ax * 414) out[y < 0 ? PadUp : PadDown] = true;
}

uint32_t PadControlBits(const PadReading& reading) {
  bool stick[4] = {};
  StickDirections(reading.StickX, reading.StickY, stick);
  uint32_t bits = reading.Buttons & ((1u << PadControls) - 1);
  for (int i = PadUp; i <= PadRight; ++i)
    if (stick[i]) bits |= 1u << i;
  if (reading.Trigger > TriggerThreshold) bits |= 1u << PadFire;
  return bits;
}

PcKey PadControlKey(int side, int control) {
  if (control == PadStart) return F1;
  if (control == PadBack) return Esc;
  if (side < 0 || control < PadUp || control > PadFire) return PcKey{};
  return KeyOf(Seat(side), Action(control));
}

bool HoldPadControls(PadHold& hold, HostRunner& runner, Pc& pc, int side, uint32_t bits, bool paused) {
  bool sent = false;
  for (int control = 0; control < PadControls; ++control) {
    PcKey& held = hold.Keys[control];
    const PcKey want = (bits >> control) & 1u ? PadControlKey(side, control) : PcKey{};
    if (held == want) continue;
    sent |= RouteLetGo(runner, pc, held);
    held = PcKey{};
    // While paused the slot stays empty, so a control still down is tried again at the next call.
    const PcKey key = paused ? PcKey{} : RoutedKey(runner, KeySource::Pad, want);
    if (key.Make == 0) continue;
    held = key;
    sent |= RouteHold(runner, pc, key);
  }
  return sent;
}

bool LetGoOfPadHold(PadHold& hold, HostRunner& runner, Pc& pc) {
  bool sent = false;
  for (PcKey& key : hold.Keys) {
    sent |= RouteLetGo(runner, pc, key);
    key = PcKey{};
  }
  return sent;
}

void ForgetPadHold(PadHold& hold) { hold = PadHold{}; }
