/*
 * Turns a Packet into the bytes of one datagram and back. WritePacket and ReadPacket both choose a
 * layout by the type, and the bytes carry no field tags, so a field added or moved on one side
 * must change the same way on the other. Numbers are written low byte first, and a version or name
 * as a length byte and then its characters. Reading refuses counts, codes and settings outside
 * their ranges; writing checks no limits and relies on the packet keeping to them.
 */
#include "netplay/packet.h"

#include <cstring>

namespace {

constexpr uint8_t Magic0 = 'D', Magic1 = 'M';
constexpr uint8_t FlagExtended = 1, FlagDown = 2;

// Reads fields in order from a datagram; any read past its end marks it bad.
struct Reader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  bool Bad = false;

  // Past the end it gives 0 and leaves Bad set for good, so a parser can read several fields in a
  // row and look at Bad once at the end.
  uint8_t U8() {
    if (Pos >= Size) {
      Bad = true;
      return 0;
    }
    return Data[Pos++];
  }
  uint16_t U16() { return uint16_t(U8() | U8() << 8); }
  uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
  uint64_t U64() { return uint64_t(U32()) | uint64_t(U32()) << 32; }
};

// Knows nothing of the buffer's size: the room has to be there before the first write.
struct Writer {
  uint8_t* Out;
  size_t Pos = 0;
  void U8(uint8_t v) { Out[Pos++] = v; }
  void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
  void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
  void U64(uint64_t v) { U32(uint32_t(v)), U32(uint32_t(v >> 32)); }
};

// The length is checked before the copy, so that the longest version still leaves a place for the
// closing zero.
bool ReadVersion(Reader& r, Packet& p) {
  const uint8_t n = r.U8();
  if (n == 0 || n > Packet::MaxVersion) return false;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = r.U8();
    if (c < 0x21 || c > 0x7E) return false;  // printable, so it can be shown as it came
    p.Version[i] = char(c);
  }
  p.Version[n] = 0;
  return !r.Bad;
}

// An empty version goes out as length 0, which ReadVersion refuses: SetVersion comes first for the
// types that carry one.
void WriteVersion(Writer& w, const Packet& p) {
  const size_t n = std::strlen(p.Version);
  w.U8(uint8_t(n));
  for (size_t i = 0; i < n; ++i) w.U8(uint8_t(p.Version[i]));
}

bool ReadName(Reader& r, char (&out)[MaxPlayerNameBytes + 1]) {
  const uint8_t n = r.U8();
  if (n > MaxPlayerNameBytes) return false;
  for (int i = 0; i < n; ++i) out[i] = char(r.U8());
  out[n] = 0;
  return !r.Bad && ValidPlayerName(std::string_view(out, n));
}

void WriteName(Writer& w, const char* name) {
  const size_t n = std::strlen(name);
  w.U8(uint8_t(n));
  for (size_t i = 0; i < n; ++i) w.U8(uint8_t(name[i]));
}

// The cast accepts any number, so this list decides: an adapter missing from it makes the whole
// Welcome invalid.
bool KnownAdapter(int16_t code) {
  switch (AdapterCode(code)) {
    case AdapterCode::Cga: case AdapterCode::Mcga: case AdapterCode::Ega: case AdapterCode::Ega64:
    case AdapterCode::EgaMono: case AdapterCode::Hercules: case AdapterCode::Att400: case AdapterCode::Vga:
    case AdapterCode::Pc3270: case AdapterCode::None: return true;
  }
  return false;
}

bool ValidDate(const DateTime& t) {
  if (t.Year < 1980 || t.Year > 2107 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31) return false;
  uint16_t y = 0;
  uint8_t m = 0, d = 0;
  // The ranges above let 30 February through. A day number stands for a real date, so such a day
  // cannot come back from it unchanged, and the comparison below fails.
  DateFromDays(DaysFromDate(t.Year, t.Month, t.Day), y, m, d);
  return y == t.Year && m == t.Month && d == t.Day && t.Hour < 24 && t.Minute < 60 && t.Second < 60 &&
         t.Hundredths < 100;
}

bool ReadWelcome(Reader& r, Packet& p) {
  if (!ReadVersion(r, p)) return false;
  DateTime& c = p.Start.Clock;
  c.Year = r.U16();
  c.Month = r.U8(), c.Day = r.U8(), c.Hour = r.U8(), c.Minute = r.U8(), c.Second = r.U8();
  c.Hundredths = r.U8();
  p.Start.FreeMemory = r.U32();
  // Kept signed, as WritePacket sends it through int16_t: a code of -1 travels as 0xFFFF and is -1
  // again here.
  const int16_t adapter = int16_t(r.U16());
  p.Start.Adapter = AdapterCode(adapter);
  p.Delay = r.U8();
  // The raw byte is kept for the check at the end; as a bool alone, a 2 would pass for rollback.
  const uint8_t lockstep = r.U8();
  p.Rounds = RoundRules{lockstep == 1, r.U8()};
  const bool delayOk = p.Rounds.InputDelay <= RoundRules::MostInputDelay || p.Rounds.InputDelay == RoundRules::FromRoundTrip;
  if (!ReadName(r, p.Names[0]) || !ReadName(r, p.Names[1])) return false;
  return !r.Bad && ValidDate(c) && p.Start.FreeMemory <= MaxFreeMemory && KnownAdapter(adapter) && p.Delay >= 1 &&
         p.Delay <= MaxDelay && lockstep <= 1 && delayOk;
}

