#include <benchmark/benchmark.h>

#include <memory>

#include "platform/speaker_synth.h"

// One audio callback's worth of the speaker: 512 samples at 48 kHz, a tone
// change in every third of a tick as in a busy match.
static void BM_SynthesizeCallback(benchmark::State& state) {
  auto schedule = std::make_unique<SpeakerSchedule>();
  SpeakerSynth synth;
  InitSpeakerSynth(synth, 48000, 40);
  ScheduleReader reader;
  int16_t out[512];
  PitTime t = 0;
  uint32_t i = 0;
  for (auto _ : state) {
    const uint32_t tones[] = {5013000, 40000, 0, 70000, 90000, 110000};
    ScheduleTone(*schedule, t, tones[i++ % 6]);
    t += PitUnitsPerTick / 3;
    RenderSpeaker(synth, *schedule, reader, out, 512);
    benchmark::DoNotOptimize(out[0]);
  }
}
BENCHMARK(BM_SynthesizeCallback);
