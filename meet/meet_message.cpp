/*
 * Converts between Message and its bytes on the wire, and checks both ways. ReadMessage checks the
 * header, then TakeBody reads the fields of that kind through a Reader; WriteMessage asks BodyRoom
 * and CodeOk first, then PutBody fills the buffer through a Writer. TakeBody and PutBody must keep
 * the same field order for each kind. Numbers go lowest byte first. The tick checks serve both
 * directions, and the probes are a separate format with their own magic.
 */
#include "meet/meet_message.h"

#include <cstring>

namespace meet {
namespace {

constexpr size_t HeaderBytes = 4;

// Once a read fails, Ok stays false and Take returns 0, so callers can take several fields and
// test Ok once at the end. The bytes 34 12 read as 0x1234.
struct Reader {
  const uint8_t* At;
  size_t Left;
  bool Ok = true;
  uint32_t Take(int bytes) {
    if (Left < size_t(bytes)) Ok = false;
    if (!Ok) return 0;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(At[i]) << (8 * i);
    At += bytes;
    Left -= size_t(bytes);
    return v;
  }
  // The rest of the message: at least one byte, at most `max`.
  void Rest(size_t max, Message& m) {
    if (Left == 0 || Left > max) Ok = false;
    // Nothing is copied: the message is usable only as long as the buffer it was read from.
    m.Bytes = At;
    m.Size = Left;
    At += Left;
    Left = 0;
  }
};

// Checks no bounds itself; WriteMessage has BodyRoom limit the body before the first byte is put.
struct Writer {
  uint8_t* At;
  size_t Used = 0;
  void Put(uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) At[Used++] = uint8_t(v >> (8 * i));
  }
  void PutBytes(const void* data, size_t n) {
    std::memcpy(At + Used, data, n);
    Used += n;
  }
};

Endpoint TakeEndpoint(Reader& r) {
  Endpoint e;
  e.Ip = r.Take(4);
  e.Port = uint16_t(r.Take(2));
  return e;
}

void PutEndpoint(Writer& w, const Endpoint& e) {
  w.Put(e.Ip, 4);
  w.Put(e.Port, 2);
}

bool TakeCode(Reader& r, Message& m) {
  // The code is copied without Take, so the length must be checked here first.
  if (r.Left < size_t(CodeLength)) return false;
  std::memcpy(m.Code, r.At, CodeLength);
  m.Code[CodeLength] = '\0';
  r.At += CodeLength;
  r.Left -= CodeLength;
  for (int i = 0; i < CodeLength; ++i)
    if (!IsCodeChar(m.Code[i])) return false;
  return true;
}

bool TakeTicks(Reader& r, Message& m) {
  m.Tick = r.Take(4);
  m.TickCount = uint16_t(r.Take(2));
  // WellFormedTicks accepts zero ticks in zero bytes, so an empty batch is turned away here.
  if (!r.Ok || m.TickCount == 0) return false;
  r.Rest(MaxMessageBytes, m);
  return r.Ok && WellFormedTicks(m.Bytes, m.Size, m.TickCount);
}

// Open and Join end in a byte 1 when the relay is wanted, and in nothing otherwise.
bool TakeRelayWanted(Reader& r, Message& m) {
  // Flag is still 0 from the reset in ReadMessage. A written-out 0 byte is refused, which leaves
  // one encoding for each choice.
  if (r.Left == 0) return true;
  m.Flag = uint8_t(r.Take(1));
  return r.Ok && m.Flag == 1;
}

bool VersionText(const uint8_t* text, size_t size) {
  if (size == 0 || size > MaxVersionBytes) return false;
  for (size_t i = 0; i < size; ++i)
    if (text[i] < 0x21 || text[i] > 0x7E) return false;
  return true;
}

// The cases need not look for bytes left over: ReadMessage refuses a message unless the body used
// it up exactly.
bool TakeBody(Reader& r, Message& m) {
  switch (m.Kind) {
    case Type::Open: return TakeRelayWanted(r, m);
    case Type::Quick: r.Rest(MaxVersionBytes, m); return r.Ok && VersionText(m.Bytes, m.Size);
    case Type::Alive: return true;
    case Type::Join: return TakeCode(r, m) && TakeRelayWanted(r, m);
    case Type::Watch: return TakeCode(r, m);
    case Type::Opened:
      if (!TakeCode(r, m)) return false;
      m.Yours = TakeEndpoint(r);
      return r.Ok;
    case Type::Path:
      m.Flag = uint8_t(r.Take(1));
      return r.Ok && m.Flag <= 1;
    case Type::Start:
    case Type::Watching: r.Rest(MaxStartBytes, m); return r.Ok;
    case Type::Stream:
      m.Seat = uint8_t(r.Take(1));
      return r.Ok && m.Seat <= 1 && TakeTicks(r, m);
    case Type::Keys: return TakeTicks(r, m);
    case Type::Game:
      m.Flag = uint8_t(r.Take(1));
      r.Rest(MaxGameBytes, m);
      return r.Ok && m.Flag <= 1;
    case Type::Paired:
      m.Seat = uint8_t(r.Take(1));
      m.Token = r.Take(4);
      m.Yours = TakeEndpoint(r);
      m.Theirs = TakeEndpoint(r);
      return r.Ok && m.Seat <= 1;
    case Type::PathIs:
      m.Flag = uint8_t(r.Take(1));
      m.Rtt = uint16_t(r.Take(2));
      return r.Ok && m.Flag <= 1;
    case Type::Refused:
      m.Flag = uint8_t(r.Take(1));
      return r.Ok && m.Flag >= 1 && m.Flag <= LastRefusal;
    case Type::StreamEnd:
      m.Seat = uint8_t(r.Take(1));
      m.Tick = r.Take(4);
      return r.Ok && m.Seat <= 1;
    case Type::Moved:
      if (!TakeCode(r, m)) return false;
      m.Theirs.Port = uint16_t(r.Take(2));
      r.Rest(MaxAddressBytes, m);
      return r.Ok && m.Theirs.Port != 0 && IsAddressText(m.Bytes, m.Size);
  }
  return false;
}

bool PutTicks(Writer& w, const Message& m) {
  if (m.TickCount == 0 || !WellFormedTicks(m.Bytes, m.Size, m.TickCount)) return false;
  w.Put(m.Tick, 4);
  w.Put(m.TickCount, 2);
  w.PutBytes(m.Bytes, m.Size);
  return true;
}

// The room a body needs beyond the header; 0 when it has none it may be sent in.
size_t BodyRoom(const Message& m) {
  switch (m.Kind) {
    case Type::Start:
    case Type::Watching: return m.Size >= 1 && m.Size <= MaxStartBytes ? m.Size : 0;
    case Type::Game: return m.Size >= 1 && m.Size <= MaxGameBytes ? m.Size + 1 : 0;
    // Six bytes are the tick (4) and the count (2), which leaves at most 1400 - 4 - 6 = 1390 bytes
    // of keys. Stream has a seat byte more, so 1389.
    case Type::Keys: return m.Size + 6 <= MaxMessageBytes - HeaderBytes ? m.Size + 6 : 0;
    case Type::Stream: return m.Size + 7 <= MaxMessageBytes - HeaderBytes ? m.Size + 7 : 0;
    case Type::Moved: return IsAddressText(m.Bytes, m.Size) && m.Theirs.Port != 0 ? CodeLength + 2 + m.Size : 0;
    case Type::Quick: return VersionText(m.Bytes, m.Size) ? m.Size : 0;
    // An upper bound for the remaining kinds, not their exact size; the largest, Paired, takes 1 +
    // 4 + 6 + 6 = 17 bytes. A new kind with a longer body needs its own case.
    default: return 32;
  }
}

bool PutBody(Writer& w, const Message& m) {
  switch (m.Kind) {
    case Type::Open:
      // The byte is left out when Flag is 0, as TakeRelayWanted expects.
      if (m.Flag) w.Put(1, 1);
      return m.Flag <= 1;
    case Type::Alive: return true;
    case Type::Quick: w.PutBytes(m.Bytes, m.Size); return true;
    case Type::Join:
      w.PutBytes(m.Code, CodeLength);
      if (m.Flag) w.Put(1, 1);
      return m.Flag <= 1;
    case Type::Watch: w.PutBytes(m.Code, CodeLength); return true;
    case Type::Opened:
      w.PutBytes(m.Code, CodeLength);
      PutEndpoint(w, m.Yours);
      return true;
    case Type::Path: w.Put(m.Flag, 1); return m.Flag <= 1;
    case Type::Start:
    case Type::Watching: w.PutBytes(m.Bytes, m.Size); return true;
    case Type::Stream: w.Put(m.Seat, 1); return m.Seat <= 1 && PutTicks(w, m);
    case Type::Keys: return PutTicks(w, m);
    case Type::Game:
      w.Put(m.Flag, 1);
      w.PutBytes(m.Bytes, m.Size);
      return m.Flag <= 1;
    case Type::Paired:
      w.Put(m.Seat, 1);
      w.Put(m.Token, 4);
      PutEndpoint(w, m.Yours);
      PutEndpoint(w, m.Theirs);
      return m.Seat <= 1;
    case Type::PathIs:
      w.Put(m.Flag, 1);
      w.Put(m.Rtt, 2);
      return m.Flag <= 1;
    case Type::Refused: w.Put(m.Flag, 1); return m.Flag >= 1 && m.Flag <= LastRefusal;
    case Type::StreamEnd:
      w.Put(m.Seat, 1);
      w.Put(m.Tick, 4);
      return m.Seat <= 1;
    case Type::Moved:
      w.PutBytes(m.Code, CodeLength);
      w.Put(m.Theirs.Port, 2);
      w.PutBytes(m.Bytes, m.Size);
      return true;
  }
  return false;
}

bool CodeOk(const Message& m) {
  for (int i = 0; i < CodeLength; ++i)
    if (!IsCodeChar(m.Code[i])) return false;
  return true;
}

// These are the kinds whose bodies carry a code. A kind added here or in PutBody must be added in
// both, or a bad code goes out unchecked.
bool NeedsCode(Type t) { return t == Type::Join || t == Type::Watch || t == Type::Opened || t == Type::Moved; }

}  // namespace

