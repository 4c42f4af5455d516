#include "session/replay/replay_recorder.h"

#include <unistd.h>

#include <cerrno>

#include "session/fingerprint.h"
#include "game/state/program.h"

namespace {

// Room kept for the end record so that a full file still ends properly.
constexpr size_t EndRoom = 64;

uint64_t Fingerprint(const Program& game) { return StateFingerprint(game, game.ActiveRound); }

std::string CannotWrite(const ReplayRecorder& r, const std::string& why) {
  return "dredmole: cannot write the recording " + r.Path + " (" + why + ")";
}

// The sealed bytes to the file, flushed; false with errno set when they did not all go.
bool WriteBytes(ReplayRecorder& r) {
  errno = 0;
  const bool written = std::fwrite(r.Out.data(), 1, r.Out.size(), r.File) == r.Out.size() && std::fflush(r.File) == 0;
  r.Size += r.Out.size();
  r.Out.clear();
  return written;
}

std::string SessionTime(PitTime at) {
  const uint64_t tenths = at * 10 / PitHz;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(tenths / 600),
                static_cast<unsigned long long>(tenths / 10 % 60), static_cast<unsigned long long>(tenths % 10));
  return text;
}

// Said at once, on the error stream and to the person playing, and again at the end; play goes on.
void StopGrowing(ReplayRecorder& r, HostRunner& runner, const std::string& why, const std::string& notice) {
  r.Stopped = why + " at " + SessionTime(runner.Clock) + "; it replays up to there\n";
  runner.WriteError(r.Stopped);
  runner.ShowNotice(notice);
}

void WriteOut(ReplayRecorder& r, HostRunner& runner, bool last = false) {
  if (r.WriteFailed || r.Full || r.File == nullptr) return r.Out.clear();
  // A file a replay would refuse stops growing; what it holds still replays.
  if (r.Size + r.Out.size() + (last ? 0 : EndRoom) > ReplayFormat::MaxFileSize) {
    r.Full = true;
    StopGrowing(r, runner,
                "dredmole: the recording " + r.Path + " reached the largest size a replay reads (" +
                    std::to_string(ReplayFormat::MaxFileSize >> 20) + " MiB)",
                "recording stopped: it is full");
    return r.Out.clear();
  }
  if (WriteBytes(r)) return;
  const std::string why = SystemReason(errno);
  r.WriteFailed = true;
  StopGrowing(r, runner, CannotWrite(r, why), "recording stopped: " + why);
}

// The session has started: the new file takes the old one's place.
void Place(ReplayRecorder& r, HostRunner& runner) {
  if (r.Placed) return;
  r.Placed = true;
  std::string why;
  if (CommitReplacement(r.Place, why) || r.WriteFailed) return;
  r.WriteFailed = true;
  StopGrowing(r, runner, CannotWrite(r, why), "recording stopped: " + why);
}

void Flush(ReplayRecorder& r, HostRunner& runner, bool last = false) {
  Place(r, runner);
  if (r.Chunk.Payload.empty()) return;
  SealChunk(r.Chunk, r.Crc, r.Out);
  WriteOut(r, runner, last);
}

void Grew(ReplayRecorder& r, HostRunner& runner) {
  Place(r, runner);
  if (ChunkFull(r.Chunk)) Flush(r, runner);
}

// A round was scored (the round number moved on) and a match ended (its round went away).
void NoteScores(ReplayRecorder& r, HostRunner& runner) {
  const PitTime at = runner.Clock;
  const MatchRecord& m = r.Game->Match;
  const bool inMatch = InMatch(r.Game->Phase);
  if (inMatch && !r.InMatch) r.LastRound = m.RoundNumber;
  if ((inMatch || r.InMatch) && m.RoundNumber != r.LastRound) {
    r.LastRound = m.RoundNumber;
    AppendScore(r.Chunk, ReplayScore{at, false, m});
  }
  if (!inMatch && r.InMatch) AppendScore(r.Chunk, ReplayScore{at, true, m});
  r.InMatch = inMatch;
  Grew(r, runner);
}

}  // namespace

ReplayRecorder::~ReplayRecorder() {
  if (File) std::fclose(File);
  // A session that never started leaves the old file as it was.
  if (!Placed) AbandonReplacement(Place);
}

bool OpenReplayRecorder(ReplayRecorder& r, const std::string& path, const PcConfig& config, std::string& error) {
  r.Path = path;
  std::string why;
  if (!BeginReplacement(r.Place, path, why)) {
    error = "dredmole: cannot write the recording " + path + " (" + why + ")";
    return false;
  }
  r.File = ::fdopen(r.Place.Fd, "wb");
  if (r.File == nullptr) {
    error = CannotWrite(r, SystemReason(errno));
    ::close(r.Place.Fd);
    AbandonReplacement(r.Place);
    return false;
  }
  // Nothing is allocated while the session runs.
  r.Chunk.Payload.reserve(ReplayFormat::MaxChunkPayload);
  r.Out.reserve(ReplayFormat::MaxChunkPayload + 8);
  ReplayHeader header;
  header.Config = config;
  r.Crc = AppendReplayHeader(r.Out, header);
  if (WriteBytes(r)) return true;
  error = CannotWrite(r, SystemReason(errno));
  return false;
}

void ReplayRecorder::Waited(HostRunner& runner, Pc&) {
  Game = runner.Game;
  NoteScores(*this, runner);
}

void ReplayRecorder::Moment(HostRunner& runner, Pc&) {
  Game = runner.Game;
  AppendCheckpoint(Chunk, ReplayCheckpoint{NextCheckpoint, Fingerprint(*Game)});
  NextCheckpoint += ReplayFormat::CheckpointInterval;
  Flush(*this, runner);
}

void ReplayRecorder::KeyByte(HostRunner& runner, uint8_t byte) {
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, false, byte});
  Grew(*this, runner);
}

void ReplayRecorder::QuitAt(HostRunner& runner) {
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, true, 0, runner.AtWaitStart});
  Grew(*this, runner);
}

void ReplayRecorder::Ended(HostRunner& runner, const Pc&, int status) {
  if (Game == nullptr) Game = runner.Game;
  if (Game != nullptr) NoteScores(*this, runner);
  AppendEnd(Chunk, runner.Clock, status, Game ? Fingerprint(*Game) : 0);
  Flush(*this, runner, true);
  if (File && std::fclose(File) != 0 && Stopped.empty()) {
    WriteFailed = true;
    Stopped = CannotWrite(*this, SystemReason(errno)) + "\n";
  }
  File = nullptr;
  // Said again where the run's outcome is, so a long session's end still names it.
  runner.Problems += Stopped;
}
