/*
 * Translates a key press into a replay control, has PressReplayKey apply it, and then copies the
 * resulting pause state or speed to the real clock.
 */
#include "frontends/sdl/replay_keys.h"

#include "frontends/sdl/real_clock.h"

namespace {

// The window's key for a replay control; false for any other key.
bool ReplayKeyOf(SDL_Keycode k, ReplayKey& key) {
  switch (k) {
    case SDLK_ESCAPE: key = ReplayKey::End; return true;
    case SDLK_SPACE: key = ReplayKey::Pause; return true;
    case SDLK_PLUS:
    // SDL reports the unshifted key, so plus on a US layout arrives as equals.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: key = ReplayKey::Faster; return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: key = ReplayKey::Slower; return true;
    case SDLK_LEFT: key = ReplayKey::Back; return true;
    case SDLK_RIGHT: key = ReplayKey::Forward; return true;
    case SDLK_HOME: key = ReplayKey::Start; return true;
    default: return false;
  }
}

}  // namespace

ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, PitTime now,
                                const SDL_KeyboardEvent& key) {
  // A placeholder: ReplayKeyOf leaves it alone for other keys, and the next line then returns
  // before it is used.
  ReplayKey k = ReplayKey::End;
  if (key.type != SDL_KEYDOWN || !ReplayKeyOf(key.keysym.sym, k)) return ReplayKeyEffect::None;
  const ReplayKeyEffect effect = PressReplayKey(c, pc, now, k, key.repeat != 0);
  // Read after PressReplayKey, so the clock gets the new state.
  if (effect == ReplayKeyEffect::Pause) PauseClock(clock, c.Paused);
  if (effect == ReplayKeyEffect::Speed) SetClockSpeed(clock, c.Quarters);
  return effect;
}
