/*
 * Renders the speaker's schedule into samples in memory and writes them out as one WAV file at the
 * end. OpenWavRecorder comes first; RecordSpeakerUntil may then be called repeatedly, as the
 * synth's sample count marks where the last call stopped. FinishWavRecorder renders the rest,
 * writes and closes the temporary, and only then moves it into place.
 */
#include "session/output/wav_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The cone coming to rest after the last tone.
constexpr PitTime Tail = PitFromMilliseconds(400);

constexpr size_t HeaderBytes = 44;

void PutLE(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

void PutTag(uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

std::array<uint8_t, HeaderBytes> WavHeader(uint32_t dataBytes) {
  std::array<uint8_t, HeaderBytes> h{};
  PutTag(&h[0], "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes together: 1,000 data bytes give
  // 1,036.
  PutLE(&h[4], uint32_t(HeaderBytes - 8) + dataBytes, 4);
  PutTag(&h[8], "WAVE");
  PutTag(&h[12], "fmt ");
  PutLE(&h[16], 16, 4);
  PutLE(&h[20], 1, 2);  // PCM
  PutLE(&h[22], 1, 2);  // mono
  PutLE(&h[24], WavRecorder::SampleRate, 4);
  PutLE(&h[28], WavRecorder::SampleRate * 2, 4);
  PutLE(&h[32], 2, 2);
  PutLE(&h[34], 16, 2);
  PutTag(&h[36], "data");
  PutLE(&h[40], dataBytes, 4);
  return h;
}

std::string Failure(const WavRecorder& w, const std::string& why) { return "cannot write '" + w.Path + "': " + why; }

}  // namespace

WavRecorder::~WavRecorder() {
  // Does something only for a recorder that was opened but not finished: the stream is closed,
  // then the temporary deleted.
  if (File) std::fclose(File);
  AbandonReplacement(Place);
}

bool OpenWavRecorder(WavRecorder& w, const std::string& path, int volumePercent, std::string& error) {
  w.Path = path;
  std::string why;
  if (!BeginReplacement(w.Place, path, why)) {
    error = Failure(w, why);
    return false;
  }
  // On success the stream owns the descriptor and fclose closes it; only a failed fdopen leaves it
  // to be closed by hand.
  w.File = ::fdopen(w.Place.Fd, "wb");
  if (w.File == nullptr) {
    error = Failure(w, SystemReason(errno));
    ::close(w.Place.Fd);
    AbandonReplacement(w.Place);
    return false;
  }
  InitSpeakerSynth(w.Synth, WavRecorder::SampleRate, volumePercent);
  return true;
}

void RecordSpeakerUntil(WavRecorder& w, PcSpeaker& speaker, PitTime now) {
  // Sample n plays at n * PitHz / rate: render while that is before now.
  const uint64_t end = (now * WavRecorder::SampleRate + PitHz - 1) / PitHz;
  // end is rounded up and exclusive: at now = PitHz it is 44100, so samples 0 to 44099 are
  // rendered. A repeated or earlier now adds nothing.
  if (end <= w.Synth.Sample) return;
  const size_t at = w.Samples.size();
  w.Samples.resize(at + size_t(end - w.Synth.Sample));
  RenderSpeaker(w.Synth, speaker.Schedule, w.Reader, &w.Samples[at], int(w.Samples.size() - at));
}

bool FinishWavRecorder(WavRecorder& w, PcSpeaker& speaker, PitTime now, std::string& error) {
  if (w.File == nullptr) return true;
  SettleSpeaker(speaker);
  RecordSpeakerUntil(w, speaker, std::max(now, ScheduleEnd(speaker.Schedule) + Tail));
  // The header's sizes are 32-bit, so samples that would push the file past UINT32_MAX bytes are
  // dropped.
  const size_t samples = std::min<size_t>(w.Samples.size(), (UINT32_MAX - HeaderBytes) / 2);
  const uint32_t dataBytes = uint32_t(samples * 2);
  const std::array<uint8_t, HeaderBytes> header = WavHeader(dataBytes);
  std::vector<uint8_t> data(dataBytes);
  for (size_t i = 0; i < samples; ++i) PutLE(&data[2 * i], uint16_t(w.Samples[i]), 2);
  errno = 0;
  bool ok = std::fwrite(header.data(), 1, header.size(), w.File) == header.size() &&
            std::fwrite(data.data(), 1, data.size(), w.File) == data.size();
  // Kept at once, because fclose may change errno.
  const int writeError = errno;
  const bool closed = std::fclose(w.File) == 0;
  w.File = nullptr;
  // After good writes errno can only tell of the close; a failed commit replaces this text with
  // its own reason.
  std::string why = SystemReason(ok ? errno : writeError);
  if (ok && closed && CommitReplacement(w.Place, why)) return true;
  AbandonReplacement(w.Place);
  error = Failure(w, why);
  return false;
}

int FinishWav(WavRecorder* w, Pc& pc, PitTime now, int status) {
  std::string error;
  if (!w || FinishWavRecorder(*w, pc.Speaker, now, error)) return status;
  pc.Host.WriteError("dredmole: " + error + "\n");
  // A run that had already failed keeps its own status.
  return status == 0 ? HostStatus::OutputFailed : status;
}
