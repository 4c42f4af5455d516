// The computer player on the headless host: whole matches against an idle
// tank, against each other and between the levels; its keys replay exactly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/computer_player.h"
#include "ai/prediction.h"
#include "ai/sight.h"
#include "ai/trail.h"
#include "session/options.h"
#include "apps/ladder/computer_matches.h"
#include "apps/ladder/ladder.h"

namespace {

constexpr PitTime Minute = PitFromMilliseconds(60000);
constexpr int Matches = 20;

DateTime ClockNumber(int n) { return LadderWorld(n); }

TEST(ComputerPlayer, BeatsAnIdleTankByShooting) {
  for (int n = 0; n < 6; ++n) {
    const ComputerRun run = RunComputerMatches(ComputerLevel::None, ComputerLevel::Normal, ClockNumber(n), 1, 30 * Minute);
    ASSERT_EQ(run.Matches.size(), 1u) << "clock " << n;
    const ComputerMatch& m = run.Matches[0];
    EXPECT_EQ(m.Wins[2], 3) << "clock " << n;
    EXPECT_EQ(m.Wins[1], 0) << "clock " << n;
    ASSERT_EQ(m.Rounds.size(), 3u) << "clock " << n;
    int16_t hitsBefore = 0;
    for (const ComputerRound& r : m.Rounds) {
      // Seven hits destroy a full shield; the idle tank would need five minutes to run dry.
      EXPECT_LE(r.Frames, 3 * FramesPerMinute) << "clock " << n;
      EXPECT_GE(r.ShotsHit[2] - hitsBefore, 7) << "clock " << n;
      hitsBefore = r.ShotsHit[2];
    }
  }
}

// Easy sees only its own view: it finds an idle tank's base by the walls its
// view shows and rules out where a base cannot stand, so every round is won
// by hits within three minutes (worlds where it once searched far longer:
// 0 and 19 up to seven minutes, wandering from one unseen place to the
// nearest; 1, 4, 8, 10, 15 and 16 four to five minutes, sweeping a short look
// either side first, the base in a gap of a steep zigzag, or stuck outside
// the other base's wall lining up for a place inside it; 22, 29, 39 and 43
// three to five minutes, going home from the far side of the map to top up
// or to refuel with the other base's wall in view; 3, 30 and 36 a little
// over three, the base near its own on the side swept second, after the
// longer side whole and back).
TEST(ComputerPlayer, EasyFindsAnIdleTankQuickly) {
  for (int n : {0, 1, 3, 4, 6, 8, 10, 15, 16, 19, 22, 29, 30, 36, 39, 43})
    for (int seat = 1; seat <= 2; ++seat) {
      const Player easy{ComputerLevel::Easy, Script::None}, idle{ComputerLevel::None, Script::Idle};
      const ComputerRun run = RunSeats(seat == 1 ? easy : idle, seat == 1 ? idle : easy, ClockNumber(n), 1, 30 * Minute);
      ASSERT_EQ(run.Matches.size(), 1u) << "world " << n << " seat " << seat;
      EXPECT_EQ(run.Matches[0].Wins[seat], 3) << "world " << n << " seat " << seat;
      for (const ComputerRound& r : run.Matches[0].Rounds) {
        EXPECT_EQ(r.EndedBy, RoundEnd::Hits) << "world " << n << " seat " << seat;
        EXPECT_LE(r.Frames, 3 * FramesPerMinute) << "world " << n << " seat " << seat;
      }
    }
}

// Every match ends with a winner, no round by a tank running dry, and no
// round has a live tank standing still away from the bases for 30 s. Two
// easy tanks, seeing only their own views, may look for each other a long while.
void ExpectMatchesFinish(ComputerLevel level) {
  const PitTime limit = (level == ComputerLevel::Easy ? 45 : 30) * Minute;
  for (int n = 0; n < Matches; ++n) {
    const ComputerRun run = RunComputerMatches(level, level, ClockNumber(n), 1, limit);
    ASSERT_EQ(run.Matches.size(), 1u) << "clock " << n;
    const ComputerMatch& m = run.Matches[0];
    EXPECT_TRUE(m.Wins[1] == 3 || m.Wins[2] == 3) << "clock " << n;
    for (const ComputerRound& r : m.Rounds) {
      EXPECT_NE(r.Winner, 0) << "clock " << n;
      EXPECT_LT(r.LongestStill[1], FramesPerMinute / 2) << "clock " << n;
      EXPECT_LT(r.LongestStill[2], FramesPerMinute / 2) << "clock " << n;
      EXPECT_NE(r.EndedBy, RoundEnd::Dry) << "clock " << n;
    }
  }
}

TEST(ComputerPlayer, TwoEasyComputersFinishEveryMatch) { ExpectMatchesFinish(ComputerLevel::Easy); }
TEST(ComputerPlayer, TwoNormalComputersFinishEveryMatch) { ExpectMatchesFinish(ComputerLevel::Normal); }
TEST(ComputerPlayer, TwoHardComputersFinishEveryMatch) { ExpectMatchesFinish(ComputerLevel::Hard); }

// The way back is the way it came with the loops cut out, and the way to a
// place is followed a few points at a time.
TEST(ComputerTrail, CutsLoopsAndLeadsAlong) {
  Trail t;
  StartTrail(t, 100, 100);
  for (int16_t x = 101; x <= 200; ++x) ExtendTrail(t, x, 100);  // out 100 px
  EXPECT_EQ(TrailLength(t, 200, 100), 100);
  for (int16_t y = 101; y <= 130; ++y) ExtendTrail(t, 200, y);  // down 30
  for (int16_t x = 199; x >= 150; --x) ExtendTrail(t, x, 130);  // back 50 below the way out
  EXPECT_NEAR(TrailLength(t, 150, 130), 100 + 30 + 50, TrailGap);
  for (int16_t y = 129; y >= 100; --y) ExtendTrail(t, 150, y);  // up onto the way out
  EXPECT_LE(TrailLength(t, 150, 100), 50 + TrailGap);           // the loop is gone
  EXPECT_GE(TrailLength(t, 150, 100), 50);

  StartTrail(t, 100, 100);
  for (int16_t x = 101; x <= 200; ++x) ExtendTrail(t, x, 100);
  const int first = NextPointAlong(t, 100, 100, -1, 3);
  EXPECT_EQ(t.X[first], 100 + 3 * TrailGap);
  EXPECT_EQ(NextPointAlong(t, 110, 100, first, 3), first);  // holds while on its way
  EXPECT_EQ(NextPointAlong(t, t.X[first], 100, first, 3), first + 3);
  EXPECT_EQ(NextPointAlong(t, 100, 150, -1, 3), -1);  // far off it
  EXPECT_EQ(NextPointAlong(t, 200, 100, -1, 3), -1);  // at its end
}

// Two views whose ruled-out places (the view and the walls' reach round it)
// each cover part of a cell together rule the whole cell out; a cell only
// partly covered stays open.
TEST(ComputerSight, RulesOutExactlyWhatTheViewsShowed) {
  const auto b = std::make_unique<TankBrain>();
  b->Player = 2;
  b->Level = ComputerLevel::Easy;
  ForgetWorld(*b);  // its memory is plain dirt: a world without walls
  const auto cellAt = [](int x, int y) { return int16_t((y / CellSize) * CellColumns + x / CellSize); };
  const int16_t cell = cellAt(400, 200);  // x 400..407, y 200..207
  const int baseX = 800, baseY = 340;
  ASSERT_TRUE(BaseMayStand(*b, cell, baseX, baseY));
  LookForOtherBase(*b, b->Senses.Map, ViewBox{300, 200, 386, 260});  // rules out up to x 403
  EXPECT_TRUE(BaseMayStand(*b, cell, baseX, baseY));
  LookForOtherBase(*b, b->Senses.Map, ViewBox{421, 200, 500, 260});  // from x 404 to 517
  EXPECT_FALSE(BaseMayStand(*b, cell, baseX, baseY));
  EXPECT_FALSE(BaseMayStand(*b, cellAt(400, 184), baseX, baseY));
  EXPECT_TRUE(BaseMayStand(*b, cellAt(512, 200), baseX, baseY)) << "x 512..519, ruled out up to 517";
  EXPECT_TRUE(BaseMayStand(*b, cellAt(400, 176), baseX, baseY)) << "y 176..183, ruled out from 183";
}

TEST(ComputerPlayer, HardBeatsEasyInMostMatches) {
  int hardWins = 0;
  for (int n = 0; n < Matches; ++n) {
    // Hard takes each side in turn: BLUE moves first in every frame.
    const int hard = 1 + n % 2;
    const ComputerRun run = RunComputerMatches(hard == 1 ? ComputerLevel::Hard : ComputerLevel::Easy,
                                               hard == 2 ? ComputerLevel::Hard : ComputerLevel::Easy, ClockNumber(n),
                                               1, 30 * Minute);
    ASSERT_EQ(run.Matches.size(), 1u) << "clock " << n;
    hardWins += run.Matches[0].Wins[hard] == 3;
  }
  RecordProperty("HardWins", hardWins);
  EXPECT_GE(hardWins, 15) << "hard won " << hardWins << " of " << Matches;
}

// A few worlds of the ladder: each level beats the scripted players (the
// turret in its base and the idle tank were lost to before) and the ladder
// comes out the same however many threads play it.
TEST(ComputerPlayer, LadderSliceBeatsTheScriptsAndIsRepeatable) {
  std::vector<Pairing> pairings;
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard})
    for (Script s : {Script::Idle, Script::Turret, Script::Patrol})
      pairings.push_back(Pairing{Player{level, Script::None}, Player{ComputerLevel::None, s}});
  constexpr int Worlds = 3;
  const std::vector<PairingScore> one = PlayLadder(pairings, 0, Worlds, 1);
  const std::vector<PairingScore> four = PlayLadder(pairings, 0, Worlds, 4);
  for (size_t i = 0; i < pairings.size(); ++i) {
    const std::string name = std::string(ComputerLevelName(pairings[i].Subject.Level)) + " vs " +
                             ScriptName(pairings[i].Opponent.Kind);
    // Easy, seeing only its own view, may lose a match to the patrol.
    EXPECT_GE(one[i].Wins, pairings[i].Subject.Level == ComputerLevel::Easy ? Worlds : 2 * Worlds) << name;
    EXPECT_EQ(one[i].SubjectDry, 0) << name;
    EXPECT_LT(one[i].LongestStill, FramesPerMinute / 2) << name;
    EXPECT_EQ(four[i].MatchFrames, one[i].MatchFrames) << name;
    EXPECT_EQ(four[i].RoundsWonByHits, one[i].RoundsWonByHits) << name;
  }
}