// strchr also finds the terminating zero, so without the first test '\0' would pass as a code
// character.
bool IsCodeChar(char c) { return c != '\0' && std::strchr(CodeAlphabet, c) != nullptr; }

// "abc2345" becomes "ABC2345", while "abc234o" fails because O is not in the alphabet. On failure
// `out` may be partly written and without its terminator.
bool NormalizeCode(const char* text, size_t size, char (&out)[CodeLength + 1]) {
  if (size != size_t(CodeLength)) return false;
  for (int i = 0; i < CodeLength; ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
    if (!IsCodeChar(c)) return false;
    out[i] = c;
  }
  out[CodeLength] = '\0';
  return true;
}

bool IsAddressText(const uint8_t* text, size_t size) {
  if (size == 0 || size > MaxAddressBytes) return false;
  for (size_t i = 0; i < size; ++i) {
    const char c = char(text[i]);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  }
  return true;
}

bool ReadMessage(const uint8_t* data, size_t size, Message& out) {
  // The size test comes first, as the others read the first header bytes.
  if (size < HeaderBytes || size > MaxMessageBytes || data[0] != 'D' || data[1] != 'R' || data[2] != Version)
    return false;
  if (data[3] < uint8_t(Type::Open) || data[3] > LastType) return false;
  // Clears what an earlier message left, so fields this kind does not carry have their defaults. A
  // failure after this point leaves `out` changed.
  out = Message{};
  out.Kind = Type(data[3]);
  Reader r{data + HeaderBytes, size - HeaderBytes};
  return TakeBody(r, out) && r.Ok && r.Left == 0;
}

