// The window host's keyboard, without a window: physical keys to set-1 codes,
// and every held key let go when the window loses the keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/input/key_handler.h"
#include "session/held_keys.h"
#include "frontends/sdl/key_map.h"
#include "game/round/play_match.h"
#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "support/harness.h"

namespace {

TEST(SdlKeyMap, PlayerKeysByPosition) {
  struct Case {
    SDL_Scancode Sdl;
    uint8_t Make;
    bool Extended;
  };
  // Pairs such as Up and keypad 8 share the make code 0x48 and differ only in the extended flag,
  // so both fields are checked.
  for (const Case& c : {Case{SDL_SCANCODE_W, 0x11, false}, Case{SDL_SCANCODE_X, 0x2D, false},
                        Case{SDL_SCANCODE_A, 0x1E, false}, Case{SDL_SCANCODE_D, 0x20, false},
                        Case{SDL_SCANCODE_LCTRL, 0x1D, false}, Case{SDL_SCANCODE_RCTRL, 0x1D, true},
                        Case{SDL_SCANCODE_UP, 0x48, true}, Case{SDL_SCANCODE_KP_8, 0x48, false},
                        Case{SDL_SCANCODE_RIGHT, 0x4D, true}, Case{SDL_SCANCODE_KP_6, 0x4D, false},
                        Case{SDL_SCANCODE_RETURN, 0x1C, false}, Case{SDL_SCANCODE_KP_ENTER, 0x1C, true},
                        Case{SDL_SCANCODE_ESCAPE, 0x01, false}, Case{SDL_SCANCODE_F10, 0x44, false},
                        Case{SDL_SCANCODE_2, 0x03, false}}) {
    const PcKey k = PcKeyOf(c.Sdl);
    EXPECT_EQ(k.Make, c.Make) << SDL_GetScancodeName(c.Sdl);
    EXPECT_EQ(k.Extended, c.Extended) << SDL_GetScancodeName(c.Sdl);
  }
}

TEST(SdlFocus, LosingTheKeyboardStopsBothTanks) {
  TestMachine m;
  Program& p = m.p();
  m.AllocateWorld();
  BuildTankSprites(p);
  // Rows 40 to 471 are cleared and the rest filled, which leaves the tanks open ground around row
  // 250.
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int16_t x = 0; x < WorldRowBytes; ++x) WorldRow(p.World, y)[x] = (y < 40 || y > 471) ? 0x77 : 0;
  RoundState r;
  for (int i = 1; i <= 2; ++i) {
    // Puts the tanks at columns 500 and 700, apart from each other and from their bases.
    r.Tanks[i].X = int16_t(300 + 200 * i);
    r.Tanks[i].Y = 250;
    r.Tanks[i].BaseX = 100;
    r.Tanks[i].BaseY = 100;
    r.Tanks[i].Energy = r.Tanks[i].Shield = FullEnergy;
    p.Match.Alive[i] = true;
  }
  // The loop gave both tanks the same base, so the second one's is moved away to column 900.
  r.Tanks[2].BaseX = 900;
  // The program's key handler must be in place before the interrupts run, or KeyDown would not
  // follow the keys.
  InstallKeyboard(p);
  HeldKeys held;
  // The first two keys drive one tank, the arrows the other. The same HeldKeys is passed to
  // ReleaseAll later, which needs it to know what to let go.
  for (SDL_Scancode s : {SDL_SCANCODE_W, SDL_SCANCODE_D, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT})
    Hold(held, m.pc().Keyboard, PcKeyOf(s), 0);
  ServiceInterrupts(m.pc());
  for (int frame = 0; frame < 5; ++frame) PlayFrame(p, r);
  // Copies taken while the keys are still down, as the positions to compare with after the
  // release.
  const Tank moved1 = r.Tanks[1], moved2 = r.Tanks[2];
  EXPECT_NE(moved1.Y, 250);  // both were driving
  EXPECT_NE(moved2.Y, 250);
  ReleaseAll(held, m.pc().Keyboard);
  ServiceInterrupts(m.pc());
  // The make codes of W, D, Up and Right. The arrows are looked up without their extended flag.
  for (uint8_t k : {0x11, 0x20, 0x48, 0x4D}) EXPECT_EQ(p.Keyboard.KeyDown[k], 0) << int(k);
  for (int frame = 0; frame < 5; ++frame) PlayFrame(p, r);
  // Exact equality after five more frames: a released tank must not coast even one step.
  EXPECT_EQ(r.Tanks[1].X, moved1.X);
  EXPECT_EQ(r.Tanks[1].Y, moved1.Y);
  EXPECT_EQ(r.Tanks[2].X, moved2.X);
  EXPECT_EQ(r.Tanks[2].Y, moved2.Y);
}

}  // namespace
