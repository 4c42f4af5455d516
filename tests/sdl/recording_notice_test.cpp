// A recording that stops writing while the window plays: what the window shows
// over the picture, on SDL's dummy video driver. The real clock is set by hand.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "session/replay/replay_recorder.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"
#include "game/state/program.h"

namespace {

TEST(WindowOverlay, ARecordingThatStopsWritingSaysSoWithTheReason) {
  namespace fs = std::filesystem;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  auto host = std::make_unique<SdlHost>();
  HostOptions options;
  options.Scale = 1;
  ASSERT_TRUE(OpenWindow(host->Window, options, PictureSize{720, 400}));
  std::atomic<uint64_t> counter{0};  // real time in milliseconds
  host->Real.Counter = &counter;
  host->Real.Frequency = 1000;
  StartClock(host->Real);
  auto pc = std::make_unique<Pc>(*host, PcConfig{});
  auto game = std::make_unique<Program>(*pc);
  host->Game = game.get();

  const fs::path path = fs::temp_directory_path() / ("dredmole-notice-" + std::to_string(::getpid()) + ".dmr");
  ReplayRecorder recorder;
  std::string error;
  ASSERT_TRUE(OpenReplayRecorder(recorder, path.string(), PcConfig{}, error)) << error;
  // The disk is full by the first checkpoint.
  std::fclose(recorder.File);
  recorder.File = std::fopen("/dev/full", "wb");
  recorder.Moment(*host, *pc);
  EXPECT_EQ(host->Screen.OverlayText, "recording stopped: No space left on device");
  EXPECT_NE(host->Errors.find("cannot write the recording " + path.string() + " (No space left on device)"),
            std::string::npos)
      << host->Errors;
  // Longer than a key's note, then gone.
  counter += 3000;
  RefreshNotes(*host);
  EXPECT_EQ(host->Screen.OverlayText, "recording stopped: No space left on device");
  counter += 4000;
  RefreshNotes(*host);
  EXPECT_EQ(host->Screen.OverlayText, "");

  fs::remove(path);
  pc.reset();
  CloseWindow(host->Window);
  SDL_Quit();
}

}  // namespace
