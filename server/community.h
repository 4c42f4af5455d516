#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "meet/meet_message.h"

// Servers of one community share no state: each has a letter of the code
// alphabet for a name, its codes start with it, and each knows where the
// others are (a file of NAME ADDRESS[:PORT] lines, the same file for all).
// A server asked for a room of another's letter answers with that server's
// address; a server without a name keeps every code to itself.
namespace meet {

struct Peer {
  char Name = 0;
  std::string Address;  // a name or a dotted quad
  uint16_t Port = DefaultPort;
};

struct Community {
  char Own = 0;  // 0: no name, every code is this server's
  std::vector<Peer> Peers;
};

// The lines of a peers file: NAME ADDRESS[:PORT], '#' comments, blank lines;
// the line of `own` itself is passed over. `error` is "LINE: message".
bool ReadPeers(const std::string& text, char own, std::vector<Peer>& out, std::string& error);
bool LoadPeers(const std::string& path, char own, std::vector<Peer>& out, std::string& error);
// The other server that holds rooms of `code`, if any.
const Peer* PeerFor(const Community& group, const char* code);

}  // namespace meet
