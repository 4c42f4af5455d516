/*
 * Turns a viewer's key press into a change of the replay: a quit request on the PC, a seek, or a
 * new pause or speed in ReplayControls. The returned effect tells the host what to follow up.
 */
#include "session/replay/replay_controls.h"

#include <algorithm>

#include "session/replay/replay_seek.h"
#include "platform/pc.h"

namespace {

// Left, Right and Home: where to jump to, or false for another key.
bool JumpTarget(ReplayKey k, PitTime now, PitTime& at) {
  // Stops at 0, since going back 10 s from 4 s would pass the start.
  if (k == ReplayKey::Back) at = now > ReplayJump ? now - ReplayJump : 0;
  else if (k == ReplayKey::Forward) at = now + ReplayJump;
  else if (k == ReplayKey::Start) at = 0;
  else return false;
  return true;
}

}  // namespace

ReplayKeyEffect PressReplayKey(ReplayControls& c, Pc& pc, PitTime now, ReplayKey key, bool repeat) {
  if (key == ReplayKey::End) {
    if (pc.QuitRequested) return ReplayKeyEffect::None;
    pc.QuitRequested = true;
    return ReplayKeyEffect::Quit;
  }
  PitTime at = 0;
  if (JumpTarget(key, now, at)) {
    if (c.Seeker == nullptr) return ReplayKeyEffect::None;
    SeekReplay(*c.Seeker, at);
    return ReplayKeyEffect::Jump;
  }
  // Tested only after End and the jumps, which a held key may repeat.
  if (repeat) return ReplayKeyEffect::None;
  if (key == ReplayKey::Pause) {
    c.Paused = !c.Paused;
    return ReplayKeyEffect::Pause;
  }
  if (key != ReplayKey::Faster && key != ReplayKey::Slower) return ReplayKeyEffect::None;
  // From 1 quarter, halving gives 0 and the clamp restores 1; from 64, doubling gives 128 and it
  // restores 64.
  c.Quarters = std::clamp(key == ReplayKey::Faster ? c.Quarters * 2 : c.Quarters / 2, SlowestQuarters, FastestQuarters);
  return ReplayKeyEffect::Speed;
}

std::string SpeedName(uint32_t quarters) {
  if (quarters >= 4) return std::to_string(quarters / 4) + "x";
  return "1/" + std::to_string(4 / std::max<uint32_t>(quarters, 1)) + "x";
}
