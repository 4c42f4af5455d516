// A person at the window, for the window host's tests. The host is opened as a
// session opens it (window, settings, key bindings, pads, rumble, seats), on
// SDL's dummy video driver and a real clock counted by hand, so no test reads
// the real time. What the person does goes into SDL's own event queue: keys,
// the window's focus and size, virtual pads. What they see is read where they
// see it: the window's title, the box over the picture, the window's pixels,
// the key bytes that reach the PC (a session watcher, with their emulated
// times) and what the other machine of a session is told (its gate).
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/rumble.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"
#include "game/state/program.h"
#include "game/state/round_state.h"
#include "netplay/packet.h"
#include "session/peer_gate.h"
#include "session/replay/replay_controls.h"

namespace window_user {

using Bytes = std::vector<uint8_t>;

// The key bytes the PC's keyboard controller takes, each with its emulated time.
struct KeyLog : SessionWatcher {
  Bytes Seen;
  std::vector<PitTime> At;
  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner& runner, uint8_t b) override {
    Seen.push_back(b);
    At.push_back(runner.Clock);
  }
  void Clear() {
    Seen.clear();
    At.clear();
  }
};

// How the session around the window is made.
struct WindowSession {
  HostSettings Settings;
  SessionSeats Seats;
  PeerGate* Gate = nullptr;          // a network session's
  ReplayControls* Replay = nullptr;  // a replay plays: the keyboard controls it
  PcConfig Machine;
};

struct WindowUser {
  std::atomic<uint64_t> RealTime{0};  // PIT units since the window opened
  std::unique_ptr<SdlHost> Host = std::make_unique<SdlHost>();
  std::unique_ptr<Pc> Machine;
  std::unique_ptr<Program> Game;
  std::unique_ptr<RumbleWatcher> Rumble;
  RoundState Round;
  KeyLog Log;

  explicit WindowUser(const WindowSession& session = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, which SDL otherwise wants for pad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    HostOptions options;
    options.Scale = 1;
    EXPECT_TRUE(OpenWindow(Host->Window, options, PictureSizeOf(session.Machine.Adapter)));
    Host->Screen.Renderer = Host->Window.Renderer;
    Host->Settings = session.Settings;
    BuildKeyRemap(Host->Remap, session.Settings);
    OpenGamepads(Host->Pads);
    Rumble = std::make_unique<RumbleWatcher>(Host->Pads);
    if (session.Settings.Rumble) AddWatcher(*Host, *Rumble);
    Host->Route.Seats = session.Seats;
    Host->Route.Gate = session.Gate;
    if (session.Gate) session.Gate->Attach(*Host);
    Host->Replay = session.Replay;
    Host->QuitWhenScriptEnds = false;  // no script
    StartClockOn(Host->Real, RealTime, PitHz);
    Machine = std::make_unique<Pc>(*Host, session.Machine);
    Game = std::make_unique<Program>(*Machine);
    // As while the program runs (RunSession).
    Machine->Keyboard.Watch = Host.get();
    Host->Game = Game.get();
    AddWatcher(*Host, Log);
    Take(0);  // pads already there
  }
  ~WindowUser() {
    Machine.reset();
    CloseGamepads(Host->Pads);
    ClosePresenter(Host->Screen);
    CloseWindow(Host->Window);
    SDL_Quit();
  }

