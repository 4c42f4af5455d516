// The window host's comforts through its real event path, on SDL's dummy video
// driver and virtual joysticks: key bindings, taps, pause, screenshots, pads,
// rumble, the match-end map's repeats. No real time: the paced clock is set by hand.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "netplay/packet.h"
#include "session/peer_gate.h"
#include "session/replay/replay_seek.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/key_input.h"
#include "frontends/sdl/overlay.h"
#include "frontends/sdl/pause.h"
#include "frontends/sdl/replay_keys.h"
#include "frontends/sdl/rumble.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"
#include "session/output/snapshot.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ByteLog : SessionWatcher {
  Bytes Seen;
  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner&, uint8_t b) override { Seen.push_back(b); }
};

struct WindowHost {
  std::unique_ptr<SdlHost> Host = std::make_unique<SdlHost>();
  std::unique_ptr<Pc> Machine;
  std::unique_ptr<Program> Game;
  RoundState Round;
  ByteLog Log;

  explicit WindowHost(const HostSettings& settings = {}, const SessionSeats& seats = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, which SDL otherwise wants for pad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    HostOptions options;
    options.Scale = 1;
    EXPECT_TRUE(OpenWindow(Host->Window, options, PictureSize{720, 400}));
    Host->Settings = settings;
    Host->Route.Seats = seats;
    BuildKeyRemap(Host->Remap, settings);
    OpenGamepads(Host->Pads);
    StartClock(Host->Real);
    Machine = std::make_unique<Pc>(*Host, PcConfig{});
    Machine->Keyboard.Watch = Host.get();
    Game = std::make_unique<Program>(*Machine);
    Host->Game = Game.get();
    AddWatcher(*Host, Log);
    Take(0);  // pads already there
  }
  ~WindowHost() {
    Machine.reset();
    CloseGamepads(Host->Pads);
    CloseWindow(Host->Window);
    SDL_Quit();
  }
  void Key(SDL_Scancode s, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.keysym.scancode = s;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  // The events so far as input at emulated time `at`; the bytes they sent.
  Bytes Take(PitTime at) {
    Log.Seen.clear();
    TakePendingEvents(*Host, *Machine, at);
    return Log.Seen;
  }
  void StartMatch() {
    Game->ActiveRound = &Round;
    Game->Phase = ProgramPhase::RoundFrame;
  }
};

constexpr PitTime Later = 10 * TapHold;

HostSettings Remapped() {
  HostSettings s;
  s.Keys[int(Seat::Blue)][int(Action::Up)] = PcKey{0x17, false};     // I
  s.Keys[int(Seat::Green)][int(Action::Fire)] = PcKey{0x1D, true};  // RCtrl
  return s;
}

TEST(WindowKeys, BoundKeysSendThePlayersOwnKeys) {
  WindowHost w(Remapped());
  w.Key(SDL_SCANCODE_I, true);
  EXPECT_EQ(w.Take(1), (Bytes{0x11}));
  w.Key(SDL_SCANCODE_I, false);
  EXPECT_EQ(w.Take(Later), (Bytes{0x91}));
  w.Key(SDL_SCANCODE_RCTRL, true);
  EXPECT_EQ(w.Take(Later), (Bytes{0x1C}));
  // In the menu W is still a key; in a match the key moved away sends nothing, nor does Enter.
  w.Key(SDL_SCANCODE_W, true);
  EXPECT_EQ(w.Take(Later), (Bytes{0x11}));
  w.StartMatch();
  w.Key(SDL_SCANCODE_RETURN, true);
  w.Key(SDL_SCANCODE_KP_ENTER, true);
  w.Key(SDL_SCANCODE_UP, true);
  EXPECT_EQ(w.Take(2 * Later), (Bytes{0xE0, 0x48}));
  // A key held across the change lets go of what it pressed.
  w.Key(SDL_SCANCODE_W, false);
  w.Key(SDL_SCANCODE_RCTRL, false);
  EXPECT_EQ(w.Take(2 * Later), (Bytes{0x91, 0x9C}));
}

TEST(WindowKeys, ATapIsHeldUntilTheNextFrameCouldReadIt) {
  WindowHost w;
  w.Key(SDL_SCANCODE_LCTRL, true);
  w.Key(SDL_SCANCODE_LCTRL, false);
  EXPECT_EQ(w.Take(100), (Bytes{0x1D}));
  EXPECT_EQ(NextWaitingBreak(w.Host->Route.Held), 100 + TapHold);
  // A wait that ends before then leaves it held; the first wait past it sends the break.
  SetPacedNow(w.Host->Real, PitNever / 2);
  w.Host->Clock = 200;
  w.Log.Seen.clear();
  w.Host->Pace(*w.Machine, 300);
  EXPECT_TRUE(w.Log.Seen.empty());
  w.Host->Pace(*w.Machine, 100 + 2 * TapHold);
  EXPECT_EQ(w.Log.Seen, (Bytes{0x9D}));
  EXPECT_EQ(w.Host->Clock, 100 + 2 * TapHold);  // stamped inside the wait that took it
  EXPECT_EQ(NextWaitingBreak(w.Host->Route.Held), PitNever);
}

TEST(WindowKeys, KeysHeldIntoTheMatchEndMapDoNotRepeatIntoIt) {
  WindowHost w;
  w.StartMatch();
  w.Key(SDL_SCANCODE_LCTRL, true);
  EXPECT_EQ(w.Take(1), (Bytes{0x1D}));
  w.Round.MatchOver = true;
  w.Game->Phase = ProgramPhase::AfterImage;
  WatchMatchEnd(*w.Host);
  w.Key(SDL_SCANCODE_LCTRL, true, true);
  EXPECT_TRUE(w.Take(Later).empty());
  w.Key(SDL_SCANCODE_SPACE, true);  // pressed after the map came up
  EXPECT_EQ(w.Take(Later), (Bytes{0x39}));
  w.Key(SDL_SCANCODE_LCTRL, false);
  EXPECT_EQ(w.Take(2 * Later), (Bytes{0x9D}));
}

TEST(WindowPause, FreezesTheClockTakesNoNewKeysAndResumes) {
  WindowHost w;
  w.Key(SDL_SCANCODE_W, true);
  EXPECT_EQ(w.Take(1), (Bytes{0x11}));
  w.Key(SDL_SCANCODE_PAUSE, true);
  EXPECT_TRUE(w.Take(2).empty());  // the program never sees Pause
  ASSERT_TRUE(IsPaused(*w.Host));
  EXPECT_STREQ(SDL_GetWindowTitle(w.Host->Window.Window), "DREDMOLE - paused");
  const PitTime frozen = PacedNow(w.Host->Real);
  w.Key(SDL_SCANCODE_D, true);
  EXPECT_TRUE(w.Take(Later).empty());
  EXPECT_EQ(PacedNow(w.Host->Real), frozen);
  w.Key(SDL_SCANCODE_W, false);  // a key let go of while paused is let go of
  EXPECT_EQ(w.Take(Later), (Bytes{0x91}));
  w.Key(SDL_SCANCODE_PAUSE, false);
  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(Later);
  EXPECT_FALSE(IsPaused(*w.Host));
  EXPECT_STREQ(SDL_GetWindowTitle(w.Host->Window.Window), "DREDMOLE");
  EXPECT_GE(PacedNow(w.Host->Real), frozen);
  EXPECT_LT(PacedNow(w.Host->Real), frozen + PitFromMilliseconds(1000));

  // Losing the focus pauses and lets go of the keys; getting it back resumes.
  w.Key(SDL_SCANCODE_A, true);
  EXPECT_EQ(w.Take(Later), (Bytes{0x1E}));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  EXPECT_EQ(w.Take(3 * Later), (Bytes{0x9E}));
  EXPECT_TRUE(IsPaused(*w.Host));
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  w.Take(3 * Later);
  EXPECT_FALSE(IsPaused(*w.Host));
}

TEST(WindowPause, FocusLossNeedNotPause) {
  HostSettings s;
  s.PauseOnFocusLoss = false;
  WindowHost w(s);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  w.Take(1);
  EXPECT_FALSE(IsPaused(*w.Host));
}

// The window's own pixels, as the dummy driver keeps them.
std::vector<uint32_t> WindowPixels(const WindowHost& w) {
  SDL_Surface* s = SDL_GetWindowSurface(w.Host->Window.Window);
  std::vector<uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

void PushKey(SDL_Keycode k) {
  SDL_Event e{};
  e.type = e.key.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  SDL_PushEvent(&e);
}

TEST(WindowOverlay, PauseNotesAndReplaySpeedShowOverThePictureForAMoment) {
  WindowHost w;
  if (w.Host->Window.Renderer) GTEST_SKIP() << "no window surface on this driver";
  std::atomic<uint64_t> counter{0};  // real time in milliseconds, by hand
  w.Host->Real.Counter = &counter;
  w.Host->Real.Frequency = 1000;
  StartClock(w.Host->Real);
  w.Host->Screen.Renderer = nullptr;
  PresentNow(*w.Host, *w.Machine);
  const std::vector<uint32_t> plain = WindowPixels(w);
  const uint32_t* frame = w.Host->Screen.Frame->Pixels;
  const std::vector<uint32_t> emulated(frame, frame + 400 * Picture::MaxWidth);
  const int width = SDL_GetWindowSurface(w.Host->Window.Window)->w;
  const ScaleMap& map = *w.Host->Screen.Placement;
  auto boxCorner = [&] {
    const OutputRect at = OverlayPlace(*w.Host->Screen.Overlay, OutputRect{map.X, map.Y, map.Width, map.Height});
    return WindowPixels(w)[size_t(at.Y * width + at.X)];
  };

  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(1);
  EXPECT_EQ(w.Host->Screen.OverlayText, "paused");
  EXPECT_NE(WindowPixels(w), plain);
  EXPECT_EQ(boxCorner(), 0x909090u);
  // A change under the box redraws those rows, and the box over them.
  const uint16_t cell = w.Machine->Mem.Word(Address::TextScreen);
  w.Machine->Mem.SetWord(Address::TextScreen, 0x0F00 | 'X');
  PresentNow(*w.Host, *w.Machine);
  EXPECT_EQ(boxCorner(), 0x909090u);
  w.Machine->Mem.SetWord(Address::TextScreen, cell);
  w.Key(SDL_SCANCODE_PAUSE, false);
  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(2);
  EXPECT_EQ(w.Host->Screen.OverlayText, "");
  PresentNow(*w.Host, *w.Machine);
  EXPECT_EQ(WindowPixels(w), plain);
  EXPECT_TRUE(std::equal(emulated.begin(), emulated.end(), w.Host->Screen.Frame->Pixels));  // never drawn into

  // A note stays for its moment, then goes.
  w.Key(SDL_SCANCODE_F8, true);
  w.Take(3);
  EXPECT_EQ(w.Host->Screen.OverlayText, "no sound");
  counter += 1000;
  RefreshNotes(*w.Host);
  EXPECT_EQ(w.Host->Screen.OverlayText, "no sound");
  counter += 1500;
  RefreshNotes(*w.Host);
  EXPECT_EQ(w.Host->Screen.OverlayText, "");
  EXPECT_EQ(WindowPixels(w), plain);

  // A replay's speed and pause, in the box and the title.
  ReplayControls controls;
  w.Host->Replay = &controls;
  const char* want[] = {"speed 2x", "speed 4x", "speed 8x", "speed 16x", "speed 16x"};
  for (const char* text : want) {
    PushKey(SDLK_PLUS);
    w.Take(4);
    EXPECT_EQ(w.Host->Screen.OverlayText, text);
  }
  PushKey(SDLK_SPACE);
  w.Take(5);
  EXPECT_EQ(w.Host->Screen.OverlayText, "paused  speed 16x");
  EXPECT_STREQ(SDL_GetWindowTitle(w.Host->Window.Window), "DREDMOLE - paused - speed 16x");
  for (int i = 0; i < 6; ++i) PushKey(SDLK_MINUS);
  w.Take(6);
  EXPECT_EQ(w.Host->Screen.OverlayText, "paused  speed 1/4x");
  w.Host->Replay = nullptr;
}

// The window's Left, Right and Home ask the replay's seeker for a jump, and never reach the PC.
TEST(WindowReplay, LeftRightAndHomeJump) {
  WindowHost w;
  ReplayPlayer player;
  ReplaySeeker seeker(player, 2);
  ReplayControls controls;
  controls.Seeker = &seeker;
  w.Host->Replay = &controls;
  w.Host->Clock = 30 * PitHz;
  const std::pair<SDL_Keycode, PitTime> keys[] = {
      {SDLK_LEFT, 20 * PitHz}, {SDLK_RIGHT, 40 * PitHz}, {SDLK_HOME, 0}};
  for (const auto& [key, wanted] : keys) {
    seeker.Wanted = PitNever;
    PushKey(key);
    EXPECT_TRUE(w.Take(w.Host->Clock).empty());
    EXPECT_EQ(seeker.Wanted, wanted) << key;
  }
  w.Host->Replay = nullptr;
}

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowScreenshot, F12WritesTheSnapshotsPictureAndNeverReachesTheProgram) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "dredmole-shots-test" / "new";
  fs::remove_all(dir.parent_path());
  HostSettings s;
  s.ScreenshotDir = dir.string();
  WindowHost w(s);
  w.Key(SDL_SCANCODE_F12, true);
  w.Key(SDL_SCANCODE_F12, false);
  EXPECT_TRUE(w.Take(1).empty());
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(dir)) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].filename().string().rfind("dredmole-", 0), 0u);
  EXPECT_NE(std::string(SDL_GetWindowTitle(w.Host->Window.Window)).find("screenshot dredmole-"), std::string::npos);
  const fs::path snapshot = dir.parent_path() / "snap.png";
  ASSERT_TRUE(WritePicturePng(*w.Machine, w.Host->Clock, snapshot.string()));
  EXPECT_EQ(FileBytes(shots[0]), FileBytes(snapshot));
  fs::remove_all(dir.parent_path());

  // A folder that cannot be written is a message, not a crash.
  w.Host->Settings.ScreenshotDir = "/proc/dredmole-cannot";
  w.Key(SDL_SCANCODE_F12, true);
  w.Take(2);
  EXPECT_NE(std::string(SDL_GetWindowTitle(w.Host->Window.Window)).find("screenshot failed"), std::string::npos);
}

