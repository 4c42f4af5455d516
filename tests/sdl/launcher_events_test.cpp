// The launcher through the window's own event path, on SDL's dummy video
// driver: F9, keys, typed text, pad buttons, a click on a row, a dropped
// file; what reaches the program while it is open, and how the session ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "frontends/sdl/event_handler.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/launch_state.h"
#include "frontends/sdl/launcher_screen.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"

namespace {

struct LaunchWindow : SessionWatcher {
  std::unique_ptr<SdlHost> Host = std::make_unique<SdlHost>();
  std::unique_ptr<LaunchState> Launch = std::make_unique<LaunchState>();
  std::unique_ptr<Pc> Machine;
  int KeyBytes = 0;

  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner&, uint8_t) override { ++KeyBytes; }

  LaunchWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    HostOptions options;
    options.Scale = 1;
    EXPECT_TRUE(OpenWindow(Host->Window, options, PictureSize{720, 400}));
    Launch->Menu.Values.Host.MeetServer = "127.0.0.1:4000";
    Host->Launch = Launch.get();
    BuildKeyRemap(Host->Remap, Host->Settings);
    StartClock(Host->Real);
    Machine = std::make_unique<Pc>(*Host, PcConfig{});
    Machine->Keyboard.Watch = Host.get();
    AddWatcher(*Host, *this);
  }
  ~LaunchWindow() override {
    Machine.reset();
    CloseWindow(Host->Window);
    SDL_Quit();
  }
  // One event through the window's handler: true when it was input for the program.
  bool Send(const SDL_Event& e) { return HandleEvent(*Host, *Machine, e); }
  bool Key(SDL_Scancode s, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    return Send(e);
  }
  void Pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    Send(e);
  }
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    Send(e);
  }
  // A click in the middle of row `row` of the menu as the window last drew it.
  bool Click(int row) {
    int w = 0, h = 0;
    SDL_GetWindowSize(Host->Window.Window, &w, &h);
    const Picture& pic = *Host->Screen.Frame;
    const OutputRect r = PictureRect(w, h, pic.Width, pic.Height, Host->Screen.Aspect);
    const int y = Launch->Place.Y + (Launch->FirstRow + row) * Launch->Place.RowHeight + Launch->Place.RowHeight / 2;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = r.X + r.Width / 2;
    e.button.y = r.Y + (y * r.Height + pic.Height / 2) / pic.Height;
    return Send(e);
  }
  const Launcher& Menu() const { return Launch->Menu; }
};

}  // namespace

TEST(LauncherEvents, F9OpensItAndTheProgramSeesNothingMeanwhile) {
  LaunchWindow w;
  EXPECT_FALSE(w.Key(SDL_SCANCODE_F9));
  ASSERT_TRUE(w.Menu().Open);
  EXPECT_TRUE(w.Host->PausedByMenu);
  EXPECT_GT(w.Launch->Place.RowHeight, 0) << "the menu was drawn over the picture";
  for (const SDL_Scancode s : {SDL_SCANCODE_W, SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}) {
    w.Key(s);
    w.Key(s, false);
  }
  w.Type("w");
  EXPECT_EQ(w.KeyBytes, 0);
  EXPECT_EQ(w.Menu().Row, 0);
  // F9 again closes it, and the program's keys are its own again.
  w.Key(SDL_SCANCODE_F9);
  EXPECT_FALSE(w.Menu().Open);
  EXPECT_FALSE(w.Host->PausedByMenu);
  w.Key(SDL_SCANCODE_W);
  EXPECT_GT(w.KeyBytes, 0);
}

TEST(LauncherEvents, PadButtonsAndTypedTextJoinARoom) {
  LaunchWindow w;
  w.Key(SDL_SCANCODE_F9);
  // Down to the computer's page and back (B) to its row, then down to Join with a code (A).
  w.Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  w.Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(w.Menu().Shown, Launcher::Page::Computer);
  w.Pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(w.Menu().Shown, Launcher::Page::Main);
  w.Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  w.Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  w.Pad(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(w.Menu().Shown, Launcher::Page::Code);
  w.Type("K7RM3QX");
  // Enter ends the session (input for the program: its stop request) for the one chosen.
  EXPECT_TRUE(w.Key(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(w.Machine->QuitRequested);
  EXPECT_EQ(w.Launch->Ending, LauncherOutcome::Start);
  EXPECT_EQ(w.Menu().Arguments, (std::vector<std::string>{"--join", "K7RM3QX@127.0.0.1:4000"}));
  EXPECT_FALSE(w.Menu().Open);
}

TEST(LauncherEvents, AClickTakesTheRowUnderIt) {
  LaunchWindow w;
  w.Key(SDL_SCANCODE_F9);
  w.Click(LaunchEntryCount - 2);
  EXPECT_EQ(w.Menu().Shown, Launcher::Page::Settings);
  w.Key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(w.Click(LaunchEntryCount - 1));
  EXPECT_EQ(w.Launch->Ending, LauncherOutcome::Quit);
  EXPECT_TRUE(w.Machine->QuitRequested);
}

TEST(LauncherEvents, ADroppedFilePlaysAsAReplay) {
  LaunchWindow w;
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup("/tmp/a match.dmr");
  EXPECT_TRUE(w.Send(e));
  EXPECT_EQ(w.Launch->Ending, LauncherOutcome::Start);
  EXPECT_EQ(w.Menu().Arguments, (std::vector<std::string>{"--replay", "/tmp/a match.dmr"}));
}
