#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "game/state/match_record.h"

// A recorded session (docs/REPLAY.md): a header with the settings the program
// started from, then chunks of records, each chunk closed by a running CRC-32
// so that a file cut off anywhere still reads up to its last whole chunk.
namespace ReplayFormat {
constexpr char Magic[8] = {'D', 'M', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint16_t Version = 2;
constexpr size_t MaxProgramVersion = 32;
constexpr size_t MaxChunkPayload = 0xFFFF;
constexpr size_t LongestRecord = 64;  // room kept in a chunk so that it never outgrows its 16-bit length
// A checkpoint is the state as the clock reaches each multiple of 16 ticks
// (0.88 s), before any input due then; the chunk it ends goes to the disk.
constexpr PitTime CheckpointInterval = 16 * PitUnitsPerTick;
// Larger files are refused unread: some 60 hours of play, replayed headless in minutes.
constexpr size_t MaxFileSize = size_t(16) << 20;

// The low three bits of a record's leading number; the rest is the time since the previous record.
enum Kind : uint8_t {
  Key = 0,               // + the byte the keyboard controller took
  KeyBeforeStart = 1,    // + the byte, held or queued before the program started
  Stop = 2,              // the stop request during a wait (window closed, signal, `quit`)
  StopBeforeStart = 3,
  Checkpoint = 4,        // + 8-byte state fingerprint
  Score = 5,             // + flags, then the match record after a round or at the match's end
  End = 6,               // + exit status, 8-byte state fingerprint after the program ended
  StopAtWaitStart = 7,   // the stop request as a wait began (the script ran out)
};
enum ScoreFlags : uint8_t { MatchOver = 1, Alive1 = 2, Alive2 = 4 };
}  // namespace ReplayFormat

struct ReplayHeader {
  uint16_t FormatVersion = ReplayFormat::Version;
  std::string ProgramVersion = DREDMOLE_VERSION;
  PcConfig Config;
};

// A key byte or the stop request, at its emulated time.
struct ReplayInput {
  PitTime At = 0;
  bool BeforeStart = false;
  bool Stop = false;
  uint8_t Byte = 0;
  bool AtWaitStart = false;  // a stop that came as a wait began, after the program had run at its time
};

struct ReplayCheckpoint {
  PitTime At = 0;
  uint64_t Hash = 0;
};

struct ReplayScore {
  PitTime At = 0;
  bool MatchOver = false;  // the match ended (played out, Esc, or the program stopped)
  MatchRecord Match;
};

struct ReplayFile {
  ReplayHeader Header;
  std::vector<ReplayInput> Inputs;
  std::vector<ReplayCheckpoint> Checkpoints;
  std::vector<ReplayScore> Scores;
  // The end record; without it the recording was cut short and replays every record it holds.
  bool Complete = false;
  PitTime EndAt = 0;
  int EndStatus = 0;
  uint64_t EndHash = 0;
};

// Writing: the header, then records into a chunk's payload, then the sealed chunk.
// Returns the header's checksum, which the chunks' running CRC starts from.
uint32_t AppendReplayHeader(std::vector<uint8_t>& out, const ReplayHeader& header);
struct ReplayChunk {
  std::vector<uint8_t> Payload;
  PitTime LastAt = 0;  // the time the next record's delta counts from
};
void AppendInput(ReplayChunk& chunk, const ReplayInput& input);
void AppendCheckpoint(ReplayChunk& chunk, const ReplayCheckpoint& checkpoint);
void AppendScore(ReplayChunk& chunk, const ReplayScore& score);
void AppendEnd(ReplayChunk& chunk, PitTime at, int status, uint64_t hash);
inline bool ChunkFull(const ReplayChunk& c) {
  return c.Payload.size() + ReplayFormat::LongestRecord > ReplayFormat::MaxChunkPayload;
}
// Moves the payload into `out` as one chunk; `crc` runs on from the header's through every chunk.
void SealChunk(ReplayChunk& chunk, uint32_t& crc, std::vector<uint8_t>& out);

// A whole file from what a reader made of one (records of equal time: inputs,
// then scores, then the checkpoint); for tests and the fuzzer's corpus.
std::vector<uint8_t> EncodeReplay(const ReplayFile& file);

// Reads and checks a whole file. On failure `error` is one line, "FILE: what is wrong".
bool ReadReplay(std::string_view bytes, std::string_view fileName, ReplayFile& out, std::string& error);
bool LoadReplay(const std::string& path, ReplayFile& out, std::string& error);

// "YYYY-MM-DD HH:MM:SS.hh", as --clock takes it.
std::string FormatDateTime(const DateTime& t);
