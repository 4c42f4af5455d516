// The sound queue: each effect's pattern of slots, playback one slot per step,
// the speaker's port writes, and how many steps a frame plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "game/display/low_res.h"
#include "game/display/views.h"
#include "platform/random.h"
#include "game/round/match_setup.h"
#include "game/round/play_match.h"
#include "game/state/round_state.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "support/game_machine.h"
#include "support/round_machine.h"
#include "support/port_trace.h"

namespace {

constexpr uint16_t Untouched = 1;  // what the queue holds before an effect is queued

using Slots = std::map<int, uint16_t>;  // offset from the cursor -> frequency

// A sweep laid down the way it is described: tone m in slot c + 1 + (m - 1) s div 256.
void Sweep(Slots& out, int32_t s, int tones, int32_t base, int32_t rise) {
  for (int32_t m = 1; m <= tones; ++m) out[1 + (m - 1) * s / 256] = uint16_t(rise * m + base);
}

// What each kind writes, drawing its steps from a copy of the program's random source.
Slots Expected(uint8_t kind, RandomSource& rng) {
  Slots out;
  switch (kind) {
    case SoundWallHit: out = {{2, 70}, {4, 90}, {6, 110}, {8, 130}}; break;
    case SoundDig: out = {{1, 40}}; break;
    case SoundTankHit:
      for (int sweep = 0; sweep < 4; ++sweep) Sweep(out, Random(rng, 848), 7, 40, 15);
      out[1] = 1000;
      break;
    case SoundExplosion:
      for (int sweep = 0; sweep < 40; ++sweep) {
        const int32_t s = Random(rng, 1024);
        Sweep(out, s, 22, 40, s / 128);
      }
      out[1] = 1000;
      break;
    case SoundFire: out = {{1, 5000}}; break;
    case SoundBump: out = {{2, 40}, {3, 45}, {4, 40}, {5, 45}, {6, 40}, {7, 45}}; break;
    default: break;
  }
  return out;
}

struct QueueMachine : GameMachine {
  RoundState Round;
  explicit QueueMachine(uint16_t cursor = 0, uint32_t seed = 1992) {
    SeedRandom(p().Rng, seed);
    for (uint16_t& slot : Round.SoundQueue) slot = Untouched;
    Round.SoundCursor = cursor;
  }
  uint16_t At(int offset) const { return Round.SoundQueue[(Round.SoundCursor + offset) & 255]; }
};


// ---- Patterns ----------------------------------------------------------------

// Every kind at a cursor in the middle of the ring and at one near its end, so
// that the longer patterns run on from slot 255 into slot 0.
TEST(QueueSound, EachKindWritesItsSlotsAndLeavesTheOthers) {
  for (uint16_t cursor : {uint16_t(10), uint16_t(250)}) {
    for (uint8_t kind = 0; kind <= 5; ++kind) {
      QueueMachine m(cursor);
      RandomSource rng = m.p().Rng;
      const Slots expected = Expected(kind, rng);
      QueueSound(m.p(), m.Round, kind);
      for (int offset = 0; offset < 256; ++offset) {
        const auto it = expected.find(offset);
        EXPECT_EQ(m.At(offset), it == expected.end() ? Untouched : it->second)
            << "kind " << int(kind) << " cursor " << cursor << " slot c+" << offset;
      }
      EXPECT_FALSE(expected.count(0)) << "slot c is the one sounding now";
      EXPECT_EQ(m.Round.SoundCursor, cursor);
      EXPECT_EQ(m.p().Rng.State, rng.State) << "kind " << int(kind) << " draws 0, 4 or 40 steps";
    }
  }
}

// The far ends of the sweeps, with literal values: a step of 811 or more puts
// the tank hit's seventh tone (145 Hz) in slot c + 20, one of 1012 or more the
// explosion's 22nd tone (7 x 22 + 40 = 194 Hz) in slot c + 84; nothing goes further.
TEST(QueueSound, SweepsReachSlot20And84AtTheMost) {
  struct Case {
    uint8_t Kind;
    int Draws;
    int16_t Range, BigStep;
    int LastSlot;
    uint16_t LastTone;
  };
  const Case cases[] = {{SoundTankHit, 4, 848, 811, 20, 145}, {SoundExplosion, 40, 1024, 1012, 84, 194}};
  for (const Case& c : cases) {
    uint32_t seed = 1;
    for (;; ++seed) {
      RandomSource probe;
      SeedRandom(probe, seed);
      bool big = false;
      for (int i = 0; i < c.Draws; ++i) big |= Random(probe, c.Range) >= c.BigStep;
      if (big) break;
    }
    QueueMachine m(200, seed);
    QueueSound(m.p(), m.Round, c.Kind);
    EXPECT_EQ(m.At(c.LastSlot), c.LastTone) << int(c.Kind);
    for (int offset = c.LastSlot + 1; offset < 256; ++offset) ASSERT_EQ(m.At(offset), Untouched) << offset;
    EXPECT_EQ(m.At(1), 1000);
  }
}

TEST(QueueSound, KindsSixAndUpChangeNothing) {
  for (int kind = 6; kind <= 255; ++kind) {
    QueueMachine m(77);
    const uint64_t rng = m.p().Rng.State;
    QueueSound(m.p(), m.Round, uint8_t(kind));
    for (int slot = 0; slot < 256; ++slot) ASSERT_EQ(m.Round.SoundQueue[slot], Untouched) << kind;
    EXPECT_EQ(m.p().Rng.State, rng);
  }
}

// Fire and dig both write slot c + 1: whichever is queued later is heard.
TEST(QueueSound, LaterEffectOverwritesTheSlotsItWrites) {
  struct Case {
    uint8_t First, Second;
    uint16_t Heard;
  };
  for (const Case& c : {Case{SoundFire, SoundDig, 40}, Case{SoundDig, SoundFire, 5000}}) {
    QueueMachine m(30);
    QueueSound(m.p(), m.Round, c.First);
    QueueSound(m.p(), m.Round, c.Second);
    EXPECT_EQ(m.At(1), c.Heard);
    m.TracePorts();
    PlaySoundStep(m.p(), m.Round);
    EXPECT_EQ(SpeakerToneMilliHz(m.pc().Speaker), uint32_t(PitHz * 1000 / (1193181 / c.Heard)));
  }
}

TEST(QueueSound, WallHitTwiceBeforeAStepIsOnePatternAStepApartInterleaves) {
  QueueMachine same(40), apart(40);
  QueueSound(same.p(), same.Round, SoundWallHit);
  QueueSound(same.p(), same.Round, SoundWallHit);
  QueueSound(apart.p(), apart.Round, SoundWallHit);
  PlaySoundStep(apart.p(), apart.Round);
  QueueSound(apart.p(), apart.Round, SoundWallHit);
  const uint16_t once[] = {Untouched, Untouched, 70, Untouched, 90, Untouched, 110, Untouched, 130, Untouched};
  const uint16_t twice[] = {0, Untouched, 70, 70, 90, 90, 110, 110, 130, 130, Untouched};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(same.Round.SoundQueue[40 + k], once[k]) << k;
  for (int k = 0; k < 11; ++k) EXPECT_EQ(apart.Round.SoundQueue[40 + k], twice[k]) << k;
}

// ---- Playback ----------------------------------------------------------------

TEST(PlaySoundStep, UsesUpTheSlotAdvancesAndSetsTheSpeaker) {
  QueueMachine m(254);
  m.Round.SoundQueue[254] = 5000;
  m.Round.SoundQueue[255] = 40;
  m.Round.SoundQueue[0] = 0;
  m.TracePorts();
  PlaySoundStep(m.p(), m.Round);  // 254 -> 255: on at 40 Hz (1193181 div 40 = 29829 = 7485h)
  PlaySoundStep(m.p(), m.Round);  // 255 -> 0: off
  EXPECT_EQ(PortTrace(*m.pc().Ports), "R61=00 W61=03 W43=B6 W42=85 W42=74 R61=03 W61=00");
  EXPECT_EQ(m.Round.SoundCursor, 0);
  EXPECT_EQ(m.Round.SoundQueue[254], 0);
  EXPECT_EQ(m.Round.SoundQueue[255], 0);
}

// With sound off the ring runs on and is used up, but the speaker is left as
// it is; sound switched on again resumes with the slot that is then current.
TEST(PlaySoundStep, SoundOffRunsTheQueueButLeavesTheSpeakerAlone) {
  QueueMachine m(100);
  QueueSound(m.p(), m.Round, SoundBump);
  m.Round.SoundOn = false;
  m.TracePorts();
  for (int i = 0; i < 4; ++i) PlaySoundStep(m.p(), m.Round);
  EXPECT_EQ(m.pc().Ports->Count, 0);
  EXPECT_EQ(m.Round.SoundCursor, 104);
  for (int slot = 100; slot < 104; ++slot) EXPECT_EQ(m.Round.SoundQueue[slot], 0) << slot;
  m.Round.SoundOn = true;
  PlaySoundStep(m.p(), m.Round);  // slot 105 = c + 5 of the bump: 45 Hz
  EXPECT_EQ(SpeakerToneMilliHz(m.pc().Speaker), uint32_t(PitHz * 1000 / (1193181 / 45)));
}

TEST(Speaker, ToneSetsUpTheTimerOnlyWhenBothBitsWereClear) {
  struct Case {
    uint8_t Port61;
    uint16_t Hz;
    const char* Trace;
  };
  const Case cases[] = {
      {0x00, 5000, "R61=00 W61=03 W43=B6 W42=EE W42=00"},  // 1193181 div 5000 = 238
      {0x80, 1000, "R61=80 W61=83 W43=B6 W42=A9 W42=04"},  // 1193 = 04A9h; bit 7 kept
      {0x03, 40, "R61=03 W42=85 W42=74"},
      {0x01, 19, "R61=01 W42=4F W42=F5"},  // 62799: one bit set is not "both clear"
      {0x02, 1000, "R61=02 W42=A9 W42=04"},
      {0x03, 18, ""},                       // 18 Hz or less: nothing at all
      {0x00, 0, ""},
  };
  for (const Case& c : cases) {
    GameMachine m;
    OutPort(m.pc(), 0x61, c.Port61);
    m.TracePorts();
    SpeakerTone(m.p(), c.Hz);
    EXPECT_EQ(PortTrace(*m.pc().Ports), c.Trace) << int(c.Port61) << " " << c.Hz;
  }
}

TEST(Speaker, OffClearsBitsZeroAndOneOnly) {
  for (uint8_t port61 : {uint8_t(0x83), uint8_t(0x03), uint8_t(0x00), uint8_t(0xFE)}) {
    GameMachine m;
    OutPort(m.pc(), 0x61, port61);
    SpeakerOff(m.p());
    EXPECT_EQ(m.pc().Speaker.Port61, port61 & 0xFC);
    EXPECT_EQ(SpeakerToneMilliHz(m.pc().Speaker), 0u);
  }
}

// ---- Steps per frame -----------------------------------------------------------

// Three steps while tank 1 lives, two once it is gone; each step sets the
// speaker, also to the same tone again, so each slot is heard for its share.
TEST(PlaySoundStep, ThreeStepsAFrameWhileTankOneLivesTwoAfter) {
  RoundMachine m;
  for (int frame = 0; frame < 4; ++frame) {
    const uint16_t cursor = m.Round.SoundCursor;
    const uint64_t settings = SettingsMade(m.pc().Speaker);
    PlayFrame(m.p(), m.Round);
    EXPECT_EQ(m.Round.SoundCursor, (cursor + 3) & 255) << frame;
    EXPECT_EQ(SettingsMade(m.pc().Speaker) - settings, 3u) << frame;
  }
  m.p().Match.Alive[1] = false;
  for (int frame = 0; frame < 4; ++frame) {
    const uint16_t cursor = m.Round.SoundCursor;
    PlayFrame(m.p(), m.Round);
    EXPECT_EQ(m.Round.SoundCursor, (cursor + 2) & 255) << frame;
  }
}

}  // namespace
