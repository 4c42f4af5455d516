#include "host/sdl/replay_controls.h"

#include <algorithm>

#include "host/sdl/real_clock.h"
#include "platform/pc.h"

namespace {

bool Faster(SDL_Keycode k) { return k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS; }
bool Slower(SDL_Keycode k) { return k == SDLK_MINUS || k == SDLK_KP_MINUS; }

}  // namespace

ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) return ReplayKeyEffect::None;
  const SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_ESCAPE) {
    if (pc.QuitRequested) return ReplayKeyEffect::None;
    pc.QuitRequested = true;
    return ReplayKeyEffect::Quit;
  }
  if (key.repeat) return ReplayKeyEffect::None;
  if (k == SDLK_SPACE) {
    c.Paused = !c.Paused;
    PauseClock(clock, c.Paused);
    return ReplayKeyEffect::Pause;
  }
  if (!Faster(k) && !Slower(k)) return ReplayKeyEffect::None;
  c.Quarters = std::clamp(Faster(k) ? c.Quarters * 2 : c.Quarters / 2, SlowestQuarters, FastestQuarters);
  SetClockSpeed(clock, c.Quarters);
  return ReplayKeyEffect::Speed;
}

std::string SpeedName(uint32_t quarters) {
  if (quarters >= 4) return std::to_string(quarters / 4) + "x";
  return "1/" + std::to_string(4 / std::max<uint32_t>(quarters, 1)) + "x";
}
