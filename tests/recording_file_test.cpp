// The recording's and the WAV's files as the user's disk sees them: an older
// file stays as it was until a session has started (a WAV: until it is
// complete), and a recording's write that fails is said when it happens, with
// the system's reason, while play goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "session/replay/replay_session.h"
#include "session/output/wav_recorder.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path Path = fs::path(testing::TempDir()) / ("dredmole_recording_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~Folder() { fs::remove_all(Path); }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(Path), fs::directory_iterator())); }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A headless host that keeps what it would show the player, and when.
struct Host : HeadlessHost {
  std::string Notice;
  PitTime NoticeAt = PitNever;
  void ShowNotice(std::string_view text) override {
    Notice = std::string(text);
    NoticeAt = Clock;
  }
};

// The disk fills up at a moment of the session.
struct DiskFills : SessionWatcher {
  ReplayRecorder* Recorder = nullptr;
  PitTime At = 5 * PitHz;
  void Waited(HostRunner& runner, Pc&) override {
    if (runner.Clock < At || At == PitNever) return;
    At = PitNever;
    std::fclose(Recorder->File);
    Recorder->File = std::fopen("/dev/full", "wb");
  }
};

// When the error stream first said something, and whether the program was still at work then.
struct ErrorWatch : SessionWatcher {
  Host* On = nullptr;
  PitTime FirstAt = PitNever;
  PitTime LastWait = 0;
  void Waited(HostRunner& runner, Pc&) override {
    LastWait = runner.Clock;
    if (FirstAt == PitNever && !On->ErrorText.empty()) FirstAt = runner.Clock;
  }
};

int RunRecorded(Host& host, ReplayParts& parts, const std::string& script, ErrorWatch* watch = nullptr) {
  host.EchoErrors = false;
  std::string error;
  EXPECT_TRUE(ParseScript(script, "test", host.Player.Actions, error)) << error;
  AttachReplayParts(host, parts);
  if (watch) {
    watch->On = &host;
    AddWatcher(host, *watch);
  }
  auto pc = std::make_unique<Pc>(host, TestConfig());
  return RunHeadless(host, *pc);
}

TEST(RecordingFile, AnOlderFileStaysAsItWasUntilTheSessionStarts) {
  Folder dir;
  const fs::path path = dir.Path / "keep.dmr";
  WriteAll(path, "an older recording");
  ::chmod(path.c_str(), 0600);
  {
    // Opened, and given up before the start (no window, the other player never came).
    ReplayParts parts;
    std::string error;
    ASSERT_TRUE(OpenReplayRecorder(parts.Recorder, path.string(), TestConfig(), error)) << error;
    EXPECT_EQ(ReadAll(path), "an older recording");
  }
  EXPECT_EQ(ReadAll(path), "an older recording");
  EXPECT_EQ(dir.Entries(), 1u);  // nothing left beside it

  // Once the session runs, the new recording is in its place, with the old one's permissions.
  ReplayParts parts;
  std::string error;
  ASSERT_TRUE(OpenReplayRecorder(parts.Recorder, path.string(), TestConfig(), error)) << error;
  parts.Recording = true;
  Host host;
  EXPECT_EQ(RunRecorded(host, parts, "wait 3000 ms\n"), 0) << host.ErrorText;
  ReplayFile f;
  ASSERT_TRUE(LoadReplay(path.string(), f, error)) << error;
  EXPECT_TRUE(f.Complete);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST(RecordingFile, AFileThatCannotBeMadeIsRefusedWithTheReason) {
  ReplayRecorder r;
  std::string error;
  EXPECT_FALSE(OpenReplayRecorder(r, "/nonexistent/dir/x.dmr", TestConfig(), error));
  EXPECT_EQ(error, "dredmole: cannot write the recording /nonexistent/dir/x.dmr (No such file or directory)");
  // A full disk refuses the header already.
  EXPECT_FALSE(OpenReplayRecorder(r, "/dev/full", TestConfig(), error));
  EXPECT_EQ(error, "dredmole: cannot write the recording /dev/full (No space left on device)");
}

TEST(RecordingFile, AWriteThatFailsIsSaidWhenItHappensAndPlayGoesOn) {
  Folder dir;
  const fs::path path = dir.Path / "r.dmr";
  ReplayParts parts;
  std::string error;
  ASSERT_TRUE(OpenReplayRecorder(parts.Recorder, path.string(), TestConfig(), error)) << error;
  parts.Recording = true;
  Host host;
  DiskFills disk;
  disk.Recorder = &parts.Recorder;
  AddWatcher(host, disk);
  ErrorWatch watch;
  const int status = RunRecorded(host, parts, "wait 20000 ms\n", &watch);
  EXPECT_EQ(status, HostStatus::OutputFailed);
  // The next checkpoint's write fails: said then, not when the session ends.
  const PitTime failed = (5 * PitHz / ReplayFormat::CheckpointInterval + 1) * ReplayFormat::CheckpointInterval;
  EXPECT_EQ(host.NoticeAt, failed);
  EXPECT_EQ(watch.FirstAt, failed);
  EXPECT_EQ(host.Notice, "recording stopped: No space left on device");
  EXPECT_GE(watch.LastWait, 20 * PitHz);  // the session went on to its end
  const std::string line = "dredmole: cannot write the recording " + path.string() +
                           " (No space left on device) at 0:05.2; it replays up to there\n";
  // Once as it happened, once more among the run's outcome.
  EXPECT_EQ(host.ErrorText, line + line);
}

// The WAV file is written whole at the end: until it is complete, an older one stays as it was.
TEST(RecordingFile, AWavThatIsNotFinishedLeavesAnOlderFileAsItWas) {
  Folder dir;
  const fs::path path = dir.Path / "keep.wav";
  WriteAll(path, "an older sound");
  {
    WavRecorder never;
    std::string error;
    ASSERT_TRUE(OpenWavRecorder(never, path.string(), 40, error)) << error;
  }
  EXPECT_EQ(ReadAll(path), "an older sound");
  EXPECT_EQ(dir.Entries(), 1u);

  WavRecorder wav;
  std::string error;
  ASSERT_TRUE(OpenWavRecorder(wav, path.string(), 40, error)) << error;
  std::fclose(wav.File);
  wav.File = std::fopen("/dev/full", "wb");  // the disk filled up during the run
  Host host;
  auto pc = std::make_unique<Pc>(host, TestConfig());
  EXPECT_FALSE(FinishWavRecorder(wav, pc->Speaker, PitHz, error));
  EXPECT_EQ(error, "cannot write '" + path.string() + "': No space left on device");
  EXPECT_EQ(ReadAll(path), "an older sound");
  EXPECT_EQ(dir.Entries(), 1u);
}

}  // namespace
