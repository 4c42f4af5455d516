#include "host/replay/replay_recorder.h"

#include "host/replay/session_hash.h"
#include "state/program.h"

namespace {

void WriteOut(ReplayRecorder& r) {
  if (r.WriteFailed || r.File == nullptr) return;
  if (std::fwrite(r.Out.data(), 1, r.Out.size(), r.File) != r.Out.size() || std::fflush(r.File) != 0)
    r.WriteFailed = true;
  r.Out.clear();
}

void Flush(ReplayRecorder& r) {
  if (r.Chunk.Payload.empty()) return;
  SealChunk(r.Chunk, r.Crc, r.Out);
  WriteOut(r);
}

void Grew(ReplayRecorder& r) {
  if (ChunkFull(r.Chunk)) Flush(r);
}

// A round was scored (the round number moved on) and a match ended (its round went away).
void NoteScores(ReplayRecorder& r, PitTime at) {
  const MatchRecord& m = r.Game->Match;
  const bool inMatch = InMatch(r.Game->Phase);
  if (inMatch && !r.InMatch) r.LastRound = m.RoundNumber;
  if ((inMatch || r.InMatch) && m.RoundNumber != r.LastRound) {
    r.LastRound = m.RoundNumber;
    AppendScore(r.Chunk, ReplayScore{at, false, m});
  }
  if (!inMatch && r.InMatch) AppendScore(r.Chunk, ReplayScore{at, true, m});
  r.InMatch = inMatch;
  Grew(r);
}

}  // namespace

ReplayRecorder::~ReplayRecorder() {
  if (File) std::fclose(File);
}

bool OpenReplayRecorder(ReplayRecorder& r, const std::string& path, const PcConfig& config, std::string& error) {
  r.Path = path;
  r.File = std::fopen(path.c_str(), "wb");
  if (r.File == nullptr) {
    error = "dredmole: cannot write the recording " + path;
    return false;
  }
  // Nothing is allocated while the session runs.
  r.Chunk.Payload.reserve(ReplayFormat::MaxChunkPayload);
  r.Out.reserve(ReplayFormat::MaxChunkPayload + 8);
  ReplayHeader header;
  header.Config = config;
  r.Crc = AppendReplayHeader(r.Out, header);
  WriteOut(r);
  if (r.WriteFailed) error = "dredmole: cannot write the recording " + path;
  return !r.WriteFailed;
}

void ReplayRecorder::Waited(HostRunner& runner, Pc&) {
  Game = runner.Game;
  NoteScores(*this, runner.Clock);
  if (runner.Clock < NextCheckpoint) return;
  AppendCheckpoint(Chunk, ReplayCheckpoint{runner.Clock, SessionHash(*Game, runner.Clock)});
  NextCheckpoint = (runner.Clock / ReplayFormat::CheckpointInterval + 1) * ReplayFormat::CheckpointInterval;
  Flush(*this);
}

void ReplayRecorder::KeyByte(HostRunner& runner, uint8_t byte) {
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, false, byte});
  Grew(*this);
}

void ReplayRecorder::QuitAt(HostRunner& runner) {
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, true, 0});
  Grew(*this);
}

void ReplayRecorder::Ended(HostRunner& runner, const Pc&, int status) {
  if (Game == nullptr) Game = runner.Game;
  if (Game != nullptr) NoteScores(*this, runner.Clock);
  AppendEnd(Chunk, runner.Clock, status, Game ? SessionHash(*Game, runner.Clock) : 0);
  Flush(*this);
  if (File && std::fclose(File) != 0) WriteFailed = true;
  File = nullptr;
  if (WriteFailed) runner.Problems += "dredmole: cannot write the recording " + Path + "\n";
}
