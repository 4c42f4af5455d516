/*
 * Turns replay records into the bytes of a replay file. The header comes first and yields the CRC
 * that the chunks continue; each Append function for a record adds to a chunk's payload, and
 * SealChunk frames that payload and empties it. EncodeReplay drives these steps over a whole
 * ReplayFile in memory.
 */
#include <algorithm>
#include <cstdio>

#include "session/replay/crc32.h"
#include "session/replay/replay_format.h"

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, uint16_t(v));
  PutU16(out, uint16_t(v >> 16));
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  PutU32(out, uint32_t(v));
  PutU32(out, uint32_t(v >> 32));
}

// LEB128: seven bits a byte, low first; most times and counts take one to three bytes.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  // 300 goes out as AC 02: its low seven bits with the top bit set for more to come, then the 2
  // that is left. Zero still gives one byte.
  while (v >= 0x80) {
    out.push_back(uint8_t(v | 0x80));
    v >>= 7;
  }
  out.push_back(uint8_t(v));
}

void PutLead(ReplayChunk& c, PitTime at, uint8_t kind) {
  // The kind has the low three bits, so it must stay below 8, and times must not go back. Time 100
  // after 90 with kind 2 gives 10 << 3 | 2 = 82, a single byte. LastAt outlives SealChunk, so the
  // gaps run on across chunks.
  PutVarint(c.Payload, (at - c.LastAt) << 3 | kind);
  c.LastAt = at;
}

}  // namespace

uint32_t AppendReplayHeader(std::vector<uint8_t>& out, const ReplayHeader& h) {
  const size_t start = out.size();
  out.insert(out.end(), std::begin(ReplayFormat::Magic), std::end(ReplayFormat::Magic));
  PutU16(out, h.FormatVersion);
  out.push_back(uint8_t(h.ProgramVersion.size()));
  out.insert(out.end(), h.ProgramVersion.begin(), h.ProgramVersion.end());
  out.push_back(uint8_t(int8_t(h.Config.Adapter)));
  PutU32(out, h.Config.FreeMemory);
  const DateTime& t = h.Config.Clock;
  PutU16(out, t.Year);
  for (uint8_t v : {t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Hundredths}) out.push_back(v);
  // Summed from start, so bytes that were already in out do not count.
  const uint32_t crc = Crc32(0, out.data() + start, out.size() - start);
  PutU32(out, crc);
  return crc;
}

void AppendInput(ReplayChunk& c, const ReplayInput& in) {
  using namespace ReplayFormat;
  // BeforeStart wins over AtWaitStart, which matters only for a stop.
  const Kind stop = in.BeforeStart ? StopBeforeStart : in.AtWaitStart ? StopAtWaitStart : Stop;
  const Kind kind = in.Stop ? stop : (in.BeforeStart ? KeyBeforeStart : Key);
  PutLead(c, in.At, kind);
  if (!in.Stop) c.Payload.push_back(in.Byte);
}

void AppendCheckpoint(ReplayChunk& c, const ReplayCheckpoint& cp) {
  PutLead(c, cp.At, ReplayFormat::Checkpoint);
  PutU64(c.Payload, cp.Hash);
}

void AppendScore(ReplayChunk& c, const ReplayScore& s) {
  using namespace ReplayFormat;
  PutLead(c, s.At, Score);
  const MatchRecord& m = s.Match;
  c.Payload.push_back(uint8_t((s.MatchOver ? MatchOver : 0) | (m.Alive[1] ? Alive1 : 0) | (m.Alive[2] ? Alive2 : 0)));
  // Going through uint16_t keeps a negative number short: -1 becomes 65535, three bytes, not the
  // ten of a 64-bit -1.
  PutVarint(c.Payload, uint16_t(m.RoundNumber));
  for (int i = 1; i <= 2; ++i)
    for (int16_t v : {m.Wins[i], m.ShotsFired[i], m.ShotsHit[i], m.MetersDug[i], m.MetersTravelled[i]})
      PutVarint(c.Payload, uint16_t(v));
}

void AppendEnd(ReplayChunk& c, PitTime at, int status, uint64_t hash) {
  PutLead(c, at, ReplayFormat::End);
  PutVarint(c.Payload, uint8_t(status));
  PutU64(c.Payload, hash);
}

void SealChunk(ReplayChunk& c, uint32_t& crc, std::vector<uint8_t>& out) {
  const uint16_t size = uint16_t(c.Payload.size());
  PutU16(out, size);
  // The complement guards the size, which the CRC leaves out: a size of 5 gives 05 00 FA FF.
  PutU16(out, uint16_t(~size));
  out.insert(out.end(), c.Payload.begin(), c.Payload.end());
  // Carries on from the previous sum, so chunks must be sealed in file order.
  crc = Crc32(crc, c.Payload.data(), c.Payload.size());
  PutU32(out, crc);
  c.Payload.clear();
}

std::vector<uint8_t> EncodeReplay(const ReplayFile& f) {
  std::vector<uint8_t> out;
  uint32_t crc = AppendReplayHeader(out, f.Header);
  ReplayChunk chunk;
  size_t input = 0, score = 0;
  // Inputs and scores up to `at`, merged in time order.
  const auto upTo = [&](PitTime at) {
    for (;;) {
      const PitTime nextInput = input < f.Inputs.size() ? f.Inputs[input].At : PitNever;
      const PitTime nextScore = score < f.Scores.size() ? f.Scores[score].At : PitNever;
      // When `at` is PitNever the first test cannot end the loop; the second does, once both lists
      // are used up.
      if (std::min(nextInput, nextScore) > at || std::min(nextInput, nextScore) == PitNever) return;
      if (nextInput <= nextScore)
        AppendInput(chunk, f.Inputs[input++]);
      else
        AppendScore(chunk, f.Scores[score++]);
      if (ChunkFull(chunk)) SealChunk(chunk, crc, out);
    }
  };
  for (const ReplayCheckpoint& cp : f.Checkpoints) {
    upTo(cp.At);
    AppendCheckpoint(chunk, cp);
    SealChunk(chunk, crc, out);
  }
  // An incomplete replay gets its remaining inputs and scores but no end record.
  if (f.Complete) {
    upTo(f.EndAt);
    AppendEnd(chunk, f.EndAt, f.EndStatus, f.EndHash);
  } else {
    upTo(PitNever);
  }
  if (!chunk.Payload.empty()) SealChunk(chunk, crc, out);
  return out;
}

std::string FormatDateTime(const DateTime& t) {
  char text[32];
  // The widths are minimums filled with zeros, so month 3 prints as 03.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", unsigned(t.Year), unsigned(t.Month),
                unsigned(t.Day), unsigned(t.Hour), unsigned(t.Minute), unsigned(t.Second), unsigned(t.Hundredths));
  return text;
}