  // What the person does.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void Key(SDL_Scancode s, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = SDL_GetWindowID(Host->Window.Window);
    e.key.keysym.scancode = s;
    e.key.keysym.sym = SDL_GetKeyFromScancode(s);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    Push(e);
  }
  // A key by what it types, as a replay's + and - are read.
  void KeySym(SDL_Keycode k) {
    SDL_Event e{};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    Push(e);
  }
  void WindowEvent(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Host->Window.Window);
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
  }
  // Real time goes on by this much.
  void Pass(PitTime span) { RealTime += span; }

  // The program's side: what the window has taken, as input at emulated time
  // `at`; the bytes that reached the PC.
  Bytes Take(PitTime at) {
    Log.Clear();
    TakePendingEvents(*Host, *Machine, at);
    return Log.Seen;
  }
  // The program waits until emulated time `until`, at the real time it is now
  // (the window's pacing step: the picture shown, the events taken, the keys
  // due). The real clock stands still meanwhile, so the wait must end without
  // sleeping: the window's paced clock has reached `until` (checked, so that
  // a fault fails here rather than hangs), or `inputQueued`: something queued
  // ends it.
  Bytes Wait(PitTime until, bool inputQueued = false) {
    Log.Clear();
    if (!inputQueued && PacedNow(Host->Real) < until) {
      ADD_FAILURE() << "the window would sleep: its clock is at " << PacedNow(Host->Real) << ", not " << until;
      return Log.Seen;
    }
    Host->Pace(*Machine, until);
    return Log.Seen;
  }
  // The program ends a frame: the runner's wait as it begins (the watchers, the rumble).
  void FrameEnds() { Host->ReleaseTimeSlice(*Machine, Host->Clock); }
  void StartMatch() {
    Game->ActiveRound = &Round;
    Game->Phase = ProgramPhase::RoundFrame;
  }

  // What the person sees.
  std::string Title() const { return SDL_GetWindowTitle(Host->Window.Window); }
  std::string Overlay() const { return std::string(OverlayShown(*Host)); }
  // What the box says once real time has gone on by `span` (the window looks at its notes again).
  std::string OverlayAfter(PitTime span) {
    Pass(span);
    RefreshNotes(*Host);
    return Overlay();
  }
  bool Fullscreen() const { return (SDL_GetWindowFlags(Host->Window.Window) & SDL_WINDOW_FULLSCREEN) != 0; }
  bool HasSurface() const { return Host->Window.Renderer == nullptr; }
  // The window's own pixels, as the dummy driver keeps them.
  std::vector<uint32_t> Pixels() const {
    SDL_Surface* s = SDL_GetWindowSurface(Host->Window.Window);
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      out.insert(out.end(), row, row + s->w);
    }
    return out;
  }
  size_t PixelsOf(uint32_t colour) const {
    size_t n = 0;
    for (const uint32_t p : Pixels()) n += (p & 0xFFFFFF) == colour;
    return n;
  }
};

// A pad that SDL takes for a real one: attached, its buttons and axes set by hand, its rumbles counted.
struct VirtualPad {
  int Index = -1;
  int Rumbles = 0;
  SDL_Joystick* Joystick = nullptr;
  explicit VirtualPad(const char* name = "Test Pad") {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16, Uint16) {
      ++static_cast<VirtualPad*>(self)->Rumbles;
      return 0;
    };
    Index = SDL_JoystickAttachVirtualEx(&desc);
    Joystick = SDL_JoystickOpen(Index);  // to set its state
  }
  ~VirtualPad() { Detach(); }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(Joystick, b, down); }
  void Axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(Joystick, a, int16_t(v)); }
  void Detach() {
    if (!Joystick) return;
    SDL_JoystickClose(Joystick);
    SDL_JoystickDetachVirtual(Index);
    Joystick = nullptr;
  }
};

// The other machine of a network session, as far as the window tells it
// anything: the keys it is told of, each with its emulated time.
struct GateLog : PeerGate {
  std::vector<KeyEvent> Keys;
  std::vector<PitTime> At;
  PitTime KnownUntil = 0;  // a spectator's streams reach this far
  void Attach(HostRunner&) override {}
  void LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) override {
    Keys.push_back(KeyEvent{make, extended, down});
    At.push_back(runner.Clock);
  }
  bool MayReach(HostRunner&, Pc&, PitTime, int) override { return true; }
  const char* Title() const override { return "DREDMOLE"; }
  bool FarBehind(PitTime clock) const override { return clock + PitFromMilliseconds(500) < KnownUntil; }
};

}  // namespace window_user
