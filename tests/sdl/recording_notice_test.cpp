// A recording that stops writing while the window plays: what the person at
// the window reads over the picture, and what the window writes to stderr.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "session/replay/replay_recorder.h"
#include "sdl/window_user.h"

namespace {

using namespace window_user;

TEST(WindowOverlay, ARecordingThatStopsWritingSaysSoWithTheReason) {
  namespace fs = std::filesystem;
  WindowUser w;
  const fs::path path = fs::temp_directory_path() / ("dredmole-notice-" + std::to_string(::getpid()) + ".dmr");
  ReplayRecorder recorder;
  std::string error;
  ASSERT_TRUE(OpenReplayRecorder(recorder, path.string(), PcConfig{}, error)) << error;
  // The disk is full by the first checkpoint.
  std::fclose(recorder.File);
  recorder.File = std::fopen("/dev/full", "wb");
  testing::internal::CaptureStderr();
  recorder.Moment(*w.Host, *w.Machine);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w.Overlay(), "recording stopped: No space left on device");
  EXPECT_NE(written.find("cannot write the recording " + path.string() + " (No space left on device)"),
            std::string::npos)
      << written;
  // Longer than a key's note, then gone.
  EXPECT_EQ(w.OverlayAfter(PitFromMilliseconds(3000)), "recording stopped: No space left on device");
  EXPECT_EQ(w.OverlayAfter(PitFromMilliseconds(4000)), "");
  fs::remove(path);
}

}  // namespace
