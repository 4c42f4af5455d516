/*
 * Writes a session to a replay file while it runs. The runner's callbacks append records to Chunk;
 * a checkpoint, a full chunk or the end seals it into Out, and WriteOut sends that to the file and
 * flushes it. The chunks form one running checksum, so they must reach the file in order and
 * without gaps. OpenReplayRecorder has to succeed first, as it writes the header that checksum
 * starts from, and Ended closes the file.
 */
#include "host/replay/replay_recorder.h"

#include "round/state_hash.h"
#include "state/program.h"

namespace {

// Room kept for the end record so that a full file still ends properly.
constexpr size_t EndRoom = 64;

uint64_t Fingerprint(const Program& game) { return StateFingerprint(game, game.ActiveRound); }

void WriteOut(ReplayRecorder& r, bool last = false) {
  if (r.WriteFailed || r.File == nullptr) return;
  // A file a replay would refuse stops growing; what it holds still replays.
  if (r.Size + r.Out.size() + (last ? 0 : EndRoom) > ReplayFormat::MaxFileSize) r.Full = true;
  // Full stays set, so nothing follows a chunk that was left out; later checksums would run over
  // bytes the file lacks.
  if (r.Full) return r.Out.clear();
  if (std::fwrite(r.Out.data(), 1, r.Out.size(), r.File) != r.Out.size() || std::fflush(r.File) != 0)
    r.WriteFailed = true;
  r.Size += r.Out.size();
  r.Out.clear();
}

void Flush(ReplayRecorder& r, bool last = false) {
  // An empty payload must not be sealed: the reader takes a chunk of length 0 for damage.
  if (r.Chunk.Payload.empty()) return;
  SealChunk(r.Chunk, r.Crc, r.Out);
  WriteOut(r, last);
}

void Grew(ReplayRecorder& r) {
  if (ChunkFull(r.Chunk)) Flush(r);
}

// A round was scored (the round number moved on) and a match ended (its round went away).
void NoteScores(ReplayRecorder& r, PitTime at) {
  const MatchRecord& m = r.Game->Match;
  const bool inMatch = InMatch(r.Game->Phase);
  // On entering a match the current number is only the starting point, not a round that was
  // scored.
  if (inMatch && !r.InMatch) r.LastRound = m.RoundNumber;
  // Also looks when the match has just gone, so a last round scored since the previous wait gets
  // its record before the match-over one.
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
  // The header is written as if last, without keeping room for an end record.
  WriteOut(r, true);
  if (r.WriteFailed) error = "dredmole: cannot write the recording " + path;
  return !r.WriteFailed;
}

void ReplayRecorder::Waited(HostRunner& runner, Pc&) {
  Game = runner.Game;
  NoteScores(*this, runner.Clock);
}

void ReplayRecorder::Moment(HostRunner& runner, Pc&) {
  Game = runner.Game;
  // Stamped with the time it was due, which is where the reader expects it, not with the runner's
  // clock.
  AppendCheckpoint(Chunk, ReplayCheckpoint{NextCheckpoint, Fingerprint(*Game)});
  NextCheckpoint += ReplayFormat::CheckpointInterval;
  Flush(*this);
}

void ReplayRecorder::KeyByte(HostRunner& runner, uint8_t byte) {
  // While the runner has no game the program has not started, which makes this a before-start
  // record.
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, false, byte});
  Grew(*this);
}

void ReplayRecorder::QuitAt(HostRunner& runner) {
  AppendInput(Chunk, ReplayInput{runner.Clock, runner.Game == nullptr, true, 0, runner.AtWaitStart});
  Grew(*this);
}

void ReplayRecorder::Ended(HostRunner& runner, const Pc&, int status) {
  if (Game == nullptr) Game = runner.Game;
  // Scores must go in before the end record, since the reader accepts nothing after it.
  if (Game != nullptr) NoteScores(*this, runner.Clock);
  AppendEnd(Chunk, runner.Clock, status, Game ? Fingerprint(*Game) : 0);
  Flush(*this, true);
  // Closing can report a write error too. Clearing File afterwards keeps the destructor from
  // closing it again.
  if (File && std::fclose(File) != 0) WriteFailed = true;
  File = nullptr;
  if (WriteFailed) runner.Problems += "dredmole: cannot write the recording " + Path + "\n";
  if (Full)
    runner.Problems += "dredmole: the recording " + Path + " reached the largest size a replay reads (" +
                       std::to_string(ReplayFormat::MaxFileSize >> 20) + " MiB); it holds the session up to there\n";
}
