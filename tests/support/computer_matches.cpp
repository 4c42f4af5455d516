/*
 * Runs a whole session on the headless host and turns what happens in it into a ComputerRun.
 * RunComputerMatches connects host, machine, program, computer players and watchers, then hands
 * control to RunSession. At each wait MatchWatcher compares the game's state with what it saw
 * before, and so finds where frames, rounds and matches begin and end. It also ends the session,
 * by setting QuitRequested once enough matches are finished or the time limit is reached.
 */
#include "support/computer_matches.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/snapshot.h"

#include "host/computer/computer_player.h"
#include "host/headless/headless_host.h"
#include "host/script.h"
#include "round/state_hash.h"
#include "state/program.h"
#include "state/round_state.h"

namespace {

// Counts frames and rounds; with one tank left to nobody it also presses
// what a person would at the menu (F1) and the match-end map (Space).
struct MatchWatcher : SessionWatcher {
  ComputerRun* Run = nullptr;
  const ComputerPlayers* Computers = nullptr;
  int Wanted = 0;
  PitTime Limit = 0;
  bool PressMenuKeys = false;
  // InMatch means Matches already has an entry for the current match, which EndRound relies on
  // when it takes back(). InFrames means Round is being filled.
  bool InMatch = false, InFrames = false;
  uint16_t Tick = 0;
  ComputerRound Round;
  int16_t LastX[3] = {}, LastY[3] = {};
  uint32_t Still[3] = {};
  uint64_t Waits = 0;
  // A copy, because ActiveRound is null again after a match while the final hash still needs the
  // round's state.
  RoundState Last;

  // The round is scored before the program waits again.
  void EndRound(const Program& g) {
    InFrames = false;
    ComputerMatch& m = Run->Matches.back();
    for (int p = 1; p <= 2; ++p) {
      // The winner is the tank whose total rose since the last round, so this comparison must come
      // before the stored total is updated. If neither rose, Winner stays 0.
      if (g.Match.Wins[p] > m.Wins[p]) Round.Winner = p;
      m.Wins[p] = g.Match.Wins[p];
      Round.ShotsHit[p] = g.Match.ShotsHit[p];
    }
    m.Rounds.push_back(Round);
  }
  void Frame(const Program& g, const RoundState& r) {
    ++Round.Frames;
    Last = r;
    for (int p = 1; p <= 2; ++p) {
      const Tank& t = r.Tanks[p];
      bool atBase = false;
      // A tank counts as at a base within 14 pixels of it on both axes, whichever tank's base it
      // is.
      for (int b = 1; b <= 2; ++b)
        atBase |= std::abs(t.X - r.Tanks[b].BaseX) < 15 && std::abs(t.Y - r.Tanks[b].BaseY) < 15;
      // Moving, being at a base or being dead restarts the count; otherwise the longest run so far
      // is kept.
      if (t.X != LastX[p] || t.Y != LastY[p] || atBase || !g.Match.Alive[p]) Still[p] = 0;
      else if (++Still[p] > Round.LongestStill[p]) Round.LongestStill[p] = Still[p];
      LastX[p] = t.X;
      LastY[p] = t.Y;
    }
  }
  void Waited(HostRunner& runner, Pc& pc) override {
    const Program& g = *runner.Game;
    const RoundState* r = g.ActiveRound;
    ++Waits;
    // Testing QuitRequested as well makes the debug output below appear at most once.
    if (runner.Clock >= Limit && !pc.QuitRequested) {
      pc.QuitRequested = true;
      if (std::getenv("CDEBUG") && r) {
        for (int p = 1; p <= 2; ++p)
          std::printf("tank %d at %d,%d dir %d energy %d shield %d base %d,%d\n", p, r->Tanks[p].X, r->Tanks[p].Y,
                      r->Tanks[p].Direction, r->Tanks[p].Energy, r->Tanks[p].Shield, r->Tanks[p].BaseX, r->Tanks[p].BaseY);
        WriteWorldFiles(pc, std::getenv("CDEBUG"));
        for (int p = 1; p <= 2; ++p) {
          const TankBrain* b = Computers->Brains[p].get();
          // A tank that no computer plays has no brain to print.
          if (!b) continue;
          std::printf("brain %d doing %d goal %d,%d havepath %d at %d len %d reaches %d running %d keys %x expanded %d wiggle %d\n", p,
                      int(b->Doing), b->GoalX, b->GoalY, b->HavePath, b->PathAt, b->Search.PathLength,
                      b->Search.PathReachesGoal, b->Search.Running, b->Keys, b->Search.Expanded, b->WiggleFrames);
          for (int i = 0; i < b->Search.PathLength && i < 12; ++i) std::printf(" (%d,%d)", NodeX(b->Search.Path[i]), NodeY(b->Search.Path[i]));
          std::printf("\n");
        }
      }
    }
    const bool frame = r && g.Keyboard.KeyboardInstalled && g.Display.LowResActive;
    if (r && !InMatch) {
      InMatch = true;
      Run->Matches.emplace_back();
    }
    if (frame && !InFrames) {
      InFrames = true;
      Round = ComputerRound{};
      for (int p = 1; p <= 2; ++p) Still[p] = 0;
      // Any value other than LastTick makes the test below count the first frame at once. The cast
      // wraps 65535 + 1 to 0, which still differs.
      Tick = uint16_t(r->LastTick + 1);
    }
    // The program may wait several times within one frame; only a changed tick counts as a new
    // one.
    if (frame && r->LastTick != Tick) {
      Tick = r->LastTick;
      Frame(g, *r);
    }
    // A round that ends together with its match is stored here first, before the match is closed
    // below.
    if (!frame && InFrames) EndRound(g);
    if (!r && InMatch) {
      InMatch = false;
      if (int(Run->Matches.size()) >= Wanted) pc.QuitRequested = true;
    }
    // Keys go out only on every 20th wait outside the frames: F1 while there is no round, Space
    // while there is one but the game's keyboard handler is not installed.
    if (PressMenuKeys && !frame && Waits % 20 == 0 && (!r || !g.Keyboard.KeyboardInstalled)) {
      const uint8_t key = r ? 0x39 : 0x3B;
      PressKey(pc, key, false, true);
      PressKey(pc, key, false, false);
    }
  }
};

}  // namespace