// The aim point of a tank seen over a few frames: one that keeps a way is led
// by its pace, one that shuffles back and forth is met where it oscillates
// (a lead from its last step alone is always wrong for it).
TEST(ComputerPrediction, LeadsASteadyTankAndMeetsAShufflerInTheMiddle) {
  struct Case {
    const char* Name;
    std::vector<int16_t> Xs;
    int Frames;
    int16_t X;
  };
  const Case cases[] = {
      {"still", {100, 100, 100, 100, 100}, 6, 100},
      {"steady right", {100, 101, 102, 103, 104, 105, 106, 107}, 6, 113},
      {"steady left", {107, 106, 105, 104, 103, 102, 101, 100}, 4, 96},
      {"every frame", {100, 101, 100, 101, 100, 101, 100, 101}, 6, 101},
      {"every two frames", {100, 101, 102, 101, 100, 101, 102, 101}, 6, 101},
      {"three frames", {100, 101, 102, 103, 102, 101, 100, 101}, 6, 101},
      {"one sighting", {100}, 6, 100},
  };
  for (const Case& c : cases) {
    EnemyTrack t;
    for (int16_t x : c.Xs) TrackSighting(t, x, 200);
    int16_t x = 0, y = 0;
    PredictPosition(t, c.Frames, x, y);
    EXPECT_NEAR(x, c.X, 1) << c.Name;
    EXPECT_EQ(y, 200) << c.Name;
  }
}

