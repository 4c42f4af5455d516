// The window host's own keys against the program's: Alt+Enter switches fullscreen
// in the menus, but in a match, where Enter is GREEN's fire key, every key is the program's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "frontends/sdl/event_handler.h"
#include "frontends/sdl/sdl_host.h"
#include "game/input/key_handler.h"
#include "game/state/program.h"
#include "support/harness.h"

namespace {

// The real event handling on a window of SDL's dummy driver: no display needed.
struct WindowHostTest : testing::Test {
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    host = std::make_unique<SdlHost>();
    host->Window.Window = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(host->Window.Window, nullptr) << SDL_GetError();
    BuildKeyRemap(host->Remap, HostSettings{});
    pc = std::make_unique<Pc>(*host, TestConfig());
    program = std::make_unique<Program>(*pc);
  }
  void TearDown() override {
    program.reset();
    pc.reset();
    if (host && host->Window.Window) SDL_DestroyWindow(host->Window.Window);
    host.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void Key(SDL_EventType type, SDL_Scancode scancode, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    HandleEvent(*host, *pc, e);
    while (pc->Keyboard.QueueCount > 0 || pc->Keyboard.LatchFresh) ServiceInterrupts(*pc);
  }
  std::unique_ptr<SdlHost> host;
  std::unique_ptr<Pc> pc;
  std::unique_ptr<Program> program;
};

TEST_F(WindowHostTest, AltEnterInAMatchIsGreensFireKey) {
  InstallKeyboard(*program);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(program->Keyboard.KeyDown[0x38], 1);
  EXPECT_EQ(program->Keyboard.KeyDown[KeyOf(Seat::Green, Action::Fire).Make], 1);
  EXPECT_FALSE(host->Window.Fullscreen);
  host->Clock += TapHold;  // held long enough for its release to go in at once
  Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(program->Keyboard.KeyDown[KeyOf(Seat::Green, Action::Fire).Make], 0);
  // F11 stays the host's.
  Key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_LALT);
  EXPECT_TRUE(host->Window.Fullscreen);
  EXPECT_EQ(program->Keyboard.KeyDown[0x57], 0);
  RestoreKeyboard(*program);
}

TEST_F(WindowHostTest, AltEnterInTheMenusSwitchesFullscreen) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_TRUE(host->Window.Fullscreen);
  // Neither the press nor the release of that Enter reached the BIOS.
  EXPECT_EQ(pc->Mem.Word(Address::KeyboardBufferHead), pc->Mem.Word(Address::KeyboardBufferTail));
}

}  // namespace
