// Recording a session and playing it back: the same fingerprints and
// snapshots however the waits were split, a recording cut short plays all it
// holds, a changed one is caught, and every damaged file gets its one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "session/replay/replay_info.h"
#include "session/replay/replay_session.h"
#include "support/harness.h"

namespace {

// Blue leaves its base by the top gap, digs along the row the bases share,
// enters green's base from above and destroys it; snapshots on the way.
constexpr char Round[] =
    "wait 500 ms\ntap f1\nwait 5000 ms\npress lctrl\npress w\nwait 2000 ms\nsnapshot out\nrelease w\npress d\n"
    "wait 7700 ms\nrelease d\npress x\nsnapshot above\nwait 1500 ms\nrelease x\nwait 1000 ms\nsnapshot hit\n"
    "wait 2300 ms\nrelease lctrl\nwait 4000 ms\nsnapshot next\n";
// The same moments, for the replay.
constexpr char Snapshots[] =
    "wait 7500 ms\nsnapshot out\nwait 7700 ms\nsnapshot above\nwait 2500 ms\nsnapshot hit\nwait 6300 ms\n"
    "snapshot next\n";

// The recording keeps this configuration in its header, and Replay builds its machine from there,
// so the fixed start clock reaches the replayed session through the file.
PcConfig MatchConfig() {
  PcConfig c = TestConfig();
  c.Clock = DateTime{1992, 3, 14, 12, 51, 55, 0};
  return c;
}

// ctest runs every case in a process of its own, side by side.
std::string TempPath(const std::string& name) {
  // Within one process the given name alone keeps files apart, so a test that picks a name already
  // in use overwrites that file. TempDir() ends in a separator, which is why none is added here.
  return testing::TempDir() + "dredmole_replay_" + std::to_string(::getpid()) + "_" + name;
}

// A path that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An existing file is replaced. The stream is a temporary, so it is flushed and closed when the
// statement ends, and a Replay right after it finds all the bytes.
void WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// What is left of one run after its host and machine are gone. Parts sits on the heap so that
// moving a Session out of Record or Replay does not move the recorder or player. Status stays -1
// when the run never got as far as RunHeadless.
struct Session {
  int Status = -1;
  std::string Message;  // what the replay says on stderr
  std::map<std::string, std::string> Snapshots;
  std::unique_ptr<ReplayParts> Parts = std::make_unique<ReplayParts>();
};

// A headless run of `script` with the recorder or the player of `parts` attached.
void RunWith(Session& run, std::string_view script, const PcConfig& config) {
  // The results go out through `run` because the ASSERT macros need a function that returns void.
  // The parts are attached before the machine is built and run, so the recorder or player is in
  // place from the first moment.
  auto host = std::make_unique<HeadlessHost>();
  host->EchoErrors = false;
  std::string error;
  ASSERT_TRUE(ParseScript(script, "test", host->Player.Actions, error)) << error;
  AttachReplayParts(*host, *run.Parts);
  auto pc = std::make_unique<Pc>(*host, config);
  run.Status = RunHeadless(*host, *pc);
  // The host dies with this function, so its snapshots are copied out first.
  run.Snapshots = host->Player.Snapshots;
  // For a replay the run's own exit status is just an input: ReplayOutcome weighs it against what
  // the player found, and fills in the message the tests look at.
  if (run.Parts->Replaying) run.Status = ReplayOutcome(run.Parts->Player, run.Status, run.Message);
}

// Callers may read the file as soon as this returns, while the Session and the recorder in it are
// still alive. The recording therefore has to be complete on the disk when the run ends, not when
// the recorder is destroyed.
Session Record(std::string_view script, const std::string& path, const PcConfig& config = MatchConfig()) {
  Session run;
  std::string error;
  EXPECT_TRUE(OpenReplayRecorder(run.Parts->Recorder, path, config, error)) << error;
  run.Parts->Recording = true;
  RunWith(run, script, config);
  return run;
}

// Loads the file and plays it on a machine set up from the file's own header. A file that does not
// load ends here as BadInput with the loader's message, and nothing is run. The script may add
// waits and snapshots; the keys come from the file, so an empty script still plays the whole
// recording.
Session Replay(const std::string& path, std::string_view script = "") {
  Session run;
  ReplayParts& parts = *run.Parts;
  std::string error;
  if (!LoadReplay(path, parts.Player.File, error)) {
    run.Status = HostStatus::BadInput;
    run.Message = error;
    return run;
  }
  parts.Player.Path = path;
  parts.Replaying = true;
  RunWith(run, script, parts.Player.File.Header.Config);
  return run;
}

// One recording for the whole suite: a round with hits and a destruction.
class Replays : public testing::Test {
 protected:
  // GoogleTest calls this once for each suite, and DamagedReplay inherits it: in a process that
  // runs both suites the recording is made anew for the second, after the first has deleted its
  // own. Bytes must be read after Record has returned.
  static void SetUpTestSuite() {
    Recorded = new Session(Record(Round, Path()));
    Bytes = new std::string(ReadAll(Path()));
  }
  static void TearDownTestSuite() {
    delete Recorded;
    delete Bytes;
    std::remove(Path().c_str());
  }
  static std::string Path() { return TempPath("round.dmr"); }
  // Decodes the shared bytes afresh for each caller, so a test may change its copy without
  // disturbing the others. The name given here serves for error messages; no file is opened.
  static ReplayFile Parsed() {
    ReplayFile f;
    std::string error;
    EXPECT_TRUE(ReadReplay(*Bytes, "round.dmr", f, error)) << error;
    return f;
  }
  static Session* Recorded;
  static std::string* Bytes;
};
Session* Replays::Recorded = nullptr;
std::string* Replays::Bytes = nullptr;

TEST_F(Replays, ReplayGivesTheSameHashesAndSnapshots) {
  ASSERT_EQ(Recorded->Status, 0);
  const ReplayFile f = Parsed();
  ASSERT_TRUE(f.Complete);
  EXPECT_GE(f.Checkpoints.size(), 2u);
  ASSERT_FALSE(f.Scores.empty());
  EXPECT_EQ(f.Scores.front().Match.Wins[1], 1);  // the round was won by a destruction
  EXPECT_GT(f.Scores.front().Match.ShotsHit[1], 0);

  // The script has no keys to break up its waits, so it uses the sums of those in Round: 500 +
  // 5000 + 2000 = 7500 ms before `out`, 7700 to `above`, 1500 + 1000 = 2500 to `hit` and 2300 +
  // 4000 = 6300 to `next`.
  Session replay = Replay(Path(), Snapshots);
  EXPECT_EQ(replay.Status, 0) << replay.Message;
  // The player's index has moved past the last checkpoint, so the comparison did not stop early.
  EXPECT_EQ(replay.Parts->Player.NextCheckpoint, f.Checkpoints.size());
  // The count comes first because the [] in the loop below would quietly add an empty entry for a
  // missing name.
  ASSERT_EQ(replay.Snapshots.size(), 4u);
  for (const auto& [name, text] : Recorded->Snapshots) EXPECT_EQ(replay.Snapshots[name], text) << name;
  // The snapshots differ among themselves: they show the round as it went on.
  EXPECT_NE(replay.Snapshots["out"], replay.Snapshots["hit"]);
}

TEST_F(Replays, ReplayThatDiffersStopsAtThatCheckpoint) {
  ReplayFile f = Parsed();
  ASSERT_GE(f.Checkpoints.size(), 2u);
  // One flipped bit in the second checkpoint's hash; the first one stands at time 0. EncodeReplay
  // writes the file anew around it, so it loads without complaint and the difference shows up
  // during play, as ReplayDiffers and not as BadInput.
  f.Checkpoints[1].Hash ^= 1;
  const std::string path = TempPath("changed_hash.dmr");
  const std::vector<uint8_t> bytes = EncodeReplay(f);
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const Session run = Replay(path);
  EXPECT_EQ(run.Status, HostStatus::ReplayDiffers);
  // The message counts in ticks while the file holds PIT units, hence the division, which rounds
  // down.
  EXPECT_EQ(run.Message, path + ": replay differs from the recording at tick " +
                             std::to_string(f.Checkpoints[1].At / PitUnitsPerTick) + ": the state");
  std::remove(path.c_str());
}

// The end is checked too, and the message says what of it differs.
TEST_F(Replays, ADifferentEndIsNamed) {
  // One path serves all the cases, since WriteAll replaces the file each time. In the table, the
  // change of EndAt is a single PIT unit, so the test looks for the start of that message and
  // leaves the tick numbers open.
  const std::string path = TempPath("changed_end.dmr");
  const std::string tick = std::to_string(Parsed().EndAt / PitUnitsPerTick);
  const struct {
    void (*Change)(ReplayFile&);
    std::string Says;
  } cases[] = {
      {[](ReplayFile& f) { f.EndStatus = 3; }, "at tick " + tick + ": the exit status (recorded 3, replayed 0)"},
      {[](ReplayFile& f) { f.EndHash ^= 1; }, "at tick " + tick + ": the state at the end"},
      {[](ReplayFile& f) { f.EndAt += 1; }, "the end time (recorded tick "},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case; otherwise the earlier changes would still be in it and could be
    // the ones reported.
    ReplayFile f = Parsed();
    c.Change(f);
    const std::vector<uint8_t> bytes = EncodeReplay(f);
    WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const Session run = Replay(path);
    EXPECT_EQ(run.Status, HostStatus::ReplayDiffers);
    EXPECT_NE(run.Message.find(c.Says), std::string::npos) << run.Message;
  }
  std::remove(path.c_str());
}

TEST_F(Replays, ReplayWithAKeyLostDiffers) {
  ReplayFile f = Parsed();
  // Blue's fire key never went down.
  for (size_t i = 0; i < f.Inputs.size(); ++i)
    if (f.Inputs[i].Byte == 0x1D) {
      // The first press goes and nothing else: the key's release stays in the file. Leaving the
      // loop at once matters too, as the erase shifts the later inputs down by one.
      f.Inputs.erase(f.Inputs.begin() + long(i));
      break;
    }
  const std::string path = TempPath("lost_key.dmr");
  const std::vector<uint8_t> bytes = EncodeReplay(f);
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The file is well formed and its checkpoint hashes are the recorded ones, so the difference has
  // to come from play itself: without its fire key, blue's round goes another way.
  EXPECT_EQ(Replay(path).Status, HostStatus::ReplayDiffers);
  std::remove(path.c_str());
}

// A killed recorder leaves its file cut anywhere: it replays every whole chunk.
TEST_F(Replays, RecordingCutShortReplaysAllItHolds) {
  // The header takes 28 bytes plus the length of the program version. The chunk behind it starts
  // with its payload length, low byte first, and takes 8 bytes besides the payload: length bytes
  // 0x2C 0x01 mean 44 + 256 = 300, so that chunk ends 308 bytes after the header.
  const size_t header = 8 + 2 + 1 + std::string(DREDMOLE_VERSION).size() + 1 + 4 + 8 + 4;
  // The first chunk ends with the checkpoint at 0.
  const size_t firstChunk = header + 8 + (size_t(uint8_t((*Bytes)[header])) | size_t(uint8_t((*Bytes)[header + 1])) << 8);
  const std::string path = TempPath("cut.dmr");
  size_t previousInputs = 0;
  // The cuts start at the end of the first chunk because a file without its first checkpoint is
  // refused outright. They move on by a seventh of what follows the header, so most can fall
  // inside a chunk, and they stay below the full size, so every one leaves the file incomplete.
  for (size_t cut = firstChunk; cut < Bytes->size(); cut += (Bytes->size() - header) / 7) {
    WriteAll(path, std::string_view(*Bytes).substr(0, cut));
    ReplayFile f;
    std::string error;
    // The same bytes are decoded here as well, to learn how many inputs the cut file holds. The
    // player below must have used up exactly that many.
    ASSERT_TRUE(ReadReplay(std::string_view(*Bytes).substr(0, cut), path, f, error)) << error;
    ASSERT_FALSE(f.Complete);
    // A longer piece of the same file cannot hold fewer inputs than a shorter one.
    EXPECT_GE(f.Inputs.size(), previousInputs);
    previousInputs = f.Inputs.size();
    const Session run = Replay(path, Snapshots);
    // Running out of recording is no failure: the status stays 0, and the message tells how far
    // the replay got.
    EXPECT_EQ(run.Status, 0) << "cut at " << cut << ": " << run.Message;
    EXPECT_TRUE(run.Parts->Player.ReachedCut);
    EXPECT_EQ(run.Parts->Player.NextInput, f.Inputs.size());
    EXPECT_NE(run.Message.find("cut short; replayed all it holds, to tick " +
                               std::to_string(LastRecordTime(f) / PitUnitsPerTick)),
              std::string::npos);
    // What it shows up to there is what the recording showed.
    for (const auto& [name, text] : run.Snapshots) EXPECT_EQ(Recorded->Snapshots[name], text) << name;
  }
  // Guards the loop itself: if no cut had held an input, the checks above would have shown little
  // about playing them.
  EXPECT_GE(previousInputs, 1u);
  std::remove(path.c_str());
}

// Keys after the last checkpoint of a cut-short file are played, and the
// rounds it holds are described.
TEST_F(Replays, CutShortFileKeepsItsLastRecords) {
  ReplayFile f = Parsed();
  ASSERT_FALSE(f.Scores.empty());
  f.Complete = false;
  // Cut after the round was scored, where keys follow the last checkpoint;
  // keys up to the next checkpoint's time stay.
  const auto keysAfter = [&](PitTime at) {
    // Looks at one checkpoint interval, open at its start and closed at its end: an input at the
    // very time of the next checkpoint still counts.
    for (const ReplayInput& in : f.Inputs)
      if (in.At > at && in.At <= at + ReplayFormat::CheckpointInterval) return true;
    return false;
  };
  // The loop rounds `last` down to its checkpoint and looks for inputs in the interval after it.
  // With an interval of 100 and a score at 250 it tries (200, 300]; if that is empty, `last`
  // becomes 350 and it tries (300, 400]. It ends because an input follows the score in Round, so a
  // changed script must keep one there.
  PitTime last = f.Scores.front().At;
  while (!keysAfter(last / ReplayFormat::CheckpointInterval * ReplayFormat::CheckpointInterval))
    last += ReplayFormat::CheckpointInterval;
  std::erase_if(f.Checkpoints, [&](const ReplayCheckpoint& c) { return c.At > last; });
  // Inputs may run up to the time of the first checkpoint that was taken out, but not beyond it:
  // the reader refuses a file with a time past a missing checkpoint. In the example above the last
  // checkpoint left is 300 and `next` is 400.
  const PitTime next = f.Checkpoints.back().At + ReplayFormat::CheckpointInterval;
  std::erase_if(f.Inputs, [&](const ReplayInput& in) { return in.At > next; });
  std::erase_if(f.Scores, [&](const ReplayScore& sc) { return sc.At > next; });
  ASSERT_GT(f.Inputs.back().At, f.Checkpoints.back().At);
  // The score must lie before the last checkpoint and some input after it, or the file would not
  // show the case under test. This holds when the loop above has moved on at least once: without a
  // step, the last checkpoint would be at or before the score.
  ASSERT_LT(f.Scores.back().At, f.Checkpoints.back().At);
  const std::string path = TempPath("cut_keys.dmr");
  const std::vector<uint8_t> bytes = EncodeReplay(f);
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const Session run = Replay(path);
  EXPECT_EQ(run.Status, 0) << run.Message;
  // The inputs behind the last checkpoint have been played as well, although no later checkpoint
  // vouches for them.
  EXPECT_EQ(run.Parts->Player.NextInput, f.Inputs.size());
  const std::string info = DescribeReplay(run.Parts->Player.File, "x.dmr");
  EXPECT_NE(info.find("round 1 over at tick"), std::string::npos) << info;
  EXPECT_NE(info.find("round 2 was under way when the recording was cut"), std::string::npos) << info;
  std::remove(path.c_str());
}

// What a kill would leave: at any moment the file on the disk replays to within a second of it.
struct DiskLooker : SessionWatcher {
  // Reads the recording from inside the running session, while the recorder is still writing it,
  // and compares it with the key bytes it has counted itself.
  std::string Path;
  PitTime LookAt = 0;
  std::vector<PitTime> Keys;  // every key byte the controller took, by time
  bool Looked = false;
  void KeyByte(HostRunner& runner, uint8_t) override { Keys.push_back(runner.Clock); }
  void Waited(HostRunner& runner, Pc&) override {
    if (Looked || runner.Clock < LookAt) return;
    // Set before the checks, because a failed ASSERT leaves the function: the file is looked at
    // once and not again at every later wait.
    Looked = true;
    ReplayFile f;
    std::string error;
    ASSERT_TRUE(LoadReplay(Path, f, error)) << error;
    EXPECT_FALSE(f.Complete);
    EXPECT_GE(LastRecordTime(f) + PitHz, runner.Clock);
    // Keys of the last second may still be missing from the file, so both counts stop one second
    // back. LookAt is 7 seconds or more in the test below, which keeps this difference above zero.
    const PitTime safe = runner.Clock - PitHz;
    size_t onDisk = 0, taken = 0;
    // The file's inputs also hold stop records, which KeyByte does not see, so they are left out
    // of the count.
    for (const ReplayInput& in : f.Inputs) onDisk += !in.Stop && in.At <= safe;
    for (PitTime at : Keys) taken += at <= safe;
    EXPECT_EQ(onDisk, taken);
    // Shows that the equality above was not between two zeros. With the earliest look, at 7 s, the
    // limit is 6 s: F1 down and up at 0.5 s, then left Ctrl and W down at 5.5 s, make four.
    EXPECT_GE(taken, 4u);
  }
};

TEST(ReplayRecorder, TheFileHoldsAllButTheLastSecond) {
  const std::string path = TempPath("on_disk.dmr");
  for (const PitTime at : {PitTime(7 * PitHz), PitTime(13 * PitHz + 12345), PitTime(19 * PitHz)}) {
    // Put together by hand instead of through RunWith, because the looker has to be added to the
    // host before the run.
    Session run;
    std::string error;
    ASSERT_TRUE(OpenReplayRecorder(run.Parts->Recorder, path, MatchConfig(), error)) << error;
    run.Parts->Recording = true;
    DiskLooker looker;
    looker.Path = path;
    looker.LookAt = at;
    auto host = std::make_unique<HeadlessHost>();
    host->EchoErrors = false;
    ASSERT_TRUE(ParseScript(Round, "test", host->Player.Actions, error)) << error;
    AttachReplayParts(*host, *run.Parts);
    AddWatcher(*host, looker);
    auto pc = std::make_unique<Pc>(*host, MatchConfig());
    EXPECT_EQ(RunHeadless(*host, *pc), 0);
    // The looker's checks happen inside the run, so a session that ended before LookAt would pass
    // without them. Round lasts 24 seconds by its waits, and the latest look is at 19.
    EXPECT_TRUE(looker.Looked);
  }
  std::remove(path.c_str());
}

// A script whose `wait N ms` lines are cut into pieces of at most `piece` ms
// with a snapshot between each two: the waits split anywhere.
std::string Split(std::string_view script, uint64_t piece) {
  std::string out;
  int n = 0;
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);) {
    uint64_t ms = 0;
    char unit[8] = {};
    if (std::sscanf(line.c_str(), "wait %lu %7s", &ms, unit) == 2 && std::string(unit) == "ms") {
      // With pieces of 37, a wait of 100 becomes 37, 37 and 26 with two snapshots between them. A
      // wait of exactly 74 becomes 37 and 37, as the comparison is strict and leaves no wait of 0.
      // `piece` must not be 0, or the loop would not end. The number `n` runs on over the whole
      // script, so no two of these snapshots share a name.
      for (; ms > piece; ms -= piece) out += "wait " + std::to_string(piece) + " ms\nsnapshot split" + std::to_string(n++) + "\n";
      line = "wait " + std::to_string(ms) + " ms";
    }
    // Whatever is not a wait in milliseconds, such as a wait in ticks, passes through unchanged.
    out += line + "\n";
  }
  return out;
}

