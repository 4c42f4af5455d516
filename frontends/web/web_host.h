#pragma once
#include <string>
#include <string_view>

#include "session/pacing.h"
#include "session/replay/replay_controls.h"
#include "session/runner.h"
#include "session/held_keys.h"
#include "frontends/web/web_audio.h"
#include "frontends/web/web_clock.h"
#include "frontends/web/web_pads.h"
#include "frontends/web/web_screen.h"
#include "frontends/web/web_touch.h"

// The runner in a web page: emulated time paced to the page's clock (the
// shared pacing step, whose sleeps hand the program's waits to the browser's
// event loop through Asyncify), keys from the page, the picture on its canvas.
struct WebHost : HostRunner {
  WebClock Real;
  WebScreen Screen;
  WebAudio Audio;
  WebPads Pads;
  WebTouch Touch;
  bool Replaying = false;   // the keys drive the replay (Replay), not the PC
  ReplayControls Replay;
  PaceState Pacer;
  bool PauseOnBlur = true;  // pauseonblur=: a hidden page or one without the focus stands still
  bool PausedByBlur = false;
  // Emulated time let go because the page fell behind the real clock (and, in
  // network play, held back for the other machine): none while every tick is kept.
  PitTime LetGo = 0;
  std::string Errors;     // every error line so far (capped), for the page at the end
  std::string ErrorLine;  // the line being written, until its newline

  void Pace(Pc& pc, PitTime until) override;
  void BeforeStart(Pc& pc) override;
  void WriteError(std::string_view utf8) override;
};

// The error line not yet ended by a newline, to the console and the page's list.
void FlushErrorLine(WebHost& host);

// Paused by a replay's Space or by the page losing the focus.
bool IsPaused(const WebHost& host);
// The picture as it should look now, on the canvas if it changed.
void ShowNow(WebHost& host, const Pc& pc);
// Tells the page which key positions are the PC's (and which of them drive a tank), so it
// keeps them from the browser, and which bit each pad control has in its pad events.
void OfferKeys();
// Takes every event the page has queued, as input at emulated time `at`;
// true when one of them was input for the program.
bool TakePageEvents(WebHost& host, Pc& pc, PitTime at);
