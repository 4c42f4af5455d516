/*
 * Lets the keyboard steer a replay: key presses end it, jump, pause it or change its speed, and
 * the returned effect tells the caller which. Pause and speed act on the real clock at once, while
 * a jump goes to the seeker, and ReplayRunsAhead then reports whether its target time is still
 * ahead.
 */
#include "host/sdl/replay_controls.h"

#include <algorithm>

#include "host/replay/replay_seek.h"
#include "host/sdl/real_clock.h"
#include "platform/pc.h"

namespace {

bool Faster(SDL_Keycode k) { return k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS; }
bool Slower(SDL_Keycode k) { return k == SDLK_MINUS || k == SDLK_KP_MINUS; }

// Left, Right and Home: where to jump to, or false for another key.
bool JumpTarget(SDL_Keycode k, PitTime now, PitTime& at) {
  // Times are unsigned, so a jump back from less than ReplayJump stops at 0 instead of wrapping.
  if (k == SDLK_LEFT) at = now > ReplayJump ? now - ReplayJump : 0;
  else if (k == SDLK_RIGHT) at = now + ReplayJump;
  else if (k == SDLK_HOME) at = 0;
  else return false;
  return true;
}

}  // namespace

bool ReplayRunsAhead(const ReplayControls* c, RealClock& clock, PitTime now) {
  if (c == nullptr || c->Seeker == nullptr || c->Seeker->FastUntil == 0) return false;
  if (now < c->Seeker->FastUntil) return true;
  c->Seeker->FastUntil = 0;
  // The clock is set to the time reached, so pacing goes on from here rather than from where it
  // stood during the fast run.
  SetPacedNow(clock, now);
  return false;
}

ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, PitTime now,
                                const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) return ReplayKeyEffect::None;
  const SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_ESCAPE) {
    if (pc.QuitRequested) return ReplayKeyEffect::None;
    pc.QuitRequested = true;
    return ReplayKeyEffect::Quit;
  }
  PitTime at = 0;
  // Tested before the repeat check, so a held arrow key keeps jumping while a held Space or speed
  // key acts once.
  if (c.Seeker != nullptr && JumpTarget(k, now, at)) {
    SeekReplay(*c.Seeker, at);
    return ReplayKeyEffect::Jump;
  }
  if (key.repeat) return ReplayKeyEffect::None;
  if (k == SDLK_SPACE) {
    c.Paused = !c.Paused;
    PauseClock(clock, c.Paused);
    return ReplayKeyEffect::Pause;
  }
  if (!Faster(k) && !Slower(k)) return ReplayKeyEffect::None;
  // The clamp also keeps halving from reaching 0, which doubling could not leave: 1 / 2 gives 0
  // and becomes 1, while 64 * 2 becomes 64.
  c.Quarters = std::clamp(Faster(k) ? c.Quarters * 2 : c.Quarters / 2, SlowestQuarters, FastestQuarters);
  SetClockSpeed(clock, c.Quarters);
  return ReplayKeyEffect::Speed;
}

std::string SpeedName(uint32_t quarters) {
  if (quarters >= 4) return std::to_string(quarters / 4) + "x";
  // Below normal speed the name is a fraction: 1 quarter gives 1/4x, 2 give 1/2x.
  return "1/" + std::to_string(4 / std::max<uint32_t>(quarters, 1)) + "x";
}
