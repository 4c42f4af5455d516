#pragma once
#include <SDL_scancode.h>

#include <string>
#include <string_view>

#include "session/pacing.h"
#include "session/runner.h"
#include "frontends/sdl/gamepad.h"
#include "session/held_keys.h"
#include "frontends/sdl/key_remap.h"
#include "frontends/sdl/net_notice.h"
#include "frontends/sdl/title_bar.h"
#include "session/settings/settings.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sdl/real_clock.h"
#include "frontends/sdl/window.h"

struct LaunchState;
struct SdlAudio;
struct PeerGate;
struct ReplayControls;

// The runner in a real window: emulated time paced to the real clock (the
// shared pacing step, with SDL's event wait as its sleep), keys from the
// keyboard, the picture on screen.
struct SdlHost : HostRunner {
  RealClock Real;
  SdlWindow Window;
  Presenter Screen;
  bool EnterSwallowed = false;  // the Enter of Alt+Enter went to the host, so its release does too
  SdlAudio* Audio = nullptr;    // the sound card, when one is open
  NoticeOverlay Notice;         // network play: the session's words over the picture
  HostSettings Settings;
  KeyRemap Remap;
  PcKey KeyboardHolds[SDL_NUM_SCANCODES] = {};  // what each physical key holds down
  TitleBar Title;
  Gamepads Pads;
  bool PausedByKey = false, PausedByFocus = false, PausedByMenu = false;
  bool WindowClosed = false;  // the player closed the window (or the desktop asked it to)
  LaunchState* Launch = nullptr;  // the launcher and what the window keeps between sessions
  bool MatchEndSeen = false;  // the match-end map is up (or about to be)
  int Volume = 40;
  std::string Errors;  // what went to stderr, for a message box at a fatal start
  ReplayControls* Replay = nullptr;  // playing a replay: the keyboard controls it, not the PC
  PaceState Pacer;

  void Pace(Pc& pc, PitTime until) override;
  void BeforeStart(Pc& pc) override;
  void WriteError(std::string_view utf8) override;
  void ShowNotice(std::string_view text) override;
};

// The picture as it should look now, on screen if it changed.
void PresentNow(SdlHost& host, const Pc& pc);
// The title and the box over the picture as the pause and the notes say now.
void RefreshNotes(SdlHost& host);
// What the box over the picture says now (empty: no box), as the person at the window reads it.
std::string_view OverlayShown(const SdlHost& host);
// Takes every event that is already there, as input at emulated time `at`;
// true when one of them was input for the program.
bool TakePendingEvents(SdlHost& host, Pc& pc, PitTime at);
