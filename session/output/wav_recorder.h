#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/speaker.h"
#include "platform/speaker_synth.h"
#include "session/os/file_replace.h"
#include "session/runner.h"

// What the speaker would have played, on the virtual clock, kept as samples
// until the program ends and then written as a 16-bit mono WAV file. The file
// is written beside the one named and takes its place once complete, so a run
// that fails or never finishes leaves an older file as it was.
struct WavRecorder {
  static constexpr int SampleRate = 44100;
  std::FILE* File = nullptr;
  std::string Path;
  FileReplacement Place;
  SpeakerSynth Synth;
  ScheduleReader Reader;
  std::vector<int16_t> Samples;

  WavRecorder() = default;
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  ~WavRecorder();
};

// Opens the file at once, so that a path that cannot be written fails before the run.
bool OpenWavRecorder(WavRecorder& w, const std::string& path, int volumePercent, std::string& error);
// Renders every sample that plays before `now`.
void RecordSpeakerUntil(WavRecorder& w, PcSpeaker& speaker, PitTime now);
// Renders up to `now` and past the last scheduled tone, then writes and closes the file.
bool FinishWavRecorder(WavRecorder& w, PcSpeaker& speaker, PitTime now, std::string& error);
// The same at the end of a run (nothing without a recorder): says what went
// wrong and returns the run's status, or OutputFailed for a run that was fine.
int FinishWav(WavRecorder* w, Pc& pc, PitTime now, int status);
