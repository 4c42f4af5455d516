#include "session/player_name.h"

namespace {

// The code point of the UTF-8 sequence at `at`, moving past it; -1 for one
// that is malformed, overlong or a surrogate.
long NextCodePoint(std::string_view s, size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(s[at++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (more < 0 || at + size_t(more) > s.size()) return -1;
  long c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    const unsigned char next = static_cast<unsigned char>(s[at++]);
    if ((next & 0xC0) != 0x80) return -1;
    c = c << 6 | (next & 0x3F);
  }
  constexpr long Least[] = {0, 0x80, 0x800, 0x10000};
  if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

}  // namespace

bool ValidPlayerName(std::string_view name) {
  size_t chars = 0;
  for (size_t at = 0; at < name.size();) {
    const long c = NextCodePoint(name, at);
    // Control characters of either range, and DEL, never show as text.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return false;
    if (++chars > MaxPlayerNameChars) return false;
  }
  return name.size() <= MaxPlayerNameBytes;
}

std::string PlayerNameRule() {
  return "a player's name is at most " + std::to_string(MaxPlayerNameChars) +
         " characters of plain text (UTF-8, no control characters)";
}