TEST(Gamepad, StickDirectionsHaveADeadZoneAndEightSectors) {
  struct Case {
    int X, Y;
    bool Up, Down, Left, Right;
  };
  for (const Case& c : {Case{0, 0, false, false, false, false}, Case{9000, 0, false, false, false, false},
                        Case{0, -20000, true, false, false, false}, Case{20000, 0, false, false, false, true},
                        Case{20000, 20000, false, true, false, true}, Case{-20000, -20000, true, false, true, false},
                        Case{-30000, -10000, false, false, true, false}, Case{-30000, -14000, true, false, true, false},
                        Case{5000, 32767, false, true, false, false}}) {
    bool d[4] = {};
    StickDirections(c.X, c.Y, d);
    EXPECT_EQ(d[PadControlOf(Action::Up)], c.Up) << c.X << "," << c.Y;
    EXPECT_EQ(d[PadControlOf(Action::Down)], c.Down) << c.X << "," << c.Y;
    EXPECT_EQ(d[PadControlOf(Action::Left)], c.Left) << c.X << "," << c.Y;
    EXPECT_EQ(d[PadControlOf(Action::Right)], c.Right) << c.X << "," << c.Y;
  }
}

struct VirtualPad {
  int Index = -1;
  int Rumbles = 0;
  SDL_Joystick* Joystick = nullptr;
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16, Uint16) {
      ++static_cast<VirtualPad*>(self)->Rumbles;
      return 0;
    };
    Index = SDL_JoystickAttachVirtualEx(&desc);
    Joystick = SDL_JoystickOpen(Index);  // to set its state
  }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(Joystick, b, down); }
  void Axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(Joystick, a, int16_t(v)); }
  void Detach() {
    SDL_JoystickClose(Joystick);
    SDL_JoystickDetachVirtual(Index);
  }
};

