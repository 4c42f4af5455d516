/*
 * Runs the whole game on a simulated machine with random keys, until enough matches are over or a
 * rule is broken. RunSoak attaches a SoakDriver to a headless host and starts the session; from
 * then on the work happens in Waited, which follows the matches, checks the round and then presses
 * keys. The checks only record a problem through Fail, and Waited asks the machine to quit at its
 * end. Key choices draw on one seeded source, so changing the number or order of Chance calls
 * changes what a seed plays.
 */
#include "apps/soak/soak.h"

#include <memory>

#include "frontends/headless/headless_host.h"
#include "session/script.h"
#include "platform/random.h"
#include "game/state/round_state.h"
#include "session/fingerprint.h"
#include "game/state/program.h"
#include "game/shell/startup.h"

namespace {

// Keys of both players, then the round's own keys.
constexpr uint8_t PlayerKeys[2][5] = {{0x1D, 0x11, 0x2D, 0x20, 0x1E}, {0x1C, 0x48, 0x50, 0x4D, 0x4B}};
constexpr bool PlayerExtended[2][5] = {{false, false, false, false, false}, {false, true, true, true, true}};

struct SoakDriver : SessionWatcher {
  RandomSource Keys;
  const Program* Game = nullptr;
  int MatchesWanted = 0;
  SoakResult Result;
  bool InMatch = false;
  bool Held[2][5] = {};
  bool MashFire[2] = {};
  int EscHeldFor = 0;
  uint64_t Ticks = 0;
  RoundState LastRound;  // as the last frame left it

  bool Chance(int inThousand) { return Random(Keys, 1000) < inThousand; }

  // Held mirrors what the machine's keyboard was last told, so a key goes out only when its state
  // changes.
  void Set(Pc& pc, int player, int key, bool down) {
    if (Held[player][key] == down) return;
    Held[player][key] = down;
    PressKey(pc, PlayerKeys[player][key], PlayerExtended[player][key], down);
  }

  void PlayKeys(Pc& pc) {
    for (int player = 0; player < 2; ++player) {
      // One call in ten, on average, rolls the four keys afresh, each down with a chance of 30%;
      // between rolls they stay as they are.
      if (Chance(100)) {
        for (int key = 1; key < 5; ++key) Set(pc, player, key, Chance(300));
      }
      if (Chance(20)) MashFire[player] = !MashFire[player];
      if (MashFire[player])
        Set(pc, player, 0, !Held[player][0]);
      else if (Chance(100))
        Set(pc, player, 0, !Held[player][0]);
    }
    // The count starts at 2, so Esc is released on the second call after the press, ahead of the
    // roll that may press it again.
    if (EscHeldFor > 0 && --EscHeldFor == 0) PressKey(pc, 0x01, false, false);
    if (EscHeldFor == 0 && Chance(1)) {  // now and then someone ends the match
      PressKey(pc, 0x01, false, true);
      EscHeldFor = 2;
    }
    if (Chance(2)) {
      const uint8_t key = Chance(500) ? 0x3B : 0x3C;  // F1 or F2
      PressKey(pc, key, false, true);
      PressKey(pc, key, false, false);
    }
  }

  // PlayKeys does not run between matches, so a held Esc must be let go here rather than by its
  // countdown.
  void ReleaseAll(Pc& pc) {
    for (int player = 0; player < 2; ++player)
      for (int key = 0; key < 5; ++key) Set(pc, player, key, false);
    if (EscHeldFor > 0) PressKey(pc, 0x01, false, false);
    EscHeldFor = 0;
  }

  void Fail(const std::string& what) {
    // Later problems are dropped, as they may only follow from the first.
    if (Result.Problem.empty()) Result.Problem = what + " at frame " + std::to_string(Result.Frames);
  }