// The script's lines other than key lines: what a replay's script may hold.
std::string WithoutKeys(std::string_view script) {
  // rfind with position 0 can match at the start of the line and nowhere else, so this is a test
  // for a prefix. The waits around a dropped key line stay separate, and their sum is unchanged.
  std::string out;
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("press", 0) != 0 && line.rfind("release", 0) != 0 && line.rfind("tap", 0) != 0) out += line + "\n";
  return out;
}

std::string WithoutSnapshots(std::string_view script) {
  // The counterpart of WithoutKeys: the keys stay, so the result can still be recorded.
  std::string out;
  std::istringstream lines{std::string(script)};
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("snapshot", 0) != 0) out += line + "\n";
  return out;
}

struct SplitCase {
  // Becomes part of the test's name and of its file's name, so it holds letters, digits and
  // underscores.
  const char* Name;
  std::string Recorded;  // the script of the recording
  std::string Replayed;  // the replay's own script
};

void PrintTo(const SplitCase& s, std::ostream* os) { *os << s.Name; }

// A checkpoint is the same state however the waits around it were split.
class SplitWaits : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWaits, ReplayAgreesWithItsRecording) {
  const std::string path = TempPath(std::string(GetParam().Name) + ".dmr");
  const Session recorded = Record(GetParam().Recorded, path);
  ASSERT_EQ(recorded.Status, 0);
  const Session replay = Replay(path, GetParam().Replayed);
  EXPECT_EQ(replay.Status, 0) << replay.Message;
  const ReplayFile& f = replay.Parts->Player.File;
  // Both indexes have to reach the end: every checkpoint was compared and every input handed over,
  // however the two scripts divided the time between them.
  EXPECT_EQ(replay.Parts->Player.NextCheckpoint, f.Checkpoints.size());
  EXPECT_EQ(replay.Parts->Player.NextInput, f.Inputs.size());
  for (const auto& [name, text] : replay.Snapshots) {
    const auto seen = recorded.Snapshots.find(name);
    if (seen != recorded.Snapshots.end()) {
      EXPECT_EQ(seen->second, text) << name;
    }
  }
  std::remove(path.c_str());
}

