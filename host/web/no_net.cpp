// The page meets no other machine itself yet: network play is the native program's.
#include "host/session.h"

int OpenPeerSession(Session&, const DateTime&, std::string& error) {
  error = "dredmole: network play is not in the page";
  return HostStatus::NetworkFailed;
}
