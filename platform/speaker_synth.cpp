#include "platform/speaker_synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double LowestTone = double(PitHz) / 65536;  // divisor 65536
constexpr double ConeCutoff = 4000;                    // Hz, a small paper cone
constexpr double CouplingCutoff = 5;                   // Hz, well below the 40 Hz thumps
constexpr float FullVolumeLevel = 0.5f;                // of full scale, at --volume 100

// Table o serves tones below LowestTone * 2^(o+1): it holds the odd harmonics
// that stay under the limit even for the highest tone it serves.
int HarmonicsOf(const SpeakerSynth& s, int octave) {
  const double top = LowestTone * std::ldexp(1.0, octave + 1);
  return std::max(1, int(s.Limit / top));
}

void BuildTables(SpeakerSynth& s) {
  const int n = SpeakerSynth::TableSize;
  s.Tables.assign(size_t(SpeakerSynth::Octaves) * (n + 1), 0.0f);
  std::vector<double> sum(size_t(n), 0.0);
  int done = 0;
  // From the top octave down, each table adds the harmonics the next one up could not hold.
  for (int o = SpeakerSynth::Octaves - 1; o >= 0; --o) {
    const int harmonics = HarmonicsOf(s, o);
    for (int k = done + 1; k <= harmonics; ++k) {
      if (k % 2 == 0) continue;
      for (int i = 0; i < n; ++i) sum[size_t(i)] += std::sin(2 * Pi * k * i / n) / k;
    }
    done = std::max(done, harmonics);
    float* table = &s.Tables[size_t(o) * (n + 1)];
    for (int i = 0; i < n; ++i) table[i] = float(4 / Pi * sum[size_t(i)]);
    table[n] = table[0];
  }
}

void SetTone(SpeakerSynth& s, uint32_t milliHz) {
  const double hz = milliHz / 1000.0;
  s.MilliHz = milliHz;
  if (milliHz == 0 || hz >= s.Limit) {
    s.Table = nullptr;
    return;
  }
  // A tone that starts from silence starts its cycle, as the timer does when the count is loaded.
  if (s.Table == nullptr) s.Phase = 0;
  const int octave = std::clamp(int(std::floor(std::log2(hz / LowestTone))), 0, SpeakerSynth::Octaves - 1);
  s.Table = &s.Tables[size_t(octave) * (SpeakerSynth::TableSize + 1)];
  s.Step = hz / s.SampleRate;
}

float NextWave(SpeakerSynth& s) {
  if (s.Table == nullptr) return 0;
  const double at = s.Phase * SpeakerSynth::TableSize;
  const int i = int(at);
  const float frac = float(at - i);
  const float x = s.Table[i] + (s.Table[i + 1] - s.Table[i]) * frac;
  s.Phase += s.Step;
  s.Phase -= std::floor(s.Phase);
  return x;
}

// Rounds half away from zero, as std::round does, without a library call per
// sample: in double, adding one half is exact, and the cast truncates.
int16_t ToSample(float x) {
  const double scaled = std::clamp(double(x * 32767.0f), -32768.0, 32767.0);
  return int16_t(scaled >= 0 ? int32_t(scaled + 0.5) : -int32_t(0.5 - scaled));
}

// Samples from now, at most `most`, before the one whose clock reaches the
// reader's next entry: the first sample x with Origin + x * PitHz / rate >= at.
int SamplesBeforeNextTone(const SpeakerSynth& s, const SpeakerSchedule& schedule, const ScheduleReader& reader,
                          int most) {
  PitTime at = 0;
  if (!NextToneTime(schedule, reader, at)) return most;
  if (at <= s.Origin) return 1;
  const uint64_t first = ((at - s.Origin) * uint64_t(s.SampleRate) + PitHz - 1) / PitHz;
  if (first <= s.Sample) return 1;
  return int(std::min<uint64_t>(first - s.Sample, uint64_t(most)));
}

}  // namespace

void InitSpeakerSynth(SpeakerSynth& s, int sampleRate, int volumePercent) {
  s.SampleRate = std::max(sampleRate, 8000);
  s.Gain = FullVolumeLevel * float(std::clamp(volumePercent, 0, 100)) / 100;
  s.Limit = float(0.45 * s.SampleRate);
  BuildTables(s);
  s.ConeCoef = float(1 - std::exp(-2 * Pi * ConeCutoff / s.SampleRate));
  s.DcCoef = float(std::exp(-2 * Pi * CouplingCutoff / s.SampleRate));
  s.Origin = 0;
  s.Sample = 0;
  s.MilliHz = 0;
  s.Table = nullptr;
  s.Phase = 0;
  s.Cone = s.DcIn = s.DcOut = 0;
}

PitTime SynthClock(const SpeakerSynth& s) { return s.Origin + s.Sample * PitHz / uint64_t(s.SampleRate); }

void SetSynthClock(SpeakerSynth& s, PitTime next) {
  s.Origin = next;
  s.Sample = 0;
}

void RenderSpeaker(SpeakerSynth& s, const SpeakerSchedule& schedule, ScheduleReader& reader, int16_t* out,
                   int count, int stride) {
  // In runs between tone changes: the schedule is read once a run, not once a sample.
  for (int i = 0; i < count;) {
    const uint32_t tone = ToneAt(schedule, reader, SynthClock(s));
    if (tone != s.MilliHz) SetTone(s, tone);
    const int end = i + SamplesBeforeNextTone(s, schedule, reader, count - i);
    for (; i < end; ++i) {
      const float wave = NextWave(s);
      s.Cone += s.ConeCoef * (wave - s.Cone);
      s.DcOut = s.Cone - s.DcIn + s.DcCoef * s.DcOut;
      s.DcIn = s.Cone;
      // What is left after a tone dies away would end in denormals, slow on most processors.
      if (s.Table == nullptr && std::fabs(s.DcOut) < 1e-9f && std::fabs(s.Cone) < 1e-9f) s.Cone = s.DcIn = s.DcOut = 0;
      out[size_t(i) * size_t(stride)] = ToSample(s.DcOut * s.Gain);
      ++s.Sample;
    }
  }
}