size_t WriteMessage(const Message& m, uint8_t* out) {
  if (BodyRoom(m) == 0 || (NeedsCode(m.Kind) && !CodeOk(m))) return 0;
  Writer w{out};
  w.PutBytes("DR", 2);
  w.Put(Version, 1);
  w.Put(uint8_t(m.Kind), 1);
  // When PutBody refuses, some bytes are already in `out`; the 0 tells the caller to ignore them.
  return PutBody(w, m) ? w.Used : 0;
}

size_t TickSize(const uint8_t* data, size_t size) {
  // A count of 0 is a valid tick of one byte, and 16 keys make the longest, 33 bytes. The size
  // must cover every key before the loop reads them: a count of 2 needs 5 bytes.
  if (size == 0 || data[0] > 16 || size < 1 + 2 * size_t(data[0])) return 0;
  for (size_t i = 0; i < data[0]; ++i) {
    const uint8_t make = data[1 + 2 * i], flags = data[2 + 2 * i];
    if (make == 0 || make > 0x7F || flags > 3) return 0;
  }
  return 1 + 2 * size_t(data[0]);
}

bool WellFormedTicks(const uint8_t* data, size_t size, uint32_t ticks) {
  size_t at = 0;
  for (uint32_t i = 0; i < ticks; ++i) {
    // A tick takes at least one byte, so a count larger than the data can hold fails as soon as
    // the bytes run out.
    const size_t n = TickSize(data + at, size - at);
    if (n == 0) return false;
    at += n;
  }
  return at == size;
}

bool ReadProbe(const uint8_t* data, size_t size, uint8_t& kind, uint32_t& token) {
  if (size != ProbeBytes || std::memcmp(data, "DRP", 3) != 0 || data[3] < 1 || data[3] > 2) return false;
  kind = data[3];
  token = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 | uint32_t(data[7]) << 24;
  return true;
}

// Token 0x01020304 goes out as 04 03 02 01, the order ReadProbe puts together again.
void WriteProbe(uint8_t kind, uint32_t token, uint8_t (&out)[ProbeBytes]) {
  std::memcpy(out, "DRP", 3);
  out[3] = kind;
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(token >> (8 * i));
}

}  // namespace meet