// Tactics a person finds within a few matches, on worlds the levels were not
// tuned on: a camper holding its entrance under fire (it walked into the line
// round after round), a camper that fires at what its view shows (met at the
// entrance, inside its view), a hit-and-run tank (it drove up the tunnel in
// its line), a wall-sitter beside its entrance (it fired for ever at the edge
// of a fidgeting tank), a tank shuffling in the middle of its base (it walked
// into the line while its shots flew along it, and traded them from behind)
// and hard against hard (both went home to repair
// together, round after round).
TEST(ComputerPlayer, BeatsWhatAPersonFindsQuickly) {
  struct Case {
    ComputerLevel Level;
    Player Opponent;
    int First, Worlds, MinWins;  // of 2 * Worlds matches
    int Unfinished = 0;           // matches cut short, or rounds over five minutes, yet allowed
  };
  const Case cases[] = {
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Camper}, 100, 6, 10},
      {ComputerLevel::Normal, {ComputerLevel::None, Script::Camper}, 100, 6, 10},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Blind}, 100, 6, 9},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::HitRun}, 100, 6, 12},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Shuffler}, 100, 40, 76, 1},
      {ComputerLevel::Normal, {ComputerLevel::None, Script::Shuffler}, 100, 40, 36},
      // A long way to a tank fidgeting in its base: the search for it started over
      // whenever the tank stirred, and never ended.
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Jiggler}, 129, 1, 2},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Patrol}, 129, 1, 2},
      // A tank far off that moves up and down as the computer does: its way
      // flipped from one entrance of its own base to the other for ever.
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Diagonal}, 113, 4, 4, 1},
      {ComputerLevel::Normal, {ComputerLevel::None, Script::Sitter}, 100, 6, 12},
      // A camper's base straight below its own: it went down the column the
      // camper fired along, to the near entrance or through the base to the far one.
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Camper}, 101, 1, 2},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Camper}, 129, 1, 2},
      // A diagonal mover pressed into a corner of its base, facing the way the
      // computer came: the computer crossed that line beside it, on its way in.
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Diagonal}, 109, 1, 2},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Diagonal}, 112, 1, 2},
      // Off a path found from where it stood, it headed back to that path's
      // start while the next search ran from there: between its base's two
      // entrances for the rest of the match.
      {ComputerLevel::Hard, {ComputerLevel::None, Script::Diagonal}, 114, 1, 2},
      // Easy repaired at its base under a turret's shots from out of its view,
      // the shield never rising, for the rest of the match.
      {ComputerLevel::Easy, {ComputerLevel::None, Script::Turret}, 101, 1, 2},
      // Going home to repair along the track it came by, in the line of a
      // hit-and-run tank at the corner of its base: shot in the back, round after round.
      {ComputerLevel::Normal, {ComputerLevel::None, Script::HitRun}, 132, 1, 2},
      {ComputerLevel::Hard, {ComputerLevel::None, Script::HitRun}, 132, 1, 2},
      // Easy met a camper that fires only at what its view shows inside that
      // view, where it answers first: a tank seen holding its place is fired
      // at from beyond it.
      {ComputerLevel::Easy, {ComputerLevel::None, Script::Blind}, 104, 4, 3},
      // A diagonal mover inside its base by the wall, following the computer
      // up and down outside it: the line the computer went round to flipped
      // from one entrance to the other, for the rest of the match.
      {ComputerLevel::Easy, {ComputerLevel::None, Script::Diagonal}, 127, 1, 1},
      {ComputerLevel::Easy, {ComputerLevel::None, Script::Diagonal}, 133, 1, 0},
  };
  for (const Case& c : cases) {
    const Pairing pairing{Player{c.Level, Script::None}, c.Opponent};
    const PairingScore s = PlayLadder({pairing}, c.First, c.Worlds, 4)[0];
    const std::string name = std::string(ComputerLevelName(c.Level)) + " vs " + ScriptName(c.Opponent.Kind);
    EXPECT_GE(s.Wins, c.MinWins) << name;
    EXPECT_LE(s.Unfinished, c.Unfinished) << name;
    EXPECT_LE(s.LongRounds, c.Unfinished) << name;
  }
  // Hard beats normal in at least 80% of the held-out matches.
  const Pairing levels{Player{ComputerLevel::Hard, Script::None}, Player{ComputerLevel::Normal, Script::None}};
  EXPECT_GE(PlayLadder({levels}, 100, 40, 4)[0].Wins, 64);
  // On world 104 hard went to and fro beside its base for two minutes, its
  // goal flipping between two points of its trail, and ran dry.
  const Pairing easy{Player{ComputerLevel::Hard, Script::None}, Player{ComputerLevel::Easy, Script::None}};
  EXPECT_EQ(PlayLadder({easy}, 104, 1, 2)[0].SubjectDry, 0);
  const Pairing hard{Player{ComputerLevel::Hard, Script::None}, Player{ComputerLevel::Hard, Script::None}};
  const PairingScore s = PlayLadder({hard}, 100, 10, 4)[0];
  EXPECT_EQ(s.LongRounds, 0);
  EXPECT_LT(s.LongestRound, 3 * FramesPerMinute);
}

