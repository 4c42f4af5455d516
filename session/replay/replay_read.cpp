/*
 * Decodes a recording from bytes into a ReplayFile, refusing damaged ones with a one-line message
 * that names the file. ReadReplay checks the size, then ReadHeader takes the settings and the
 * first checksum, and ReadChunks continues that checksum over each chunk before ReadRecord looks
 * inside it. Parse carries the output and the error text through all of them, while RecordState
 * carries the time and the checkpoint due from record to record and across chunks. An incomplete
 * last chunk is dropped rather than refused.
 */
#include "session/os/file_bytes.h"
#include "session/options.h"
#include "session/replay/crc32.h"
#include "session/replay/replay_format.h"

namespace {

// Far beyond any session (about 245 years) and far from overflowing.
constexpr PitTime LatestTime = PitTime(1) << 53;

// A cursor over bytes it does not own. U8 to U64 do not check the bounds: the caller asks Has
// first. Varint checks for itself.
struct Reader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  // Pos never passes Size when reads are checked first, so the subtraction cannot wrap; Pos + n
  // could.
  bool Has(size_t n) const { return Size - Pos >= n; }
  uint8_t U8() { return Data[Pos++]; }
  uint16_t U16() {
    // Low byte first: 34h 12h reads as 1234h.
    const uint16_t v = uint16_t(Data[Pos] | Data[Pos + 1] << 8);
    Pos += 2;
    return v;
  }
  uint32_t U32() {
    // The low half is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated.
    const uint32_t lo = U16();
    return lo | uint32_t(U16()) << 16;
  }
  uint64_t U64() {
    const uint64_t lo = U32();
    return lo | uint64_t(U32()) << 32;
  }
  // False for a number cut off or longer than 64 bits.
  bool Varint(uint64_t& v) {
    v = 0;
    // Seven bits a byte, lowest first, with the top bit set while more follow: 96h 01h is 16h + (1
    // << 7) = 150.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Has(1)) return false;
      const uint8_t b = U8();
      // The tenth byte has room for bit 63 alone, so it may only be 0 or 1.
      if (shift == 63 && b > 1) return false;
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
};

struct Parse {
  std::string_view FileName;
  ReplayFile& Out;
  std::string& Error;
  // Returns false so that a caller can report and give up in one statement.
  bool Fail(const std::string& what) {
    Error = std::string(FileName) + ": " + what;
    return false;
  }
  bool Bad(size_t at, const char* what) {
    return Fail("corrupted: " + std::string(what) + " at byte " + std::to_string(at));
  }
};

bool PlainVersion(const std::string& v) {
  if (v.empty()) return false;
  for (char c : v)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

bool ReadHeader(Parse& p, Reader& r, uint32_t& crc) {
  const size_t magic = sizeof ReplayFormat::Magic;
  // Compares only the bytes there are, so a short file that starts correctly is called truncated
  // and not a foreign one.
  const size_t seen = std::min(r.Size, magic);
  if (std::memcmp(r.Data, ReplayFormat::Magic, seen) != 0) return p.Fail("not a DREDMOLE replay file");
  // The 3 bytes past the magic are the format version and the length of the program version, read
  // next without another check.
  if (r.Size < magic + 3) return p.Fail("truncated: the header is incomplete");
  r.Pos = magic;
  ReplayHeader& h = p.Out.Header;
  h.FormatVersion = r.U16();
  if (h.FormatVersion != ReplayFormat::Version)
    return p.Fail("replay format version " + std::to_string(h.FormatVersion) + "; this dredmole reads version " +
                  std::to_string(ReplayFormat::Version));
  const size_t versionSize = r.U8();
  // The version, adapter, memory, clock and checksum.
  if (!r.Has(versionSize + 1 + 4 + 8 + 4)) return p.Fail("truncated: the header is incomplete");
  h.ProgramVersion.assign(reinterpret_cast<const char*>(r.Data + r.Pos), versionSize);
  r.Pos += versionSize;
  h.Config.Adapter = AdapterCode(int8_t(r.U8()));
  h.Config.FreeMemory = r.U32();
  DateTime& t = h.Config.Clock;
  t.Year = r.U16();
  for (uint8_t* v : {&t.Month, &t.Day, &t.Hour, &t.Minute, &t.Second, &t.Hundredths}) *v = r.U8();
  // Covers everything from the magic up to the checksum itself, so it must be computed before U32
  // moves past that.
  crc = Crc32(0, r.Data, r.Pos);
  if (r.U32() != crc) return p.Fail("corrupted: the header does not match its checksum");
  // Only a damaged writer gets past the checksum with these; they are checked all the same.
  if (versionSize > ReplayFormat::MaxProgramVersion || !PlainVersion(h.ProgramVersion))
    return p.Fail("corrupted: the program version is not plain text");
  if (AdapterNameOf(h.Config.Adapter) == nullptr) return p.Fail("corrupted: unknown adapter code");
  if (h.Config.FreeMemory > MaxFreeMemory) return p.Fail("corrupted: more free memory than a PC has");
  DateTime parsed;
  // Formats the clock and parses it back, so the rules for a date are those of ParseDateTime and
  // are not repeated here.
  if (!ParseDateTime(FormatDateTime(t), parsed)) return p.Fail("corrupted: the start clock is not a date and time");
  return true;
}

// Where the records stand: the time so far and the checkpoint due next. A
// checkpoint falls at every multiple of the interval the session reached, so
// no record lies beyond the next one due: a session is as long as its
// checkpoints, and a file's size bounds the time a replay of it takes.
struct RecordState {
  PitTime At = 0;
  bool Started = false;  // a record of the running program came: no more before-start ones
  PitTime NextCheckpoint = 0;
};

bool ReadScore(Reader& r, ReplayScore& s) {
  if (!r.Has(1)) return false;
  const uint8_t flags = r.U8();
  // An unknown flag bit refuses the score instead of being ignored.
  if (flags & ~(ReplayFormat::MatchOver | ReplayFormat::Alive1 | ReplayFormat::Alive2)) return false;
  s.MatchOver = flags & ReplayFormat::MatchOver;
  MatchRecord& m = s.Match;
  m.Alive[1] = flags & ReplayFormat::Alive1;
  m.Alive[2] = flags & ReplayFormat::Alive2;
  uint64_t v = 0;
  if (!r.Varint(v) || v > 0xFFFF) return false;
  // Numbers are stored as 16 unsigned bits, so a negative one comes back through the cast: FFFFh
  // becomes -1.
  m.RoundNumber = int16_t(uint16_t(v));
  for (int i = 1; i <= 2; ++i)
    for (int16_t* field : {&m.Wins[i], &m.ShotsFired[i], &m.ShotsHit[i], &m.MetersDug[i], &m.MetersTravelled[i]}) {
      if (!r.Varint(v) || v > 0xFFFF) return false;
      *field = int16_t(uint16_t(v));
    }
  return true;
}

// One record of a chunk's payload; `base` is the payload's offset in the file, for messages.
bool ReadRecord(Parse& p, Reader& r, size_t base, RecordState& s) {
  using namespace ReplayFormat;
  const size_t at = base + r.Pos;
  uint64_t lead = 0;
  if (!r.Varint(lead)) return p.Bad(at, "a record cut off");
  // A lead of 20 is 10100 in binary: the low three bits give kind 4, a checkpoint, and the rest a
  // delta of 2.
  const uint8_t kind = uint8_t(lead & 7);
  const uint64_t delta = lead >> 3;
  // Subtracts instead of adding, so a huge delta cannot overflow; At never exceeds LatestTime,
  // which keeps the difference from wrapping.
  if (delta > LatestTime - s.At) return p.Bad(at, "a time beyond any session");
  s.At += delta;
  // Equal is allowed: inputs, scores or the end may share the time of the checkpoint due. The
  // first one is due at time 0.
  if (s.At > s.NextCheckpoint) return p.Bad(at, "a time past a checkpoint that is missing");
  if (kind == Checkpoint && s.At != s.NextCheckpoint) return p.Bad(at, "a checkpoint out of its place");
  const bool beforeStart = kind == KeyBeforeStart || kind == StopBeforeStart;
  // Such records must come first and at time 0, because the player feeds them from the front of
  // the list and stops at the first of another kind.
  if (beforeStart && (s.Started || delta != 0)) return p.Bad(at, "a before-start record after the start");
  if (!beforeStart) s.Started = true;
  ReplayFile& f = p.Out;
  switch (kind) {
    case Key:
    case KeyBeforeStart:
      if (!r.Has(1)) return p.Bad(at, "a record cut off");
      f.Inputs.push_back(ReplayInput{s.At, beforeStart, false, r.U8()});
      return true;
    case Stop:
    case StopBeforeStart:
    case StopAtWaitStart:
      f.Inputs.push_back(ReplayInput{s.At, beforeStart, true, 0, kind == StopAtWaitStart});
      return true;
    case Checkpoint:
      if (!r.Has(8)) return p.Bad(at, "a record cut off");
      f.Checkpoints.push_back(ReplayCheckpoint{s.At, r.U64()});
      // Moves on only when the checkpoint was read, so a missing one blocks all later times.
      s.NextCheckpoint += CheckpointInterval;
      return true;
    case Score: {
      ReplayScore score;
      score.At = s.At;
      if (!ReadScore(r, score)) return p.Bad(at, "a score out of range");
      f.Scores.push_back(score);
      return true;
    }
    case End: {
      uint64_t status = 0;
      if (!r.Varint(status) || status > 255 || !r.Has(8)) return p.Bad(at, "an end record out of range");
      f.Complete = true;
      f.EndAt = s.At;
      f.EndStatus = int(status);
      f.EndHash = r.U64();
      // The end must be the last record of its chunk; ReadChunks refuses any bytes after that
      // chunk.
      if (r.Pos != r.Size) return p.Bad(base + r.Pos, "records after the end");
      return true;
    }
  }
  return p.Bad(at, "an unknown kind of record");
}

// Chunk after chunk; an incomplete last chunk is what a stopped recording leaves, and is left out.
bool ReadChunks(Parse& p, Reader& r, uint32_t crc) {
  RecordState s;
  while (r.Has(1)) {
    const size_t start = r.Pos;
    if (p.Out.Complete) return p.Bad(start, "data after the end record");
    // Too few bytes for the two length words: the recording stopped here, which is no error.
    if (!r.Has(4)) break;
    const uint16_t size = r.U16();
    // The length is followed by its complement, 0010h by FFEFh, so a damaged length is told from a
    // chunk cut short. An empty chunk is refused too.
    if (uint16_t(~r.U16()) != size || size == 0) return p.Bad(start, "a chunk of damaged length");
    if (!r.Has(size_t(size) + 4)) break;
    Reader payload{r.Data + r.Pos, size};
    // Runs on from the header and all earlier chunks, so a chunk left out, moved or taken from
    // another recording does not match.
    crc = Crc32(crc, payload.Data, size);
    r.Pos += size;
    if (r.U32() != crc) return p.Bad(start, "a chunk that does not match its checksum");
    // Records may not span chunks: each payload has its own reader. The 4 is the two length words,
    // which makes offsets in messages count from the start of the file.
    while (payload.Has(1))
      if (!ReadRecord(p, payload, start + 4, s)) return false;
  }
  const ReplayFile& f = p.Out;
  // With neither a checkpoint nor an end there is nothing to compare a replay with.
  if (f.Checkpoints.empty() && !f.Complete) return p.Fail("truncated: it ends before its first checkpoint");
  return true;
}

}  // namespace

bool ReadReplay(std::string_view bytes, std::string_view fileName, ReplayFile& out, std::string& error) {
  // Clears what an earlier read left. After a failure `out` may hold the part read so far, so
  // callers go by the result.
  out = ReplayFile{};
  Parse p{fileName, out, error};
  Reader r{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  if (bytes.empty()) return p.Fail("empty, not a replay file");
  if (bytes.size() > ReplayFormat::MaxFileSize)
    return p.Fail("larger than any recording (" + std::to_string(ReplayFormat::MaxFileSize >> 20) + " MiB)");
  uint32_t crc = 0;
  // The order matters: ReadHeader leaves in `crc` the value the first chunk continues from.
  return ReadHeader(p, r, crc) && ReadChunks(p, r, crc);
}

bool LoadReplay(const std::string& path, ReplayFile& out, std::string& error) {
  std::string bytes;
  constexpr FileKind Replay{"replay file", "recording", ReplayFormat::MaxFileSize};
  // Parses only if the whole file could be read; either step leaves its own message in `error`.
  return ReadFileBytes(path, Replay, bytes, error) && ReadReplay(bytes, path, out, error);
}