ComputerRun RunComputerMatches(ComputerLevel blue, ComputerLevel green, DateTime clock, int matches,
                               PitTime limit) {
  ComputerRun run;
  auto host = std::make_unique<HeadlessHost>();
  host->EchoErrors = false;
  // The watcher decides when the session stops, not the end of a script.
  host->QuitWhenScriptEnds = false;
  auto computers = std::make_unique<ComputerPlayers>(blue, green);
  auto watcher = std::make_unique<MatchWatcher>();
  watcher->Run = &run;
  watcher->Computers = computers.get();
  watcher->Wanted = matches;
  watcher->Limit = limit;
  watcher->PressMenuKeys = !computers->Demo();
  AddWatcher(*host, *watcher);
  AddWatcher(*host, *computers);
  AddInput(*host, *computers);
  // Adds Sending to the total at each key byte, so bytes that arrive while it is false are not
  // counted.
  struct Counter : SessionWatcher {
    ComputerPlayers* C;
    uint64_t* N;
    void Waited(HostRunner&, Pc&) override {}
    void KeyByte(HostRunner&, uint8_t) override { *N += C->Sending; }
  } counter;
  counter.C = computers.get();
  counter.N = &run.KeyBytes;
  AddWatcher(*host, counter);
  PcConfig config;
  config.Clock = clock;
  // Pc refers to the host and Program to the Pc, so this order of declaration destroys the program
  // first and the host last.
  auto pc = std::make_unique<Pc>(*host, config);
  auto program = std::make_unique<Program>(*pc);
  run.Status = RunSession(*host, *pc, *program);
  run.FinalHash = HashMatchState(*program, &watcher->Last);
  return run;
}
