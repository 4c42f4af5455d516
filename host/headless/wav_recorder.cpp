/*
 * Collects the speaker's sound as samples in memory and writes them out as one WAV file at the
 * end. The file is opened at the start, so a path that cannot be written fails before the run;
 * each later call renders the samples up to a given time. Finishing adds the tail, builds the
 * header from the final sample count and writes both, so memory grows with the length of the
 * recording.
 */
#include "host/headless/wav_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The cone coming to rest after the last tone.
constexpr PitTime Tail = PitFromMilliseconds(400);

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  PutTag(h, "RIFF");
  // The size leaves out the 8 bytes of RIFF and itself: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data chunk's head make 36.
  PutLE(h, 36 + dataBytes, 4);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  PutLE(h, 16, 4);
  PutLE(h, 1, 2);  // PCM
  PutLE(h, 1, 2);  // mono
  PutLE(h, WavRecorder::SampleRate, 4);
  PutLE(h, WavRecorder::SampleRate * 2, 4);
  PutLE(h, 2, 2);
  PutLE(h, 16, 2);
  PutTag(h, "data");
  PutLE(h, dataBytes, 4);
  return h;
}

std::string Failure(const WavRecorder& w, const char* what) {
  return "cannot " + std::string(what) + " '" + w.Path + "': " + std::strerror(errno);
}

}  // namespace

bool OpenWavRecorder(WavRecorder& w, const std::string& path, int volumePercent, std::string& error) {
  w.Path = path;
  w.File = std::fopen(path.c_str(), "wb");
  if (w.File == nullptr) {
    error = Failure(w, "write");
    return false;
  }
  InitSpeakerSynth(w.Synth, WavRecorder::SampleRate, volumePercent);
  return true;
}

void RecordSpeakerUntil(WavRecorder& w, PcSpeaker& speaker, PitTime now) {
  // Sample n plays at n * PitHz / rate: render while that is before now.
  const uint64_t end = (now * WavRecorder::SampleRate + PitHz - 1) / PitHz;
  // Nothing new to render; without this the unsigned difference below would wrap to a huge size.
  if (end <= w.Synth.Sample) return;
  const size_t at = w.Samples.size();
  w.Samples.resize(at + size_t(end - w.Synth.Sample));
  RenderSpeaker(w.Synth, speaker.Schedule, w.Reader, &w.Samples[at], int(w.Samples.size() - at));
}

bool FinishWavRecorder(WavRecorder& w, PcSpeaker& speaker, PitTime now, std::string& error) {
  // No file is open, or an earlier call finished it: nothing to do, and no error.
  if (w.File == nullptr) return true;
  SettleSpeaker(speaker);
  RecordSpeakerUntil(w, speaker, std::max(now, ScheduleEnd(speaker.Schedule) + Tail));
  // Capped so that 36 + dataBytes still fits the 32-bit RIFF size, and even so that no sample is
  // halved: at most 4294967258 bytes. What lies beyond is left out.
  const uint32_t dataBytes = uint32_t(std::min<size_t>(w.Samples.size() * 2, UINT32_MAX - 36) & ~size_t(1));
  const std::vector<uint8_t> header = WavHeader(dataBytes);
  std::vector<uint8_t> data;
  data.reserve(dataBytes);
  for (size_t i = 0; i < dataBytes / 2; ++i) PutLE(data, uint16_t(w.Samples[i]), 2);
  bool ok = std::fwrite(header.data(), 1, header.size(), w.File) == header.size() &&
            std::fwrite(data.data(), 1, data.size(), w.File) == data.size();
  // fclose stands first so that it runs even after a failed write; its own failure counts too, as
  // buffered bytes may only reach the disk there.
  ok = (std::fclose(w.File) == 0) && ok;
  w.File = nullptr;
  if (!ok) error = Failure(w, "write");
  return ok;
}
