#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "netplay/net_link.h"
#include "netplay/packet.h"

// What both sides agree on before their PCs start.
struct Agreement {
  StartSettings Start;
  uint8_t Delay = 1;
  uint32_t RoundTripMs = 0;
  RoundRules Rounds;  // the host's: WaitForJoiner sends what it is given here
  // The players' names, BLUE's then GREEN's: each side gives its own here, and
  // the handshake fills in the other's (empty for none).
  std::string Names[2];
};

// Outcome of a handshake, with `error` saying why it failed.
enum class Handshake { Agreed, Failed, Refused };

// The host: waits for one peer of the same version (refusing others and any
// third machine), measures the round trip and sends the start settings.
// Several may try at once; the first to finish plays. `giveUpMs` 0 waits for
// as long as it takes; `stillWaiting` (if any) is asked between the network's
// waits, a tenth of a second apart at most, and false gives up.
Handshake WaitForJoiner(NetLink& link, const StartSettings& start, const char* version, uint32_t giveUpMs,
                    const std::function<bool()>& stillWaiting, Agreement& out, std::string& error);
// The joiner: says its version and takes the host's start settings.
Handshake JoinHost(NetLink& link, const char* version, Agreement& out, std::string& error);
// The input delay for a round trip: the keys of one tick arrive before the tick is played.
uint8_t DelayForRoundTrip(uint32_t ms);
