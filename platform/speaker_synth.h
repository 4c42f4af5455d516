#pragma once
#include <cstdint>
#include <vector>

#include "platform/speaker_schedule.h"
#include "platform/time.h"

// What the speaker sounds like, as samples: the square wave of timer channel 2
// without the harmonics above half the sample rate (they would fold back as
// audible whistles at 5000 Hz), through a cone that rolls off the highs and a
// coupling that keeps no DC. Both hosts use it: the audio callback and the WAV
// recorder. Tables are built once; rendering allocates nothing and takes no lock.
struct SpeakerSynth {
  static constexpr int TableBits = 12;
  static constexpr int TableSize = 1 << TableBits;
  static constexpr int Octaves = 17;  // 18.2 Hz (the slowest the timer can go) to above any sample rate
  int SampleRate = 44100;
  float Gain = 0;
  float Limit = 0;                    // highest harmonic frequency kept, below half the sample rate
  std::vector<float> Tables;          // Octaves tables of TableSize + 1 (the last repeats the first)

  // Sample clock: sample n plays at Origin + n * PitHz / SampleRate.
  PitTime Origin = 0;
  uint64_t Sample = 0;

  uint32_t MilliHz = 0;
  const float* Table = nullptr;       // nullptr: silent
  double Phase = 0, Step = 0;         // in cycles
  float ConeCoef = 0, Cone = 0;
  float DcCoef = 0, DcIn = 0, DcOut = 0;
};

// Builds the tables for a sample rate; volume 0..100 percent.
void InitSpeakerSynth(SpeakerSynth& s, int sampleRate, int volumePercent);
// The PIT time of the next sample.
PitTime SynthClock(const SpeakerSynth& s);
// Moves the sample clock (the audio device's clock drifts from the host's); the wave runs on.
void SetSynthClock(SpeakerSynth& s, PitTime next);
// Renders count samples, every stride-th of out, taking tone changes from the schedule as they fall due.
void RenderSpeaker(SpeakerSynth& s, const SpeakerSchedule& schedule, ScheduleReader& reader, int16_t* out,
                   int count, int stride = 1);