TEST(Gamepad, PadsDriveBlueThenGreenMixWithKeysAndLetGoWhenUnplugged) {
  WindowHost w;
  VirtualPad blue;
  w.Take(1);
  VirtualPad green;
  w.Take(1);
  ASSERT_EQ(w.Host->Pads.Pads[0].Side, int(Seat::Blue));
  ASSERT_EQ(w.Host->Pads.Pads[1].Side, int(Seat::Green));
  blue.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(w.Take(2), (Bytes{0x11}));
  blue.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(w.Take(3), (Bytes{0x1D}));
  blue.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);  // fire already held: nothing more
  EXPECT_TRUE(w.Take(4).empty());
  // The keyboard holds W too: letting go of the pad keeps it down until W is let go.
  w.Key(SDL_SCANCODE_W, true);
  EXPECT_EQ(w.Take(5), (Bytes{0x11}));
  blue.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_TRUE(w.Take(Later).empty());
  w.Key(SDL_SCANCODE_W, false);
  EXPECT_EQ(w.Take(Later), (Bytes{0x91}));

  green.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  green.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_EQ(w.Take(Later), (Bytes{0xE0, 0x48, 0xE0, 0x4B}));
  green.Button(SDL_CONTROLLER_BUTTON_START, true);
  green.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_EQ(w.Take(Later), (Bytes{0x3B, 0x01}));
  // Unplugged mid-hold: everything it held is let go of at once.
  green.Detach();
  Bytes gone = w.Take(3 * Later);
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (Bytes{0x81, 0xBB, 0xC8, 0xCB, 0xE0, 0xE0}));
  EXPECT_EQ(w.Host->Pads.Pads[1].Controller, nullptr);

  // Rumble follows BLUE's tank from the round, after the frame.
  RumbleWatcher rumble(w.Host->Pads);
  w.StartMatch();
  w.Round.Tanks[1].Shield = w.Round.Tanks[1].Energy = FullEnergy;
  w.Round.Tanks[2] = w.Round.Tanks[1];
  rumble.Waited(*w.Host, *w.Machine);
  w.Round.Tanks[1].Shield -= 100;
  rumble.Waited(*w.Host, *w.Machine);
  w.Round.Tanks[2].Shield = 0;  // GREEN has no pad now
  rumble.Waited(*w.Host, *w.Machine);
  w.Round.Tanks[1].Shield = 0;
  rumble.Waited(*w.Host, *w.Machine);
  rumble.Waited(*w.Host, *w.Machine);
  SDL_JoystickUpdate();
  EXPECT_EQ(blue.Rumbles, 2);
  blue.Detach();
}

