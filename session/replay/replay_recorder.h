#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "session/os/file_replace.h"
#include "session/replay/replay_format.h"
#include "session/runner.h"

// --record: writes the session to a replay file as it happens. The records
// since the last checkpoint are kept in memory and go to the file, flushed,
// with each checkpoint (every 16 ticks, 0.88 s) and at the end, so a stopped
// process leaves a file that replays all but its last second. The file is
// written beside the one named and takes its place once the session has
// started, so a run that never starts leaves an older file as it was.
struct ReplayRecorder : SessionWatcher {
  std::FILE* File = nullptr;
  std::string Path;
  FileReplacement Place;
  bool Placed = false;       // the file is in its place
  bool WriteFailed = false;
  bool Full = false;         // the file reached the largest size a replay reads
  std::string Stopped;       // why and when it stopped growing, once it has
  size_t Size = 0;           // bytes in the file
  uint32_t Crc = 0;          // running over the header and every chunk written
  ReplayChunk Chunk;         // records not yet in the file
  std::vector<uint8_t> Out;  // a sealed chunk on its way there
  PitTime NextCheckpoint = 0;
  const Program* Game = nullptr;
  bool InMatch = false;
  int16_t LastRound = 0;

  ReplayRecorder() = default;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  ~ReplayRecorder() override;

  void Waited(HostRunner& runner, Pc& pc) override;
  void KeyByte(HostRunner& runner, uint8_t byte) override;
  void QuitAt(HostRunner& runner) override;
  PitTime NextMoment() const override { return NextCheckpoint; }
  void Moment(HostRunner& runner, Pc& pc) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;
};

// Creates the file and writes its header; false with "dredmole: ..." and the
// system's reason when it cannot.
bool OpenReplayRecorder(ReplayRecorder& r, const std::string& path, const PcConfig& config, std::string& error);