// Each count is checked before it bounds a loop over a fixed array. Two ticks, the first with one
// key and the second with none, take 4 + 4 + 1 + 3 + 1 = 13 bytes after the type.
bool ReadTicks(Reader& r, Packet& p) {
  p.Tick = r.U32();
  p.Known = r.U32();
  p.TickCount = r.U8();
  if (p.TickCount > Packet::MaxTicks) return false;
  for (int t = 0; t < p.TickCount; ++t) {
    TickKeys& keys = p.Ticks[t];
    keys.Count = r.U8();
    if (keys.Count > TickKeys::Max) return false;
    for (int k = 0; k < keys.Count; ++k) {
      const uint8_t make = r.U8(), flags = r.U8();
      // A make code of a real key: not 0, no break bit, not a prefix or a controller answer.
      if (make == 0 || make >= 0x60 || flags > (FlagExtended | FlagDown)) return false;
      keys.Keys[k] = KeyEvent{make, (flags & FlagExtended) != 0, (flags & FlagDown) != 0};
    }
  }
  return !r.Bad;
}

// The type may be any byte, cast unchecked: one that matches no case falls through to the final
// false.
bool ReadBody(Reader& r, Packet& p) {
  switch (p.Type) {
    case PacketType::Hello: return ReadVersion(r, p);
    case PacketType::Refuse:
      p.Reason = r.U8();
      return (p.Reason == uint8_t(RefuseReason::Version) || p.Reason == uint8_t(RefuseReason::Busy)) &&
             ReadVersion(r, p);
    case PacketType::Ping: p.Stamp = r.U32(); return !r.Bad;
    case PacketType::Pong: p.Stamp = r.U32(); return ReadName(r, p.Names[0]);
    case PacketType::Welcome: return ReadWelcome(r, p);
    case PacketType::Input: return ReadTicks(r, p);
    case PacketType::Hash:
      p.Tick = r.U32();
      p.Hash = r.U64();
      return !r.Bad;
    case PacketType::Bye:
      p.Reason = r.U8();
      p.Tick = r.U32();
      return !r.Bad && (p.Reason == uint8_t(ByeReason::Left) || p.Reason == uint8_t(ByeReason::Desync));
    case PacketType::Pause: {
      const uint8_t on = r.U8();
      p.By = r.U8();
      p.Tick = r.U32();
      p.At = r.U32();
      p.Paused = on == 1;
      // By becomes a Seat in TakePausePacket, so only 0 and 1 may pass.
      return !r.Bad && on <= 1 && p.By <= 1;
    }
  }
  return false;
}

}  // namespace

void SetVersion(Packet& p, const char* version) {
  std::strncpy(p.Version, version, Packet::MaxVersion);
  // strncpy adds no closing zero when the version fills all its room.
  p.Version[Packet::MaxVersion] = 0;
}

void SetName(Packet& p, int seat, const std::string& name) {
  const bool ok = ValidPlayerName(name);
  std::memcpy(p.Names[seat], name.data(), ok ? name.size() : 0);
  // A refused name copies nothing and puts the zero first, which clears a name set earlier.
  p.Names[seat][ok ? name.size() : 0] = 0;
}

bool ReadPacket(const uint8_t* data, size_t size, Packet& out) {
  Reader r{data, size};
  if (r.U8() != Magic0 || r.U8() != Magic1) return false;
  // Fields the type does not carry keep their defaults, not those of the packet read before. After
  // a failed read `out` may be half filled, so it counts only on true.
  out = Packet{};
  out.Type = PacketType(r.U8());
  // Bytes left over after the last field also refuse the datagram.
  return !r.Bad && ReadBody(r, out) && r.Pos == size;
}

size_t WritePacket(const Packet& p, uint8_t* out) {
  Writer w{out};
  w.U8(Magic0), w.U8(Magic1), w.U8(uint8_t(p.Type));
  switch (p.Type) {
    case PacketType::Hello: WriteVersion(w, p); break;
    case PacketType::Refuse:
      w.U8(p.Reason);
      WriteVersion(w, p);
      break;
    case PacketType::Ping: w.U32(p.Stamp); break;
    case PacketType::Pong:
      w.U32(p.Stamp);
      WriteName(w, p.Names[0]);
      break;
    case PacketType::Welcome: {
      WriteVersion(w, p);
      const DateTime& c = p.Start.Clock;
      w.U16(c.Year);
      w.U8(c.Month), w.U8(c.Day), w.U8(c.Hour), w.U8(c.Minute), w.U8(c.Second), w.U8(c.Hundredths);
      w.U32(p.Start.FreeMemory);
      w.U16(uint16_t(int16_t(p.Start.Adapter)));
      w.U8(p.Delay);
      w.U8(p.Rounds.Lockstep ? 1 : 0);
      w.U8(p.Rounds.InputDelay);
      WriteName(w, p.Names[0]);
      WriteName(w, p.Names[1]);
      break;
    }
    case PacketType::Input:
      w.U32(p.Tick);
      w.U32(p.Known);
      w.U8(p.TickCount);
      for (int t = 0; t < p.TickCount; ++t) {
        w.U8(p.Ticks[t].Count);
        for (int k = 0; k < p.Ticks[t].Count; ++k) {
          const KeyEvent& e = p.Ticks[t].Keys[k];
          w.U8(e.Make);
          // Packs both flags into one byte, 0 to 3: an extended key going down is 3, the highest
          // ReadTicks takes.
          w.U8(uint8_t((e.Extended ? FlagExtended : 0) | (e.Down ? FlagDown : 0)));
        }
      }
      break;
    case PacketType::Hash:
      w.U32(p.Tick);
      w.U64(p.Hash);
      break;
    case PacketType::Bye:
      w.U8(p.Reason);
      w.U32(p.Tick);
      break;
    case PacketType::Pause:
      w.U8(p.Paused ? 1 : 0);
      w.U8(p.By);
      w.U32(p.Tick);
      w.U32(p.At);
      break;
  }
  return w.Pos;
}
