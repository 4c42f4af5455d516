// The replay corpus catches small changes to play: each change is made from
// outside the program, by a watcher of this test alone, as the replay runs.
#include <gtest/gtest.h>

#include <memory>

#include "frontends/headless/headless_host.h"
#include "session/replay/replay_player.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

enum class Change { HitDamage, OtherBaseEnergy, SpeakerPitch, EgaRegister };

// Makes its change every time play gives it the chance, as a changed
// constant of the program would; Done once it has.
struct Perturbation : SessionWatcher {
  Change What;
  bool Done = false;
  int16_t Shield[3] = {};
  bool InRound = false;
  uint64_t Tones = 0;

  explicit Perturbation(Change what) : What(what) {}

  void Waited(HostRunner& runner, Pc& pc) override {
    if (runner.Game == nullptr) return;
    // The round lives in the program; only this test writes it from outside.
    auto* round = const_cast<RoundState*>(runner.Game->ActiveRound);
    switch (What) {
      case Change::HitDamage: return HitHarder(round);
      case Change::OtherBaseEnergy: return MoreInOtherBase(round);
      case Change::SpeakerPitch: return HigherTone(pc, round);
      case Change::EgaRegister: return ChangePalette(pc, runner.Clock);
    }
  }

  // A hit took at least 1,000 off a shield: take a sixteenth of it more (every hit).
  void HitHarder(RoundState* round) {
    if (round == nullptr) return void(InRound = false);
    for (int p = 1; p <= 2; ++p) {
      Tank& t = round->Tanks[p];
      if (InRound && Shield[p] - t.Shield >= 1000 && t.Shield > 0) {
        t.Shield = int16_t(t.Shield - (Shield[p] - t.Shield) / 16);
        Done = true;
      }
      Shield[p] = t.Shield;
    }
    InRound = true;
  }

  // A tank inside the other side's base gains one more than the base gives.
  void MoreInOtherBase(RoundState* round) {
    if (round == nullptr) return;
    for (int p = 1; p <= 2; ++p) {
      Tank& t = round->Tanks[p];
      const Tank& other = round->Tanks[3 - p];
      const int dx = t.X - other.BaseX, dy = t.Y - other.BaseY;
      if (dx * dx + dy * dy < 14 * 14 && t.Energy < FullEnergy - 100) {
        ++t.Energy;
        Done = true;
      }
    }
  }

  // A tone of the match sounds a sixteenth higher (the first one only).
  void HigherTone(Pc& pc, const RoundState* round) {
    if (Done) return;
    SpeakerSchedule& s = pc.Speaker.Schedule;
    const uint64_t written = s.Written.load();
    if (round != nullptr && written > Tones && Tones > 0) {
      SpeakerSchedule::Slot& last = s.Slots[(written - 1) % SpeakerSchedule::Size];
      const uint32_t tone = last.MilliHz.load();
      if (tone != 0) {
        last.MilliHz.store(tone + tone / 16);
        Done = true;
      }
    }
    Tones = written;
  }

  // Ten seconds in, one EGA palette register changes (once).
  void ChangePalette(Pc& pc, PitTime clock) {
    if (Done || clock < 10 * PitHz) return;
    pc.Video.PaletteRegisters[1] ^= 0x01;
    Done = true;
  }
};

struct Outcome {
  int Status = -1;
  std::string Message;
  bool Changed = false;
};

Outcome ReplayChanged(const char* name, Change what) {
  auto host = std::make_unique<HeadlessHost>();
  host->EchoErrors = false;
  auto player = std::make_unique<ReplayPlayer>();
  player->Path = std::string(DREDMOLE_REPLAY_DIR) + "/" + name;
  std::string error;
  EXPECT_TRUE(LoadReplay(player->Path, player->File, error)) << error;
  AttachReplay(*host, *player);
  host->QuitWhenScriptEnds = false;
  Perturbation change(what);
  AddWatcher(*host, change);
  auto pc = std::make_unique<Pc>(*host, player->File.Header.Config);
  Outcome out;
  out.Status = ReplayOutcome(*player, RunHeadless(*host, *pc), out.Message);
  out.Changed = change.Done;
  return out;
}

struct Case {
  const char* Name;
  const char* File;
  Change What;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class CorpusCatches : public testing::TestWithParam<Case> {};

TEST_P(CorpusCatches, AChangeToPlay) {
  const Outcome run = ReplayChanged(GetParam().File, GetParam().What);
  ASSERT_TRUE(run.Changed) << "the replay never gave the change its chance";
  EXPECT_EQ(run.Status, HostStatus::ReplayDiffers) << run.Message;
  EXPECT_NE(run.Message.find(": replay differs from the recording at tick "), std::string::npos) << run.Message;
  EXPECT_NE(run.Message.find(": the state"), std::string::npos) << run.Message;
}

INSTANTIATE_TEST_SUITE_P(Replays, CorpusCatches,
                         testing::Values(Case{"HitDamage", "full_match.dmr", Change::HitDamage},
                                         Case{"OtherBaseEnergy", "full_match.dmr", Change::OtherBaseEnergy},
                                         Case{"SpeakerPitch", "full_match.dmr", Change::SpeakerPitch},
                                         Case{"EgaRegister", "ega.dmr", Change::EgaRegister}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