TEST(ComputerPlayer, SameSessionPlaysTheSameWay) {
  const ComputerRun first = RunComputerMatches(ComputerLevel::Easy, ComputerLevel::Hard, ClockNumber(3), 2, 30 * Minute);
  const ComputerRun second = RunComputerMatches(ComputerLevel::Easy, ComputerLevel::Hard, ClockNumber(3), 2, 30 * Minute);
  ASSERT_EQ(first.Matches.size(), 2u);
  EXPECT_GT(first.KeyBytes, 100u);
  EXPECT_EQ(second.KeyBytes, first.KeyBytes);
  EXPECT_EQ(second.FinalHash, first.FinalHash);
}

TEST(ComputerPlayer, RecordedKeysReplayToTheSameState) {
  const ComputerRun played =
      RunComputerMatches(ComputerLevel::None, ComputerLevel::Normal, ClockNumber(1), 1, 30 * Minute, true);
  ASSERT_EQ(played.Matches.size(), 1u);
  ASSERT_FALSE(played.Recording.empty());
  const ComputerRun replayed = ReplayComputerMatches(played.Recording, ClockNumber(1), 1, 30 * Minute);
  ASSERT_EQ(replayed.Matches.size(), 1u);
  EXPECT_EQ(replayed.Matches[0].Wins[2], 3);
  EXPECT_EQ(replayed.FinalHash, played.FinalHash);
}

