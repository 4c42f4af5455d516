// --join lan: the first host of this version heard on this network.
#include <enet/enet.h>

#include "netplay/net_link.h"
#include "netplay/lan_hosts.h"
#include "session/options.h"

// Returns at the first host whose version equals this one; hosts of other versions only feed the
// error text.
bool FindLanHost(uint32_t waitMs, const char* version, LanHost& found, std::string& error) {
  LanListener l;
  if (!StartListening(l, error)) return false;
  const enet_uint32 began = enet_time_get();
  std::string others;
  bool heard = false;
  // Unsigned subtraction keeps the elapsed time right even when the clock wraps past zero.
  while (!heard && enet_time_get() - began < waitMs) {
    HearLan(l, 100);
    for (const LanHost& h : LanHosts(l)) {
      if (h.Version == version) {
        found = h;
        heard = true;
        break;
      }
      // Overwritten for each mismatch, so the error names only the last one seen.
      others = h.Address + " runs dredmole " + h.Version;
    }
  }
  StopListening(l);
  if (heard) return true;
  // Whole seconds: a waitMs of 2500 is reported as 2 s.
  error = !others.empty()
              ? "the games heard on this network run another version (" + others + ", this one " + version + ")"
              : "no game heard on this network in " + std::to_string(waitMs / 1000) +
                    " s: is another machine on this network waiting with --host (on the same subnet, its "
                    "firewall letting UDP port " + std::to_string(DefaultNetPort) + " through)?";
  return false;
}
