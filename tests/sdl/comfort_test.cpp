// The window host's comforts as a person at the window meets them (window_user.h):
// key bindings, taps, pause, the box over the picture, screenshots, pads,
// rumble, the match-end map's repeats, a late spectator. Everything goes in
// through SDL's event queue and is read where the person reads it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "session/output/snapshot.h"
#include "session/replay/replay_seek.h"
#include "sdl/window_user.h"

namespace {

using namespace window_user;

constexpr PitTime Later = 10 * TapHold;

WindowSession WithSettings(const HostSettings& settings) {
  WindowSession s;
  s.Settings = settings;
  return s;
}

WindowSession WithSeats(const SessionSeats& seats, PeerGate* gate = nullptr) {
  WindowSession s;
  s.Seats = seats;
  s.Gate = gate;
  return s;
}

HostSettings Remapped() {
  HostSettings s;
  s.Keys[int(Seat::Blue)][int(Action::Up)] = PcKey{0x17, false};     // I
  s.Keys[int(Seat::Green)][int(Action::Fire)] = PcKey{0x1D, true};  // RCtrl
  return s;
}

TEST(WindowKeys, BoundKeysSendThePlayersOwnKeys) {
  WindowUser w(WithSettings(Remapped()));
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
  WindowUser w;
  w.Key(SDL_SCANCODE_LCTRL, true);
  w.Key(SDL_SCANCODE_LCTRL, false);
  EXPECT_EQ(w.Take(100), (Bytes{0x1D}));
  // A wait that ends before then leaves it held; the first wait past it sends
  // the break, stamped inside the wait that took it; then nothing more.
  w.Pass(300);
  EXPECT_TRUE(w.Wait(300).empty());
  w.Pass(100 + 2 * TapHold - 300);
  EXPECT_EQ(w.Wait(100 + 2 * TapHold), (Bytes{0x9D}));
  EXPECT_EQ(w.Log.At, (std::vector<PitTime>{100 + 2 * TapHold}));
  w.Pass(Later);
  EXPECT_TRUE(w.Wait(100 + 2 * TapHold + Later).empty());
}

TEST(WindowKeys, KeysHeldIntoTheMatchEndMapDoNotRepeatIntoIt) {
  WindowUser w;
  w.StartMatch();
  w.Key(SDL_SCANCODE_LCTRL, true);
  EXPECT_EQ(w.Take(1), (Bytes{0x1D}));
  // The match ends; the program shows its map and waits for the next frame.
  w.Round.MatchOver = true;
  w.Game->Phase = ProgramPhase::AfterImage;
  w.Pass(Later);
  EXPECT_TRUE(w.Wait(Later).empty());
  w.Key(SDL_SCANCODE_LCTRL, true, true);
  EXPECT_TRUE(w.Take(Later + 1).empty());
  w.Key(SDL_SCANCODE_SPACE, true);  // pressed after the map came up
  EXPECT_EQ(w.Take(Later + 2), (Bytes{0x39}));
  w.Key(SDL_SCANCODE_LCTRL, false);
  EXPECT_EQ(w.Take(2 * Later), (Bytes{0x9D}));
}

TEST(WindowPause, FreezesTheGameTakesNoNewKeysAndResumes) {
  WindowUser w;
  w.Key(SDL_SCANCODE_W, true);
  EXPECT_EQ(w.Take(1), (Bytes{0x11}));
  w.Key(SDL_SCANCODE_PAUSE, true);
  EXPECT_TRUE(w.Take(2).empty());  // the program never sees Pause
  EXPECT_EQ(w.Title(), "DREDMOLE - paused");
  EXPECT_EQ(w.Overlay(), "paused");
  w.Key(SDL_SCANCODE_D, true);
  EXPECT_TRUE(w.Take(Later).empty());
  w.Key(SDL_SCANCODE_W, false);  // a key let go of while paused is let go of
  EXPECT_EQ(w.Take(Later), (Bytes{0x91}));
  // A minute goes by; then Pause again.
  w.Pass(60 * PitHz);
  w.Key(SDL_SCANCODE_PAUSE, false);
  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(Later);
  ASSERT_EQ(w.Title(), "DREDMOLE");
  EXPECT_EQ(w.Overlay(), "");
  // The game goes on from where it stood: a key a second later reaches the
  // program a second into the game, not a minute and a second.
  w.Pass(PitHz);
  w.Key(SDL_SCANCODE_A, true);
  EXPECT_EQ(w.Wait(5 * PitHz, true), (Bytes{0x1E}));
  EXPECT_EQ(w.Log.At, (std::vector<PitTime>{PitHz}));

  // Losing the focus pauses and lets go of the keys; getting it back resumes.
  w.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(w.Take(2 * PitHz), (Bytes{0x9E}));
  EXPECT_EQ(w.Title(), "DREDMOLE - paused");
  w.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  w.Take(2 * PitHz + 1);
  EXPECT_EQ(w.Title(), "DREDMOLE");
}

TEST(WindowPause, FocusLossNeedNotPause) {
  HostSettings s;
  s.PauseOnFocusLoss = false;
  WindowUser w(WithSettings(s));
  w.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  w.Take(1);
  EXPECT_EQ(w.Title(), "DREDMOLE");
  EXPECT_EQ(w.Overlay(), "");
}

constexpr uint32_t BoxColour = 0x909090;

TEST(WindowOverlay, PauseAndNotesShowOverThePictureForAMoment) {
  WindowUser w;
  if (!w.HasSurface()) GTEST_SKIP() << "no window surface on this driver";
  PresentNow(*w.Host, *w.Machine);
  const std::vector<uint32_t> plain = w.Pixels();
  ASSERT_EQ(w.PixelsOf(BoxColour), 0u);

  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(1);
  EXPECT_EQ(w.Overlay(), "paused");
  const size_t box = w.PixelsOf(BoxColour);
  EXPECT_GT(box, 0u) << "no box over the picture";
  // A change in the picture redraws its rows, and the box over them.
  const uint16_t cell = w.Machine->Mem.Word(Address::TextScreen);
  w.Machine->Mem.SetWord(Address::TextScreen, 0x0F00 | 'X');
  PresentNow(*w.Host, *w.Machine);
  EXPECT_EQ(w.PixelsOf(BoxColour), box);
  w.Machine->Mem.SetWord(Address::TextScreen, cell);
  // Uncovered or resized, the window shows the same again.
  w.WindowEvent(SDL_WINDOWEVENT_EXPOSED);
  w.Take(2);
  EXPECT_EQ(w.PixelsOf(BoxColour), box);
  w.Key(SDL_SCANCODE_PAUSE, false);
  w.Key(SDL_SCANCODE_PAUSE, true);
  w.Take(3);
  EXPECT_EQ(w.Overlay(), "");
  PresentNow(*w.Host, *w.Machine);
  EXPECT_EQ(w.Pixels(), plain);  // the box was never drawn into the picture itself

  // A note stays for its moment, then goes.
  w.Key(SDL_SCANCODE_F8, true);
  w.Take(4);
  EXPECT_EQ(w.Overlay(), "no sound");
  EXPECT_EQ(w.Title(), "DREDMOLE - no sound");
  EXPECT_EQ(w.OverlayAfter(PitFromMilliseconds(1000)), "no sound");
  EXPECT_EQ(w.OverlayAfter(PitFromMilliseconds(1500)), "");
  EXPECT_EQ(w.Title(), "DREDMOLE");
  EXPECT_EQ(w.Pixels(), plain);
}

TEST(WindowReplay, SpeedAndPauseShowInTheBoxAndTheTitle) {
  ReplayControls controls;
  WindowSession session;
  session.Replay = &controls;
  WindowUser w(session);
  for (const char* want : {"speed 2x", "speed 4x", "speed 8x", "speed 16x", "speed 16x"}) {
    w.KeySym(SDLK_PLUS);
    w.Take(1);
    EXPECT_EQ(w.Overlay(), want);
  }
  w.KeySym(SDLK_SPACE);
  w.Take(2);
  EXPECT_EQ(w.Overlay(), "paused  speed 16x");
  EXPECT_EQ(w.Title(), "DREDMOLE - paused - speed 16x");
  for (int i = 0; i < 6; ++i) w.KeySym(SDLK_MINUS);
  w.Take(3);
  EXPECT_EQ(w.Overlay(), "paused  speed 1/4x");
}

// The window's Left, Right and Home ask the replay's seeker for a jump, and never reach the PC.
TEST(WindowReplay, LeftRightAndHomeJump) {
  ReplayPlayer player;
  ReplaySeeker seeker(player, 2);
  ReplayControls controls;
  controls.Seeker = &seeker;
  WindowSession session;
  session.Replay = &controls;
  WindowUser w(session);
  const PitTime now = 30 * PitHz;
  const std::pair<SDL_Keycode, PitTime> keys[] = {{SDLK_LEFT, 20 * PitHz}, {SDLK_RIGHT, 40 * PitHz}, {SDLK_HOME, 0}};
  for (const auto& [key, wanted] : keys) {
    seeker.Wanted = PitNever;
    w.KeySym(key);
    EXPECT_TRUE(w.Take(now).empty());
    EXPECT_EQ(seeker.Wanted, wanted) << key;
  }
}

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowScreenshot, F12WritesTheSnapshotsPictureAndNeverReachesTheProgram) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dredmole-shots-test-" + std::to_string(getpid())) / "new";
  fs::remove_all(dir.parent_path());
  {
    HostSettings s;
    s.ScreenshotDir = dir.string();
    WindowUser w(WithSettings(s));
    w.Key(SDL_SCANCODE_F12, true);
    w.Key(SDL_SCANCODE_F12, false);
    EXPECT_TRUE(w.Take(1).empty());
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].filename().string().rfind("dredmole-", 0), 0u);
    EXPECT_NE(w.Title().find("screenshot dredmole-"), std::string::npos) << w.Title();
    const fs::path snapshot = dir.parent_path() / "snap.png";
    ASSERT_TRUE(WritePicturePng(*w.Machine, 1, snapshot.string()));
    EXPECT_EQ(FileBytes(shots[0]), FileBytes(snapshot));
  }
  fs::remove_all(dir.parent_path());

  // A folder that cannot be written is a message, not a crash.
  HostSettings s;
  s.ScreenshotDir = "/proc/dredmole-cannot";
  WindowUser w(WithSettings(s));
  w.Key(SDL_SCANCODE_F12, true);
  EXPECT_TRUE(w.Take(1).empty());
  EXPECT_NE(w.Title().find("screenshot failed"), std::string::npos) << w.Title();
}

