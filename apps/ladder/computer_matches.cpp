/*
 * Plays matches on a headless host and sums them up while they run. Run wires host, machine and
 * program together; the match watcher looks at the game at each wait, turns changes of its state
 * into rounds and matches, and asks the machine to quit at the wanted count or the time limit. Key
 * bytes are counted and recorded on the way, and a replay feeds them back in place of the computer
 * players. The watchers and inputs are joined by reference, so they have to outlive RunSession.
 */
#include "apps/ladder/computer_matches.h"

#include <cstdlib>
#include <memory>

#include "ai/computer_player.h"
#include "frontends/headless/headless_host.h"
#include "session/script.h"
#include "session/fingerprint.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

// Counts frames and rounds; with one tank left to nobody it also presses
// what a person would at the menu (F1) and the match-end map (Space).
struct MatchWatcher : SessionWatcher, TimedInput {
  ComputerRun* Run = nullptr;
  int Wanted = 0;
  PitTime Limit = 0;
  bool PressMenuKeys = false;
  bool InMatch = false, InFrames = false;
  uint16_t Tick = 0;
  ComputerRound Round;
  // These arrays are indexed by player number, 1 or 2; slot 0 is unused.
  int16_t LastX[3] = {}, LastY[3] = {};
  uint32_t Still[3] = {};
  bool Alive[3] = {};
  int16_t Hits[3] = {};
  uint64_t Waits = 0;
  // A copy, since the active round is gone by the time the final fingerprint is taken.
  RoundState Last;

  // The round is scored before the program waits again.
  void EndRound(const Program& g) {
    InFrames = false;
    ComputerMatch& m = Run->Matches.back();
    for (int p = 1; p <= 2; ++p) {
      // Wins run through the whole match, so the winner is the tank whose count rose above the
      // stored one: 1 stored and 2 now makes p the winner. With no rise Winner stays 0.
      if (g.Match.Wins[p] > m.Wins[p]) Round.Winner = p;
      m.Wins[p] = g.Match.Wins[p];
      Round.ShotsHit[p] = g.Match.ShotsHit[p];
    }
    m.Rounds.push_back(Round);
  }
  void Frame(const Program& g, const RoundState& r) {
    ++Round.Frames;
    Last = r;
    // Both deaths are judged before the next loop refreshes Hits. In a single loop, player 1's
    // count would already be this frame's when player 2's death is judged: a hit raising it from 4
    // to 5 would compare 5 with 5 and pass for Dry.
    for (int p = 1; p <= 2; ++p) {
      // The meters are clamped once a tank is gone: a hit in its last frame tells a shot from an empty tank.
      if (Alive[p] && !g.Match.Alive[p])
        Round.EndedBy = g.Match.ShotsHit[3 - p] > Hits[3 - p] ? RoundEnd::Hits : RoundEnd::Dry;
      Alive[p] = g.Match.Alive[p];
    }
    for (int p = 1; p <= 2; ++p) {
      Hits[p] = g.Match.ShotsHit[p];
      const Tank& t = r.Tanks[p];
      bool atBase = false;
      for (int b = 1; b <= 2; ++b)
        atBase |= std::abs(t.X - r.Tanks[b].BaseX) < 15 && std::abs(t.Y - r.Tanks[b].BaseY) < 15;
      // Moving, being within 14 pixels of either base on both axes, or being dead starts the count
      // again, so only an unbroken stand in the open can set a new longest one.
      if (t.X != LastX[p] || t.Y != LastY[p] || atBase || !g.Match.Alive[p]) Still[p] = 0;
      else if (++Still[p] > Round.LongestStill[p]) Round.LongestStill[p] = Still[p];
      LastX[p] = t.X;
      LastY[p] = t.Y;
    }
  }
  // The order matters: a match is opened before its first round, and a round is closed before its
  // match, because EndRound writes to the last entry of Matches.
  void Waited(HostRunner& runner, Pc& pc) override {
    const Program& g = *runner.Game;
    const RoundState* r = g.ActiveRound;
    ++Waits;
    if (runner.Clock >= Limit) pc.QuitRequested = true;
    const bool frame = r && g.Keyboard.KeyboardInstalled && g.Display.LowResActive;
    if (r && !InMatch) {
      InMatch = true;
      Run->Matches.emplace_back();
    }
    if (frame && !InFrames) {
      InFrames = true;
      Round = ComputerRound{};
      for (int p = 1; p <= 2; ++p) {
        Still[p] = 0;
        Alive[p] = true;
        // Hits run through the whole match, so the round starts from the present count; from 0,
        // hits of earlier rounds would look like new ones.
        Hits[p] = g.Match.ShotsHit[p];
      }
      // Any value other than LastTick makes the test below count the first frame in this same
      // call; the cast lets 65535 wrap to 0.
      Tick = uint16_t(r->LastTick + 1);
    }
    // The program may wait several times within one tick, and the frame is counted once.
    if (frame && r->LastTick != Tick) {
      Tick = r->LastTick;
      Frame(g, *r);
    }
    if (!frame && InFrames) EndRound(g);
    if (!r && InMatch) {
      InMatch = false;
      if (int(Run->Matches.size()) >= Wanted) pc.QuitRequested = true;
    }
    // Tried again at every twentieth wait until the program moves on, and held back while frames
    // are being played.
    if (PressMenuKeys && !frame && Waits % 20 == 0 && (!r || !g.Keyboard.KeyboardInstalled)) {
      // Like a person's, after the wait began: a replay then sees it at the same point.
      TapKey = r ? 0x39 : 0x3B;
      TapAt = runner.Clock + 1;
    }
  }
  uint8_t TapKey = 0;
  PitTime TapAt = PitNever;
  PitTime NextTime() const override { return TapAt; }
  // Press and release go in together, then PitNever disarms the tap until Waited sets another.
  void ApplyDue(HostRunner&, Pc& pc, PitTime now) override {
    if (now < TapAt) return;
    PressKey(pc, TapKey, false, true);
    PressKey(pc, TapKey, false, false);
    TapAt = PitNever;
  }
};

