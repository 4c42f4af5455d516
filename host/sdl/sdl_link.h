#pragma once
#include <string_view>

#include "host/script.h"
#include "host/sdl/held_keys.h"
#include "host/sdl/presenter.h"
#include "host/sdl/real_clock.h"
#include "host/sdl/window.h"
#include "platform/pc.h"

// The PC's link to a real window: real time, sleeping in the event wait, keys
// from the keyboard, the picture on screen.
struct SdlAudio;

struct SdlHost : HostLink {
  RealClock Clock;
  SdlWindow Window;
  Presenter Screen;
  HeldKeys Keys;
  bool EnterSwallowed = false;  // the Enter of Alt+Enter went to the host, so its release does too
  ScriptPlayer Player;
  bool QuitWhenScriptEnds = false;
  PitTime LastPoll = 0;
  bool PolledOnce = false;
  SdlAudio* Audio = nullptr;  // the sound card, when one is open

  PitTime Now() override { return PitSinceStart(Clock); }
  void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) override;
  void PollInput(Pc& pc) override;
  void WriteError(std::string_view utf8) override;
};

// The picture as it should look now, on screen if it changed.
void PresentNow(SdlHost& host, const Pc& pc);
// Takes every event that is already there; true when one of them was input for the program.
bool TakePendingEvents(SdlHost& host, Pc& pc);
