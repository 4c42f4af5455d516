/*
 * Turns a waiting host's announcement into datagram bytes and back, and tests whether an address
 * lies in a private range. OwnAnnouncement fills the struct that WriteAnnouncement encodes;
 * ReadAnnouncement takes the fields in the same order, one offset moving past each, and stops at
 * the first that fails. No state is kept between calls.
 */
#include "netplay/lan_announce.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char Magic[] = "DMLA";
constexpr size_t MagicBytes = 4;

// A length byte and that many bytes, which `allowed` must accept, into `out` (room for `max` and its end).
template <size_t N>
bool ReadText(const uint8_t* data, size_t size, size_t& at, size_t max, bool empty, char (&out)[N],
              bool (*allowed)(std::string_view)) {
  if (at >= size) return false;
  const size_t n = data[at++];
  // `at` is at most `size` here, so the subtraction cannot wrap, as `at + n` might.
  if (n > max || n >= N || (n == 0 && !empty) || size - at < n) return false;
  std::memcpy(out, data + at, n);
  out[n] = 0;
  at += n;
  return allowed(std::string_view(out, n));
}

// Names and versions as a Hello carries them: printable, no blank.
bool PrintableWord(std::string_view s) {
  for (const char c : s)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

void WriteText(const char* text, uint8_t* out, size_t& at) {
  const size_t n = std::strlen(text);
  out[at++] = uint8_t(n);
  std::memcpy(out + at, text, n);
  at += n;
}

template <size_t N>
void CopyText(char (&to)[N], const char* from) {
  // strncpy leaves no end when the text fills the room; longer text is cut.
  std::strncpy(to, from, N - 1);
  to[N - 1] = 0;
}

}  // namespace

bool PrivateNetwork(uint32_t a) {
  struct Range {
    uint32_t Base, Mask;
  };
  constexpr Range Private[] = {{0x0A000000, 0xFF000000}, {0xAC100000, 0xFFF00000}, {0xC0A80000, 0xFFFF0000},
                               {0xA9FE0000, 0xFFFF0000}, {0x64400000, 0xFFC00000}};
  for (const Range& r : Private)
    if ((a & r.Mask) == r.Base) return true;
  return false;
}

LanAnnouncement OwnAnnouncement(uint16_t port, const char* version, const std::string& name) {
  LanAnnouncement a;
  CopyText(a.Program, LanProgram);
  CopyText(a.Version, version);
  if (ValidPlayerName(name)) CopyText(a.Name, name.c_str());
  a.Port = port;
  return a;
}

bool ReadAnnouncement(const uint8_t* data, size_t size, LanAnnouncement& out) {
  // Cleared first, but a refusal further on leaves the fields read so far: use `out` only on true.
  out = LanAnnouncement{};
  size_t at = MagicBytes;
  if (size < MagicBytes || std::memcmp(data, Magic, MagicBytes) != 0) return false;
  if (!ReadText(data, size, at, LanAnnouncement::MaxProgram, false, out.Program, PrintableWord)) return false;
  if (!ReadText(data, size, at, Packet::MaxVersion, false, out.Version, PrintableWord)) return false;
  if (!ReadText(data, size, at, MaxPlayerNameBytes, true, out.Name, ValidPlayerName)) return false;
  if (size - at != 2) return false;
  // Low byte first: 0x39, 0x30 give 0x3039, port 12345.
  out.Port = uint16_t(data[at] | data[at + 1] << 8);
  return out.Port != 0;
}

size_t WriteAnnouncement(const LanAnnouncement& a, uint8_t* out) {
  std::memcpy(out, Magic, MagicBytes);
  size_t at = MagicBytes;
  WriteText(a.Program, out, at);
  WriteText(a.Version, out, at);
  WriteText(a.Name, out, at);
  out[at++] = uint8_t(a.Port);
  out[at++] = uint8_t(a.Port >> 8);
  return at;
}