// Keys the other machine of a session is told of, as the session stamps them.
struct GateLog : PeerGate {
  std::vector<KeyEvent> Keys;
  void Attach(HostRunner&) override {}
  void LocalKey(HostRunner&, uint8_t make, bool extended, bool down) override {
    Keys.push_back(KeyEvent{make, extended, down});
  }
  bool MayReach(HostRunner&, Pc&, PitTime, int) override { return true; }
  const char* Title() const override { return ""; }
  PitTime KnownUntil = 0;  // a spectator's streams reach this far
  bool FarBehind(PitTime clock) const override { return clock + PitFromMilliseconds(500) < KnownUntil; }
};

// A spectator window that came late runs unpaced to the players, then follows at their pace.
TEST(WindowSpectator, CatchesUpUnpacedThenFollowsLive) {
  WindowHost w;
  GateLog gate;
  w.Host->Route.Gate = &gate;
  const PitTime live = PitFromMilliseconds(30000);
  gate.KnownUntil = live;
  SetPacedNow(w.Host->Real, 0);
  w.Host->Clock = 0;
  while (w.Host->Clock + PitFromMilliseconds(500) < live) w.Host->Pace(*w.Machine, w.Host->Clock + PitUnitsPerTick);
  // Thirty seconds of play went by at once: the real clock never waited for them.
  EXPECT_LT(PacedNow(w.Host->Real), PitFromMilliseconds(5000));
  // Live again, the paced clock takes up from where the session is.
  w.Host->Pace(*w.Machine, w.Host->Clock + 1);
  EXPECT_GE(PacedNow(w.Host->Real), live - PitFromMilliseconds(600));
}

