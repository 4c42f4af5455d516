/*
 * Turns the text of a peers file into a list of the other servers and finds the one a room code
 * belongs to. LoadPeers reads the file and hands its text to ReadPeers, which strips comments and
 * has ReadPeerLine parse what is left. An error gains a prefix on the way out, giving path:3:
 * message. PeerFor then matches a code's first character against the finished list.
 */
#include "server/community.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace meet {
namespace {

bool ReadPeerLine(std::string_view line, Peer& p, std::string& error) {
  const size_t gap = line.find_first_of(" \t");
  const std::string_view name = line.substr(0, gap);
  std::string_view where = gap == std::string_view::npos ? std::string_view() : line.substr(gap);
  where.remove_prefix(std::min(where.find_first_not_of(" \t"), where.size()));
  where.remove_suffix(where.size() - std::min(where.find_last_not_of(" \t\r") + 1, where.size()));
  if (!ReadServerName(name.data(), name.size(), p.Name)) {
    error = "a server's name is one of " + std::string(CodeAlphabet);
    return false;
  }
  const size_t colon = where.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = where.substr(colon + 1);
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    // from_chars stops at the first character that is not a digit, so 80x is caught by the end
    // check; an empty port fails through ec and 70000 by range.
    if (ec != std::errc() || end != port.data() + port.size() || n == 0 || n > 65535) {
      error = "a port is a number from 1 to 65535";
      return false;
    }
    p.Port = uint16_t(n);
    where = where.substr(0, colon);
  }
  if (where.empty() || !IsAddressText(reinterpret_cast<const uint8_t*>(where.data()), where.size())) {
    error = "a line is NAME ADDRESS[:PORT], the address a name or a dotted quad";
    return false;
  }
  p.Address = std::string(where);
  return true;
}

}  // namespace

bool ReadPeers(const std::string& text, char own, std::vector<Peer>& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  // Collected here and moved to out at the end, so a bad line leaves the caller's list untouched.
  std::vector<Peer> peers;
  bool ownSeen = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string_view v = line;
    v = v.substr(0, v.find('#'));
    v.remove_prefix(std::min(v.find_first_not_of(" \t\r"), v.size()));
    if (v.empty()) continue;
    Peer p;
    std::string why;
    bool twice = false;
    if (ReadPeerLine(v, p, why)) {
      for (const Peer& q : peers) twice = twice || q.Name == p.Name;
      // The own server never enters peers, so a second line for it is caught by ownSeen instead.
      twice = twice || (p.Name == own && ownSeen);
      if (twice) why = std::string("the name ") + p.Name + " is given twice";
    }
    if (!why.empty()) {
      error = std::to_string(number) + ": " + why;
      return false;
    }
    if (p.Name == own) ownSeen = true;
    else peers.push_back(std::move(p));
  }
  out = std::move(peers);
  return true;
}

bool LoadPeers(const std::string& path, char own, std::vector<Peer>& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  if (text.str().size() > 64 * 1024) {
    error = path + ": more than 64 KiB is not a peers file";
    return false;
  }
  if (ReadPeers(text.str(), own, out, error)) return true;
  error = path + ":" + error;
  return false;
}

const Peer* PeerFor(const Community& group, const char* code) {
  // Null covers a nameless server, its own code and a letter no peer has. Otherwise the pointer is
  // into group.Peers and lasts until that vector changes.
  if (group.Own == 0 || code[0] == group.Own) return nullptr;
  for (const Peer& p : group.Peers)
    if (p.Name == code[0]) return &p;
  return nullptr;
}

}  // namespace meet
