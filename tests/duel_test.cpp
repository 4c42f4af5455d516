// A whole match on the headless host in which BLUE digs its way to GREEN's
// base and shoots GREEN seven times: the statistics screen then shows the
// shots, the hits, the percentage and the winner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "session/script.h"
#include "session/output/snapshot.h"
#include "game/state/round_state.h"
#include "game/state/program.h"
#include "game/shell/startup.h"
#include "support/harness.h"

namespace {

constexpr uint8_t Ctrl = 0x1D, W = 0x11, X = 0x2D, D = 0x20, A = 0x1E, Esc = 0x01;

// Plays BLUE like a person watching the screen: out of its base, along a row
// of tunnel, down into GREEN's base through its top entrance, and fire.
struct DuelHost : HostLink {
  PitTime Clock = 0;
  Program* Game = nullptr;
  bool Held[128] = {};
  int Waypoint = 0;
  int16_t WayX[4] = {}, WayY[4] = {};
  bool Planned = false;
  bool Ended = false;
  uint64_t Ticks = 0;
  uint64_t MenuTicks = 0;
  std::string Title;

  PitTime Now() override { return Clock; }
  void WriteError(std::string_view) override {}

  void Set(Pc& pc, uint8_t key, bool down) {
    if (Held[key] == down) return;
    Held[key] = down;
    PressKey(pc, key, false, down);
  }

  void Plan(const RoundState& r) {
    const Tank& b = r.Tanks[1];
    const Tank& g = r.Tanks[2];
    const bool up = g.BaseY - 30 < b.BaseY;
    const int16_t exitY = int16_t(up ? b.BaseY - 24 : b.BaseY + 24);
    const int16_t row = up ? std::min<int16_t>(exitY, int16_t(g.BaseY - 30)) : int16_t(g.BaseY - 30);
    WayX[0] = b.BaseX, WayY[0] = exitY;
    WayX[1] = b.BaseX, WayY[1] = row;
    WayX[2] = g.BaseX, WayY[2] = row;
    WayX[3] = g.BaseX, WayY[3] = int16_t(g.BaseY - 10);
    Planned = true;
  }

  void Drive(Pc& pc, const RoundState& r) {
    if (!Planned) Plan(r);
    const Tank& t = r.Tanks[1];
    while (Waypoint < 4 && t.X == WayX[Waypoint] && t.Y == WayY[Waypoint]) ++Waypoint;
    bool up = false, down = false, left = false, right = false;
    if (Waypoint < 4) {
      if (t.Y != WayY[Waypoint]) {
        up = t.Y > WayY[Waypoint];
        down = !up;
      } else {
        left = t.X > WayX[Waypoint];
        right = !left;
      }
    }
    Set(pc, W, up);
    Set(pc, X, down);
    Set(pc, A, left);
    Set(pc, D, right);
    Set(pc, Ctrl, Waypoint == 4);
    // Once GREEN blows up, end the match during the countdown.
    Set(pc, Esc, r.EndCountdown > 0 && r.EndCountdown < 15);
  }

  // With DREDMOLE_DUEL_PICTURES=DIR set, pictures of digging, shooting, the
  // explosion and the after-image go there.
  void Picture(Pc& pc, const RoundState& r) {
    static const char* dir = std::getenv("DREDMOLE_DUEL_PICTURES");
    if (!dir) return;
    const char* name = nullptr;
    if (Waypoint == 1 && !Pictured[0]) name = "duel-digging", Pictured[0] = true;
    if (Game->Match.ShotsHit[1] == 3 && !Pictured[1]) name = "duel-shooting", Pictured[1] = true;
    if (r.EndCountdown == 20 && !Pictured[2]) name = "duel-explosion", Pictured[2] = true;
    // A few waits into the after-image (the first is the last frame's).
    if (r.RoundOver && ++RoundOverWaits == 5) name = "duel-after-image";
    if (name) WriteSnapshotFiles(pc, Clock, std::string(dir) + "/" + name, SnapshotText(pc));
  }
  bool Pictured[3] = {};
  int RoundOverWaits = 0;

  void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) override {
    ++Ticks;
    const RoundState* round = Game->ActiveRound;
    if (round && Game->Keyboard.KeyboardInstalled && Game->Display.LowResActive) {
      Picture(pc, *round);
      Drive(pc, *round);
    } else if (round && !Game->Keyboard.KeyboardInstalled) {
      for (uint8_t k = 0; k < 128; ++k) Set(pc, k, false);
      if (Ticks % 8 == 0) {  // the match-end map waits for any key
        PressKey(pc, 0x39, false, true);
        PressKey(pc, 0x39, false, false);
      }
    } else if (!round && Planned) {
      if (++MenuTicks == 10) {
        Title = SnapshotText(pc);
        pc.QuitRequested = true;
      }
    } else if (!round && Ticks % 8 == 0) {
      PressKey(pc, 0x3B, false, true);  // F1 from the menu
      PressKey(pc, 0x3B, false, false);
    }
    if (Ticks > 200000) pc.QuitRequested = true;  // a plan that got stuck
    if (wakeAt > Clock) Clock = wakeAt;
  }
};

TEST(Duel, SevenHitsWinTheRoundAndTheStatisticsShowIt) {
  auto host = std::make_unique<DuelHost>();
  PcConfig config = TestConfig();
  auto pc = std::make_unique<Pc>(*host, config);
  auto program = std::make_unique<Program>(*pc);
  host->Game = program.get();
  ASSERT_EQ(RunProgramWith(*program), 0);
  ASSERT_EQ(host->Waypoint, 4) << "BLUE did not reach GREEN's base";
  const MatchRecord& m = program->Match;
  EXPECT_EQ(m.ShotsHit[1], 7);
  EXPECT_GE(m.ShotsFired[1], 7);
  EXPECT_EQ(m.Wins[1], 1);
  EXPECT_FALSE(m.Alive[2]);
  const std::string& s = host->Title;
  const int percent = m.ShotsHit[1] * 100 / m.ShotsFired[1];
  EXPECT_EQ(Slice(ScriptRun::Row(s, 11), 42, 25), "shots hit               7");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 12), 42, 26),
            std::string("percent hit      ") + std::string(8 - std::to_string(percent).size(), ' ') +
                std::to_string(percent) + "%");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 18), 42, 19), "The winner is BLUE.");
  EXPECT_EQ(ScriptRun::Attribute(s, 63, 8), 0x81);  // BLUE leads: its head blinks
  EXPECT_GT(m.MetersDug[1], 20);
}

}  // namespace
