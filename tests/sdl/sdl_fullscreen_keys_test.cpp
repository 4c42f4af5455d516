// The window host's own keys against the program's: Alt+Enter switches fullscreen
// in the menus, but in a match, where Enter is GREEN's fire key, every key is the program's.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/input/key_handler.h"
#include "sdl/window_user.h"

namespace {

using namespace window_user;

// Keys to the window, then the PC's interrupts until the program has read them.
void KeysReachTheProgram(WindowUser& w, PitTime at) {
  w.Take(at);
  while (w.Machine->Keyboard.QueueCount > 0 || w.Machine->Keyboard.LatchFresh) ServiceInterrupts(*w.Machine);
}

TEST(WindowHostTest, AltEnterInAMatchIsGreensFireKey) {
  WindowUser w;
  InstallKeyboard(*w.Game);
  w.Key(SDL_SCANCODE_LALT, true, false, KMOD_LALT);
  w.Key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  KeysReachTheProgram(w, 1);
  EXPECT_EQ(w.Game->Keyboard.KeyDown[0x38], 1);
  EXPECT_EQ(w.Game->Keyboard.KeyDown[KeyOf(Seat::Green, Action::Fire).Make], 1);
  EXPECT_FALSE(w.Fullscreen());
  // Held long enough for its release to go in at once.
  w.Key(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
  KeysReachTheProgram(w, 1 + TapHold);
  EXPECT_EQ(w.Game->Keyboard.KeyDown[KeyOf(Seat::Green, Action::Fire).Make], 0);
  // F11 stays the host's.
  w.Key(SDL_SCANCODE_F11, true, false, KMOD_LALT);
  KeysReachTheProgram(w, 2 + TapHold);
  EXPECT_TRUE(w.Fullscreen());
  EXPECT_EQ(w.Game->Keyboard.KeyDown[0x57], 0);
  RestoreKeyboard(*w.Game);
}

TEST(WindowHostTest, AltEnterInTheMenusSwitchesFullscreen) {
  WindowUser w;
  w.Key(SDL_SCANCODE_LALT, true, false, KMOD_LALT);
  w.Key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  w.Key(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
  KeysReachTheProgram(w, 1);
  EXPECT_TRUE(w.Fullscreen());
  // Neither the press nor the release of that Enter reached the BIOS: only Alt's make did.
  EXPECT_EQ(w.Log.Seen, (Bytes{0x38}));
  EXPECT_EQ(w.Machine->Mem.Word(Address::KeyboardBufferHead), w.Machine->Mem.Word(Address::KeyboardBufferTail));
}

}  // namespace
