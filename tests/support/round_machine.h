#pragma once
#include <cstdint>

#include "game/display/low_res.h"
#include "game/display/views.h"
#include "game/round/match_setup.h"
#include "game/round/play_match.h"
#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "support/game_machine.h"
#include "support/world_paint.h"

// A round ready for its first frame, as PlayRound leaves it after the panel,
// on a world of one colour and with the bases at fixed places; on a machine
// with no host, or (Base = TestMachine) on the headless host.
template <class Base>
struct RoundMachineOn : Base {
  using Base::p;
  using Base::pc;
  RoundState Round;
  explicit RoundMachineOn(uint8_t ground = 0) {
    Base::AllocateWorld();
    BuildTankSprites(p());
    FillWorld(p(), uint8_t(ground * 0x11));
    Round.Tanks[1].BaseX = 500;
    Round.Tanks[1].BaseY = 250;
    Round.Tanks[2].BaseX = 700;
    Round.Tanks[2].BaseY = 260;
    p().Match.RoundNumber = 1;
    ResetRound(p(), Round);
    Round.MeterPhase = 2;
    EnterLowRes(p());
    DrawBases(p(), Round);
    DrawPanel(p());
    Round.LastTick = pc().Mem.Word(Address::TickCount);
  }
  void Hold(uint8_t scan, bool down = true) { p().Keyboard.KeyDown[scan] = down ? 1 : 0; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayFrame(p(), Round);
  }
};
using RoundMachine = RoundMachineOn<GameMachine>;