// The program took the key the script ended with: F1 started a match.
TEST(SplitWaits, ScriptEndingWithAKeyEndsWhereTheRecordingDid) {
  // F1 is the script's last line, with no wait after it. The final score record says that the
  // match is over, so the program did act on the key before the session stopped, and the replay
  // has to let it do so as well to end in the same state.
  const std::string path = TempPath("tap_last.dmr");
  ASSERT_EQ(Record("wait 500 ms\ntap F1\n", path).Status, 0);
  const Session replay = Replay(path);
  EXPECT_EQ(replay.Status, 0) << replay.Message;
  ASSERT_FALSE(replay.Parts->Player.File.Scores.empty());
  EXPECT_TRUE(replay.Parts->Player.File.Scores.back().MatchOver);
  std::remove(path.c_str());
}

// The first two cases cut the waits on one side only. The others place a snapshot or key at an
// awkward moment: a checkpoint falls on every 16th tick, so F1 in the last case comes right on the
// one at tick 32, and its replay ends one wait a tick before that and the next exactly there.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SplitWaits,
    testing::Values(
        SplitCase{"snapshots_recorded_none_replayed", Split(Round, 37), ""},
        SplitCase{"none_recorded_snapshots_replayed", WithoutSnapshots(Round), Split(WithoutKeys(Round), 29)},
        SplitCase{"snapshot_past_a_checkpoint", "wait 256 ticks\nwait 1 ms\nsnapshot x\nwait 100 ticks\n", ""},
        SplitCase{"snapshots_on_checkpoints", "wait 16 ticks\nsnapshot a\nwait 16 ticks\nsnapshot b\nwait 3 ticks\n", ""},
        SplitCase{"key_at_the_end", "wait 500 ms\ntap F1\n", ""},
        SplitCase{"key_on_a_checkpoint", "wait 32 ticks\ntap F1\nwait 16 ticks\ntap Esc\nwait 2 ticks\n",
              "wait 31 ticks\nsnapshot a\nwait 1 ticks\nsnapshot b\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Snapshot lines end waits the recording did not end; the replay must not mind.
TEST(WindowRecording, ReplaysHeadlessWithSnapshotsBetweenItsWaits) {
  std::string script;
  for (int i = 0; i < 120; ++i) script += "wait 777 ms\nsnapshot s" + std::to_string(i) + "\n";
  const Session run = Replay(std::string(DREDMOLE_REPLAY_DIR) + "/full_match.dmr", script);
  EXPECT_EQ(run.Status, 0) << run.Message;
  EXPECT_EQ(run.Parts->Player.NextCheckpoint, run.Parts->Player.File.Checkpoints.size());
  // The names all differ, so 120 entries mean that every snapshot of the script was taken.
  EXPECT_EQ(run.Snapshots.size(), 120u);
  EXPECT_EQ(run.Snapshots.at("s20").rfind("mode lowres", 0), 0u);  // 15.5 s: the first round
}

// Keys held before the start and a stop before the start are kept as such.
TEST(ReplayRecorder, BeforeStartKeysAndStop) {
  const std::string path = TempPath("before_start.dmr");
  Record("press lctrl\npress lalt\nquit\n", path, TestConfig());
  ReplayFile f;
  std::string error;
  ASSERT_TRUE(LoadReplay(path, f, error)) << error;
  // The script has no wait, so both keys and the quit come before the program starts, and the stop
  // is stored as an input like the keys.
  ASSERT_EQ(f.Inputs.size(), 3u);
  EXPECT_TRUE(f.Inputs[0].BeforeStart && f.Inputs[1].BeforeStart && f.Inputs[2].BeforeStart);
  EXPECT_EQ(f.Inputs[1].Byte, 0x38);
  EXPECT_TRUE(f.Inputs[2].Stop);
  EXPECT_EQ(Replay(path).Status, 0);
  std::remove(path.c_str());
}

// Wraps hand-made records in a valid header and a single chunk. The header's checksum is carried
// on into the chunk's, so both match, and the reader gets past its checksum tests to the fault
// that the case is about.
std::string Sealed(const std::vector<uint8_t>& records, const ReplayHeader& header = ReplayHeader{}) {
  std::vector<uint8_t> out;
  uint32_t crc = AppendReplayHeader(out, header);
  ReplayChunk chunk;
  chunk.Payload = records;
  SealChunk(chunk, crc, out);
  return std::string(out.begin(), out.end());
}

// Make gets the bytes of the suite's good recording, which some cases ignore to build their own.
// Message is the beginning of the expected error after the file's name; a byte position that
// follows it is not compared.
struct Damage {
  const char* What;
  std::string (*Make)(const std::string& good);
  const char* Message;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.What; }

// Changes one bit. In the "other version" case that is byte 9, the high byte of the format
// version, so 2 turns into 2 + 16 * 256 = 4098. `at` must lie inside the string.
std::string Flip(std::string s, size_t at) {
  s[at] = char(s[at] ^ 0x10);
  return s;
}

// Header of this build: magic, version, program version, adapter, memory, clock, checksum.
size_t HeaderSize() { return 8 + 2 + 1 + std::string(DREDMOLE_VERSION).size() + 1 + 4 + 8 + 4; }

// The header ends with an 8-byte clock and a 4-byte checksum, so HeaderSize() - 6 hits the clock
// and leaves the checksum as it was. HeaderSize() itself is the first byte of the first chunk's
// length.
const Damage Damages[] = {
    {"empty", [](const std::string&) { return std::string(); }, "empty, not a replay file"},
    {"text", [](const std::string&) { return std::string("wait 10 ms\ntap f1\n"); }, "not a DREDMOLE replay file"},
    {"png", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n", 8); }, "not a DREDMOLE replay file"},
    {"magic only", [](const std::string& g) { return g.substr(0, 9); }, "truncated: the header is incomplete"},
    {"header cut", [](const std::string& g) { return g.substr(0, HeaderSize() - 1); },
     "truncated: the header is incomplete"},
    {"other version", [](const std::string& g) { return Flip(g, 9); },
     "replay format version 4098; this dredmole reads version 2"},
    {"clock damaged", [](const std::string& g) { return Flip(g, HeaderSize() - 6); },
     "corrupted: the header does not match its checksum"},
    {"header only", [](const std::string& g) { return g.substr(0, HeaderSize()); },
     "truncated: it ends before its first checkpoint"},
    {"chunk length", [](const std::string& g) { return Flip(g, HeaderSize()); },
     "corrupted: a chunk of damaged length at byte"},
    {"chunk payload", [](const std::string& g) { return Flip(g, HeaderSize() + 6); },
     "corrupted: a chunk that does not match its checksum at byte"},
    {"chunk dropped",
     [](const std::string& g) {
       // Without its first chunk the running checksum of the second cannot match.
       const size_t first = size_t(uint8_t(g[HeaderSize()])) | size_t(uint8_t(g[HeaderSize() + 1])) << 8;
       return g.substr(0, HeaderSize()) + g.substr(HeaderSize() + 8 + first);
     },
     "corrupted: a chunk that does not match its checksum at byte"},
    {"after the end", [](const std::string& g) { return g + g.substr(HeaderSize(), 12); },
     "corrupted: data after the end record at byte"},
    {"trailing byte", [](const std::string& g) { return g + std::string(1, '\0'); },
     "corrupted: data after the end record at byte"},
    {"three trailing bytes", [](const std::string& g) { return g + std::string(3, '\x7f'); },
     "corrupted: data after the end record at byte"},
    {"end far away",
     [](const std::string&) {
       // An end record at 2^48 PIT units: no checkpoint stands between it and the start.
       std::vector<uint8_t> r = {ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0};
       // Seven bits to a byte, lowest first: 6 from the first byte plus 4 * 2^49 from the last.
       // The low three bits, 6, are the kind of record, and the rest is the time since the record
       // before: 2^51 / 8 = 2^48.
       for (uint8_t b : {0x86, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x04}) r.push_back(b);
       // These nine bytes fill up the end record, so that it is not refused as cut off before its
       // time is judged.
       r.push_back(0);
       r.insert(r.end(), 8, 0);
       return Sealed(r);
     },
     "corrupted: a time past a checkpoint that is missing at byte"},
    {"checkpoint twice",
     [](const std::string&) {
       // Each checkpoint is one byte of kind and time, then eight of hash. The second adds no
       // time, so it stands at 0 again.
       return Sealed({ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0, ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0});
     },
     "corrupted: a checkpoint out of its place at byte"},
    {"larger than any recording", [](const std::string& g) { return g + std::string(ReplayFormat::MaxFileSize, 'x'); },
     "larger than any recording (16 MiB)"},
    {"record cut off", [](const std::string&) { return Sealed({ReplayFormat::Checkpoint, 1, 2}); },
     "corrupted: a record cut off at byte"},
    {"time overflow",
     [](const std::string&) { return Sealed({0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}); },
     "corrupted: a time beyond any session at byte"},
    {"before start late",
     [](const std::string&) {
       // After the checkpoint, 0x08 is a key record one PIT unit later (8 / 8 = 1, kind 0). The
       // session has begun by then, so the before-start key behind it is out of place.
       return Sealed({ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x1D, ReplayFormat::KeyBeforeStart, 0x1D});
     },
     "corrupted: a before-start record after the start at byte"},
    {"adapter code",
     [](const std::string&) {
       ReplayHeader h;
       // Sealed computes the checksum over this value too, so the reader has to catch the code
       // itself; the month of 13 below works the same way.
       h.Config.Adapter = AdapterCode(6);
       return Sealed({ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0}, h);
     },
     "corrupted: unknown adapter code"},
    {"clock out of range",
     [](const std::string&) {
       ReplayHeader h;
       h.Config.Clock.Month = 13;
       return Sealed({ReplayFormat::Checkpoint, 0, 0, 0, 0, 0, 0, 0, 0}, h);
     },
     "corrupted: the start clock is not a date and time"},
};

// Takes the good recording from Replays. That class is already a test fixture, so the parameter
// comes from WithParamInterface and not from TestWithParam, which would bring in a second one.
class DamagedReplay : public Replays, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedReplay, GetsOneLineNamingTheFile) {
  const std::string bytes = GetParam().Make(*Bytes);
  ReplayFile f;
  std::string error;
  ASSERT_FALSE(ReadReplay(bytes, "x.dmr", f, error));
  // rfind with position 0 ties the match to the start of the message, so the file's name must come
  // first.
  EXPECT_EQ(error.rfind(std::string("x.dmr: ") + GetParam().Message, 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedReplay, testing::ValuesIn(Damages), [](const auto& info) {
  std::string name = info.param.What;
  // GoogleTest takes only letters, digits and underscores in a test name: "magic only" becomes
  // "magic_only". The entries must still differ after that. The cast is needed because isalnum is
  // undefined for negative values, which a plain char can have.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Files that are not recordings are refused before a byte is read from them.
TEST(ReplayFiles, NotAPlainFileIsRefusedAtOnce) {
  // Opening a pipe that has no writer would normally block, and /dev/zero never ends, so a loader
  // that started reading these would hang the test instead of failing it.
  const std::string fifo = TempPath("fifo.dmr");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = TempPath("folder.dmr");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "not a regular file, not a replay file"},
      {fifo, "not a regular file, not a replay file"},
      {folder, "a folder, not a replay file"},
      {TempPath("missing.dmr"), "cannot be read (No such file or directory)"},
  };
  for (const auto& [path, says] : cases) {
    ReplayFile f;
    std::string error;
    EXPECT_FALSE(LoadReplay(path, f, error));
    EXPECT_EQ(error, path + ": " + says);
  }
  std::remove(fifo.c_str());
  ::rmdir(folder.c_str());
}

TEST(ReplayOptions, ScriptOfAReplayTakesOnlySnapshots) {
  HostOptions options;
  options.ReplayPath = "x.dmr";
  options.ScriptPath = "s.txt";
  std::vector<ScriptAction> script;
  std::string error;
  // The parser accepts the key line; the refusal comes from LoadReplayFor, which names the third
  // line. The test makes no x.dmr and still expects the complaint about the script, so the script
  // has to be checked before the replay file is loaded.
  ASSERT_TRUE(ParseScript("wait 1 ms\nsnapshot a\ntap f1\n", "s.txt", script, error));
  ReplayParts parts;
  EXPECT_FALSE(LoadReplayFor(options, script, parts, error));
  EXPECT_EQ(error, "s.txt:3: a replay's keys come from its file; its script takes only 'wait', 'snapshot' and 'world'");
}

}  // namespace