TEST(Gamepad, PadsGoToTheSeatsOfThePeopleAtThisMachine) {
  // The joiner of a network session: its first pad drives GREEN, through the session only.
  SessionSeats joiner;
  joiner.Networked = true;
  joiner.Tank[0] = SeatHolder::Peer;
  {
    WindowHost w({}, joiner);
    GateLog gate;
    w.Host->Route.Gate = &gate;
    w.StartMatch();
    VirtualPad pad;
    w.Take(1);
    ASSERT_EQ(w.Host->Pads.Pads[0].Side, int(Seat::Green));
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(w.Take(2).empty()) << "a pad reached this machine's PC alone";
    ASSERT_EQ(gate.Keys.size(), 2u);
    EXPECT_EQ(gate.Keys[0].Make, 0x48);
    EXPECT_TRUE(gate.Keys[0].Extended && gate.Keys[0].Down);
    EXPECT_EQ(gate.Keys[1].Make, 0x3B);
    pad.Detach();
  }
  // GREEN is the computer's: the second pad drives no tank, only Start and Back.
  SessionSeats computerGreen;
  computerGreen.Tank[1] = SeatHolder::Computer;
  {
    WindowHost w({}, computerGreen);
    w.StartMatch();
    VirtualPad first, second;
    w.Take(1);
    EXPECT_EQ(w.Host->Pads.Pads[0].Side, int(Seat::Blue));
    EXPECT_EQ(w.Host->Pads.Pads[1].Side, -1);
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(w.Take(2).empty());
    second.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(w.Take(3), (Bytes{0x01}));
    first.Detach();
    second.Detach();
  }
  // A replay plays its own keys: a pad does nothing.
  SessionSeats replay;
  replay.Replaying = true;
  replay.Tank[0] = replay.Tank[1] = SeatHolder::Replay;
  {
    WindowHost w({}, replay);
    VirtualPad pad;
    w.Take(1);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(w.Take(2).empty());
    pad.Detach();
  }
}