struct OptionCase {
  std::vector<const char*> Args;
  bool Ok;
  ComputerLevel Blue, Green;
};

TEST(ComputerPlayer, OptionNamesTheTankAndTheLevel) {
  const OptionCase cases[] = {
      {{"--computer", "green"}, true, ComputerLevel::None, ComputerLevel::Normal},
      {{"--computer", "blue:hard"}, true, ComputerLevel::Hard, ComputerLevel::None},
      {{"--computer", "blue:easy", "--computer", "green:hard"}, true, ComputerLevel::Easy, ComputerLevel::Hard},
      {{"--computer", "purple"}, false, ComputerLevel::None, ComputerLevel::None},
      {{"--computer", "green:expert"}, false, ComputerLevel::None, ComputerLevel::None},
      {{"--computer", "green:"}, false, ComputerLevel::None, ComputerLevel::None},
      {{"--computer"}, false, ComputerLevel::None, ComputerLevel::None},
  };
  for (const OptionCase& c : cases) {
    std::vector<const char*> argv = {"dredmole"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    HostOptions o;
    std::string error;
    const ParseOutcome outcome = ParseOptions(int(argv.size()), argv.data(), o, error);
    EXPECT_EQ(outcome == ParseOutcome::Run, c.Ok) << c.Args.back();
    if (!c.Ok) {
      EXPECT_NE(error.find("--computer"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(o.Computer[int(Seat::Blue)], c.Blue) << c.Args.back();
    EXPECT_EQ(o.Computer[int(Seat::Green)], c.Green) << c.Args.back();
  }
}

TEST(ComputerPlayer, WindowTitleSaysWhoIsTheComputer) {
  HostOptions o;
  EXPECT_EQ(ComputerWindowTitle(o), "DREDMOLE");
  o.Computer[int(Seat::Green)] = ComputerLevel::Normal;
  EXPECT_EQ(ComputerWindowTitle(o), "DREDMOLE - GREEN: computer (normal)");
  o.Computer[int(Seat::Blue)] = ComputerLevel::Hard;
  EXPECT_EQ(ComputerWindowTitle(o), "DREDMOLE - BLUE: computer (hard), GREEN: computer (normal)");
}

}  // namespace