// Keeps every byte the keyboard controller takes, with its time.
struct KeyRecorder : SessionWatcher {
  ComputerRun* Run = nullptr;
  const ComputerPlayers* Computers = nullptr;
  bool Record = false;
  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner& runner, uint8_t byte) override {
    // Only bytes that arrive while the computer is sending are counted, but the recording below
    // takes them all, menu taps included.
    if (Computers && Computers->Sending) ++Run->KeyBytes;
    if (Record) Run->Recording.push_back(ComputerRun::KeyByte{runner.Clock, byte});
  }
};

// Feeds recorded bytes back at their times, in their order.
struct KeyReplay : TimedInput {
  const std::vector<ComputerRun::KeyByte>* Bytes = nullptr;
  size_t Next = 0;
  PitTime NextTime() const override { return Next < Bytes->size() ? (*Bytes)[Next].At : PitNever; }
  void ApplyDue(HostRunner&, Pc& pc, PitTime now) override {
    // Takes all bytes that are due in one call: with times 100, 100 and 105 and now at 100, two go
    // in and NextTime then gives 105.
    for (; Next < Bytes->size() && (*Bytes)[Next].At <= now; ++Next) EnqueueScanByte(pc.Keyboard, (*Bytes)[Next].Byte);
  }
};

ComputerRun Run(ComputerPlayers* computers, TimedInput* replay, bool pressMenuKeys, DateTime clock, int matches,
                PitTime limit, bool record) {
  ComputerRun run;
  auto host = std::make_unique<HeadlessHost>();
  host->EchoErrors = false;
  // The watcher ends the session through QuitRequested, not the end of a script.
  host->QuitWhenScriptEnds = false;
  auto watcher = std::make_unique<MatchWatcher>();
  watcher->Run = &run;
  watcher->Wanted = matches;
  watcher->Limit = limit;
  watcher->PressMenuKeys = pressMenuKeys;
  KeyRecorder recorder;
  recorder.Run = &run;
  recorder.Computers = computers;
  recorder.Record = record;
  AddWatcher(*host, *watcher);
  AddWatcher(*host, recorder);
  AddInput(*host, *watcher);
  if (computers) {
    AddWatcher(*host, *computers);
    AddInput(*host, *computers);
  }
  if (replay) AddInput(*host, *replay);
  PcConfig config;
  config.Clock = clock;
  auto pc = std::make_unique<Pc>(*host, config);
  auto program = std::make_unique<Program>(*pc);
  run.Status = RunSession(*host, *pc, *program);
  run.FinalHash = StateFingerprint(*program, &watcher->Last);
  return run;
}

}  // namespace

ComputerRun RunSeats(Player blue, Player green, DateTime clock, int matches, PitTime limit, bool record,
                     DecisionClock* timing) {
  auto computers = std::make_unique<ComputerPlayers>(blue.Level, green.Level);
  computers->Timing = timing;
  ScriptedTank scripts[3];
  const Player seats[3] = {{}, blue, green};
  for (int player = 1; player <= 2; ++player) {
    // A computer level takes precedence over a script; a seat with neither gets no decider here.
    if (seats[player].Level != ComputerLevel::None || seats[player].Kind == Script::None) continue;
    scripts[player].Kind = seats[player].Kind;
    scripts[player].Player = int16_t(player);
    // Points into the local array, which lives until Run has returned.
    computers->Deciders[player] = &scripts[player];
  }
  return Run(computers.get(), nullptr, !computers->Demo(), clock, matches, limit, record);
}

ComputerRun RunComputerMatches(ComputerLevel blue, ComputerLevel green, DateTime clock, int matches,
                               PitTime limit, bool record) {
  return RunSeats(Player{blue, Script::None}, Player{green, Script::None}, clock, matches, limit, record);
}

// World 1 starts at 9:07:13 and so does world 61, with 1 in the hundredths instead of 0. The
// hundredths wrap too, so world 6000 has the clock of world 0 again.
DateTime LadderWorld(int n) {
  // The hours, minutes and seconds repeat after 60 worlds; the hundredths (in the seed too) tell each run of 60 apart.
  return DateTime{1992, 3, 14, uint8_t(8 + n % 12), uint8_t(n * 7 % 60), uint8_t(n * 13 % 60), uint8_t(n / 60 % 100)};
}

// Needs the clock the recording was made with, or the bytes meet another world. Menu keys are not
// pressed here, as the recording already holds them.
ComputerRun ReplayComputerMatches(const std::vector<ComputerRun::KeyByte>& recording, DateTime clock, int matches,
                                  PitTime limit) {
  KeyReplay replay;
  replay.Bytes = &recording;
  return Run(nullptr, &replay, false, clock, matches, limit, false);
}