TEST(Gamepad, SettingsSwapOrPinThePads) {
  HostSettings s;
  s.SwapPads = true;
  WindowHost w(s);
  VirtualPad first;
  w.Take(1);
  EXPECT_EQ(w.Host->Pads.Pads[0].Side, int(Seat::Green));
  first.Detach();
  w.Take(2);
  HostSettings pinned;
  pinned.PinnedPad[int(Seat::Green)] = "test pad";
  w.Host->Settings = pinned;
  VirtualPad again;
  w.Take(3);
  EXPECT_EQ(w.Host->Pads.Pads[0].Side, int(Seat::Green));
  again.Detach();
}

}  // namespace

namespace {

TEST(WindowSize, LargestWholeMultipleThatFits) {
  struct Case {
    int Asked, SpaceW, SpaceH, Want;
  };
  for (const Case& c : {Case{0, 1920, 1050, 2}, Case{0, 2560, 1400, 2}, Case{0, 2560, 1440, 3},
                        Case{0, 3840, 2100, 4}, Case{0, 800, 600, 1}, Case{0, 600, 400, 1},
                        Case{2, 3840, 2100, 2}, Case{5, 1920, 1050, 2}, Case{1, 600, 400, 1}})
    EXPECT_EQ(FittingScale(c.Asked, c.SpaceW, c.SpaceH, 640, 480), c.Want) << c.Asked << " " << c.SpaceW;
}

}  // namespace