TEST(Gamepad, PadsDriveBlueThenGreenMixWithKeysAndLetGoWhenUnplugged) {
  WindowUser w;
  VirtualPad blue;
  w.Take(1);
  VirtualPad green;
  w.Take(1);
  blue.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(w.Take(2), (Bytes{0x11}));  // BLUE's W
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
  EXPECT_EQ(w.Take(Later), (Bytes{0xE0, 0x48, 0xE0, 0x4B}));  // GREEN's Up and Left
  green.Button(SDL_CONTROLLER_BUTTON_START, true);
  green.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_EQ(w.Take(Later), (Bytes{0x3B, 0x01}));
  // Unplugged mid-hold: everything it held is let go of at once.
  green.Detach();
  Bytes gone = w.Take(3 * Later);
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (Bytes{0x81, 0xBB, 0xC8, 0xCB, 0xE0, 0xE0}));

  // Rumble follows BLUE's tank from the round, at the end of each frame.
  w.StartMatch();
  w.Round.Tanks[1].Shield = w.Round.Tanks[1].Energy = FullEnergy;
  w.Round.Tanks[2] = w.Round.Tanks[1];
  w.FrameEnds();
  w.Round.Tanks[1].Shield -= 100;  // hit
  w.FrameEnds();
  w.Round.Tanks[2].Shield = 0;  // GREEN has no pad now
  w.FrameEnds();
  w.Round.Tanks[1].Shield = 0;  // destroyed
  w.FrameEnds();
  w.FrameEnds();
  SDL_JoystickUpdate();
  EXPECT_EQ(blue.Rumbles, 2);

  // A pad plugged in again takes the side that came free.
  VirtualPad again;
  w.Take(4 * Later);
  again.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(w.Take(5 * Later), (Bytes{0xE0, 0x50}));  // GREEN's Down
}