  void CheckRound(const RoundState& r) {
    const MatchRecord& m = Game->Match;
    for (int i = 1; i <= 2; ++i) {
      // The tank reaches 3 px each way from its centre, which may therefore lie in 13..1010 across
      // and 43..468 down.
      const Tank& t = r.Tanks[i];
      // Columns 0-9 and 1014-1023 and the border rows are rock in every world.
      if (t.X - 3 < 10 || t.X + 3 > 1013 || t.Y - 3 < 40 || t.Y + 3 > 471) Fail("tank outside the rock border");
      if (t.Energy > FullEnergy || t.Shield > FullEnergy) Fail("energy or shield above full");
      for (int s = 1; s <= ShotSlots; ++s) {
        const Shot& shot = r.Shots[i][s];
        if (shot.X != -1 && (shot.X < 0 || shot.X >= WorldWidth || shot.Y < 0 || shot.Y >= WorldHeight))
          Fail("shot outside the map");
      }
      if (m.ShotsFired[i] < 0 || m.ShotsHit[i] < 0 || m.MetersDug[i] < 0 || m.MetersTravelled[i] < 0)
        Fail("negative statistics");
    }
    if (r.BurstCount < 0 || r.BurstCount > BurstSlots) Fail("BurstCount out of range");
    for (int b = 1; b <= BurstSlots; ++b) {
      const DebrisBurst& d = r.Bursts[b];
      if (!d.Active) continue;
      if (b > r.BurstCount) Fail("active burst above BurstCount");
      for (int k = 1; k <= d.ParticleCount; ++k) {
        const Particle& q = d.Particles[k];
        // Positions carry 5 fraction bits. Read as unsigned, a negative one becomes large, so one
        // test covers both ends: -32 turns into 65504, column 2047.
        if (q.X != -1 && (uint16_t(q.X) >> 5 >= WorldWidth || uint16_t(q.Y) >> 5 >= WorldHeight))
          Fail("particle outside the map");
      }
    }
  }

  // Nothing may write beyond the world's 512 rows in the heap, nor below them
  // into the memory of DOS and the program.
  uint64_t LowMemoryHash = 0;
  static uint64_t HashLowMemory(const Pc& pc) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t a = 0x600; a < Address::HeapStart; ++a) h = (h ^ pc.Mem.Byte(a)) * 1099511628211ull;
    return h;
  }
  void CheckMemoryAroundWorld(Pc& pc) {
    const uint8_t* after = pc.Mem.At(Address::HeapStart + WorldBytes);
    for (int i = 0; i < 4096; ++i)
      if (after[i] != 0) return Fail("memory after the world written");
    // The first call takes the baseline, 0 meaning none yet; later calls compare with it.
    if (LowMemoryHash == 0) LowMemoryHash = HashLowMemory(pc);
    if (HashLowMemory(pc) != LowMemoryHash) Fail("memory below the world written");
  }

  void Waited(HostRunner& runner, Pc& pc) override {
    Game = runner.Game;
    ++Ticks;
    const RoundState* round = Game->ActiveRound;
    if (round && !InMatch) {
      InMatch = true;
      ++Result.Matches;
    }
    if (!round && InMatch) {
      InMatch = false;
      ReleaseAll(pc);
      // Matches are counted as they start but the limit is tested as they end, so the last one is
      // played out.
      if (Result.Matches >= MatchesWanted) pc.QuitRequested = true;
    }
    if (round && Game->Keyboard.KeyboardInstalled) {
      if (Game->Display.LowResActive) {
        ++Result.Frames;
        CheckRound(*round);
        // Kept for the final hash, since no active round is left to read once a match is over.
        LastRound = *round;
        if (Result.Frames % 64 == 1) CheckMemoryAroundWorld(pc);
      }
      PlayKeys(pc);
    } else if (Ticks % 8 == 0) {
      // The menu wants F1; the match-end map any key.
      const uint8_t key = round ? 0x39 : 0x3B;
      PressKey(pc, key, false, true);
      PressKey(pc, key, false, false);
    }
    if (!Result.Problem.empty()) pc.QuitRequested = true;
  }
};

}  // namespace

SoakResult RunSoak(uint32_t seed, int matches) {
  auto host = std::make_unique<HeadlessHost>();
  host->EchoErrors = false;
  host->QuitWhenScriptEnds = false;
  auto driver = std::make_unique<SoakDriver>();
  AddWatcher(*host, *driver);
  SeedRandom(driver->Keys, seed);
  driver->MatchesWanted = matches;
  // Hour, minute and second are all cut from the seed: 100000 gives 16:26:09. Seeds 86400 apart
  // share a clock, though Keys still gets a different seed.
  PcConfig config;
  // The seed also sets the clock, and with it the program's own random seed.
  config.Clock = DateTime{1992, 3, 14, uint8_t(seed % 24), uint8_t(seed / 24 % 60), uint8_t(seed / 1440 % 60), 0};
  auto pc = std::make_unique<Pc>(*host, config);
  auto program = std::make_unique<Program>(*pc);
  driver->Result.Status = RunSession(*host, *pc, *program);
  driver->Result.FinalHash = StateFingerprint(*program, &driver->LastRound);
  return driver->Result;
}
