#pragma once
#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "server/enet_cookie.h"
#include "server/meet_core.h"

// ENet's connection requests, looked at before ENet gives one a place: a
// request the core would refuse is answered at once with the reason (as
// disconnect data) and costs no place. Requests whose answer nobody takes up
// (forged sources) hold at most a share of the places; past that, requests
// are answered with a cookie and hold none until their program echoes it.
namespace meet {

struct EnetGate {
  Core* Rooms = nullptr;
  uint32_t Handshakes = 0;      // places unproven requests may hold at once
  uint64_t Now = 0;             // milliseconds, set before each service
  std::vector<uint64_t> Since;  // per place: when its handshake began, 0 for none
  CookieKey Key;
  uint32_t Draw = 1;              // which free place a cookie promises
  std::vector<uint16_t> Free;     // free places, as last counted
  std::vector<ENetPeer*> Held;    // free places kept from ENet while it gives a promised one
};

// What enet_host_service is given, so that the gate is found from the event it passes on.
struct GatedEvent {
  ENetEvent Event{};
  EnetGate* Gate = nullptr;
};

void StartGate(EnetGate& gate, Core& rooms, ENetHost* host, uint32_t handshakes);
// ENet's intercept callback; the event must be a GatedEvent's.
int GateDatagram(ENetHost* host, ENetEvent* event);
// Gives back the places held aside; after every service of the host.
void ReleaseHeld(EnetGate& gate);
// Ends a connection that never was, or no longer is, in the core: `why` as its disconnect data.
void SendRefusal(ENetSocket socket, const ENetAddress& to, uint16_t theirPeer, Refusal why, uint8_t session = 0);

}  // namespace meet
