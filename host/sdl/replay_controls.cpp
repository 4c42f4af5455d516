#include "host/sdl/replay_controls.h"

#include <algorithm>

#include "host/sdl/real_clock.h"
#include "platform/pc.h"

namespace {

bool Faster(SDL_Keycode k) { return k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS; }
bool Slower(SDL_Keycode k) { return k == SDLK_MINUS || k == SDLK_KP_MINUS; }

}  // namespace

bool HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) return false;
  const SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_ESCAPE) {
    if (pc.QuitRequested) return false;
    pc.QuitRequested = true;
    return true;
  }
  if (key.repeat) return false;
  if (k == SDLK_SPACE) {
    c.Paused = !c.Paused;
    PauseClock(clock, c.Paused);
  } else if (Faster(k) || Slower(k)) {
    c.Quarters = std::clamp(Faster(k) ? c.Quarters * 2 : c.Quarters / 2, SlowestQuarters, FastestQuarters);
    SetClockSpeed(clock, c.Quarters);
  }
  return false;
}