TEST(Gamepad, RumbleCanBeSwitchedOff) {
  HostSettings s;
  s.Rumble = false;
  WindowUser w(WithSettings(s));
  VirtualPad pad;
  w.Take(1);
  w.StartMatch();
  w.Round.Tanks[1].Shield = w.Round.Tanks[1].Energy = FullEnergy;
  w.FrameEnds();
  w.Round.Tanks[1].Shield = 0;
  w.FrameEnds();
  SDL_JoystickUpdate();
  EXPECT_EQ(pad.Rumbles, 0);
}

TEST(Gamepad, PadsGoToTheSeatsOfThePeopleAtThisMachine) {
  // The joiner of a network session: its first pad drives GREEN, through the session only.
  SessionSeats joiner;
  joiner.Networked = true;
  joiner.Tank[0] = SeatHolder::Peer;
  {
    GateLog gate;
    WindowUser w(WithSeats(joiner, &gate));
    w.StartMatch();
    VirtualPad pad;
    w.Take(1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(w.Take(2).empty()) << "a pad reached this machine's PC alone";
    ASSERT_EQ(gate.Keys.size(), 2u);
    EXPECT_EQ(gate.Keys[0].Make, 0x48);
    EXPECT_TRUE(gate.Keys[0].Extended && gate.Keys[0].Down);
    EXPECT_EQ(gate.Keys[1].Make, 0x3B);
  }
  // GREEN is the computer's: the first pad drives BLUE, the second no tank, only Start and Back.
  SessionSeats computerGreen;
  computerGreen.Tank[1] = SeatHolder::Computer;
  {
    WindowUser w(WithSeats(computerGreen));
    w.StartMatch();
    VirtualPad first, second;
    w.Take(1);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(w.Take(2), (Bytes{0x11}));
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    second.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_TRUE(w.Take(3).empty());
    second.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(w.Take(4), (Bytes{0x01}));
  }
  // A replay plays its own keys: a pad does nothing.
  SessionSeats replay;
  replay.Replaying = true;
  replay.Tank[0] = replay.Tank[1] = SeatHolder::Replay;
  {
    WindowUser w(WithSeats(replay));
    VirtualPad pad;
    w.Take(1);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(w.Take(2).empty());
  }
}

TEST(Gamepad, SettingsSwapOrPinThePads) {
  struct Case {
    const char* What;
    HostSettings Settings;
  };
  HostSettings swapped, pinned, pinnedElsewhere;
  swapped.SwapPads = true;
  pinned.PinnedPad[int(Seat::Green)] = "test pad";  // any part of its name, in any case
  pinnedElsewhere.PinnedPad[int(Seat::Blue)] = "other pad";
  for (const Case& c : {Case{"swapped", swapped}, Case{"pinned", pinned}, Case{"blue pinned to another", pinnedElsewhere}}) {
    WindowUser w(WithSettings(c.Settings));
    VirtualPad first;
    w.Take(1);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(w.Take(2), (Bytes{0xE0, 0x48})) << c.What << ": the first pad drives GREEN";
  }
}

// A spectator window that came late runs unpaced to the players, then follows at their pace.
TEST(WindowSpectator, CatchesUpUnpacedThenFollowsLive) {
  GateLog gate;
  const PitTime live = PitFromMilliseconds(30000);
  gate.KnownUntil = live;
  WindowSession session;
  session.Gate = &gate;
  WindowUser w(session);
  // Thirty seconds of play go by while the real clock stands still: the window never waits for them.
  PitTime t = 0;
  while (t + PitFromMilliseconds(500) < live) w.Wait(t += PitUnitsPerTick, true);
  // Live again, the paced clock takes up from where the session is: real
  // time from here on is the game's (the close ends the first wait).
  w.WindowEvent(SDL_WINDOWEVENT_CLOSE);
  w.Wait(t + 1, true);
  ASSERT_TRUE(w.Machine->QuitRequested);
  w.Pass(PitFromMilliseconds(100));
  w.Wait(t + PitFromMilliseconds(100));  // fails where the window's clock did not take up from t
}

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
