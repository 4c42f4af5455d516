/*
 * Compares the key each control bit asks for with the key that control holds, and sends only the
 * differences through HeldKeys to the keyboard.
 */
#include "host/web/web_pads.h"

#include "host/held_keys.h"
#include "host/settings/settings.h"

namespace {

constexpr PcKey F1{0x3B, false}, Esc{0x01, false};

PcKey KeyOf(int index, int control) {
  if (control == WebPadStart) return F1;
  if (control == WebPadBack) return Esc;
  // Pads past the second have no game keys, only Start and Back.
  return index < 2 ? GameKeys[index][control] : PcKey{};
}

}  // namespace

bool SetPadControls(WebPads& pads, HeldKeys& held, KeyboardController& k, int index, uint32_t bits, bool paused,
                    PitTime now) {
  if (index < 0 || index >= WebPads::MaxPads) return false;
  PcKey* holding = pads.Holding[index];
  bool sent = false;
  for (int control = 0; control < WebPadControls; ++control) {
    const PcKey want = (bits >> control) & 1u ? KeyOf(index, control) : PcKey{};
    if (holding[control] == want) continue;
    sent |= LetGo(held, k, holding[control], now);
    holding[control] = PcKey{};
    // While paused, keys are let go but none pressed; a control still down is pressed by the first
    // call after the pause.
    if (want.Make == 0 || paused) continue;
    holding[control] = want;
    sent |= Hold(held, k, want, now);
  }
  return sent;
}

// Only forgets the keys; it sends no releases.
void LetGoOfPads(WebPads& pads) {
  for (auto& pad : pads.Holding)
    for (PcKey& key : pad) key = PcKey{};
}
