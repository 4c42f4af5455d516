#pragma once
#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "server/meet_core.h"

// ENet's connection requests, looked at before ENet gives one a place: a
// request the core would refuse is answered at once with the reason (as
// disconnect data) and costs no place; requests whose answer nobody takes
// up (forged sources) hold at most a share of the places, the oldest making
// way for the newest, so a real client always finds one.
namespace meet {

struct EnetGate {
  Core* Rooms = nullptr;
  uint32_t Handshakes = 0;      // places unproven requests may hold at once
  uint64_t Now = 0;             // milliseconds, set before each service
  std::vector<uint64_t> Since;  // per place: when its handshake began, 0 for none
};

// What enet_host_service is given, so that the gate is found from the event it passes on.
struct GatedEvent {
  ENetEvent Event{};
  EnetGate* Gate = nullptr;
};

void StartGate(EnetGate& gate, Core& rooms, ENetHost* host, uint32_t handshakes);
// ENet's intercept callback; the event must be a GatedEvent's.
int GateDatagram(ENetHost* host, ENetEvent* event);
// Ends a connection that never was, or no longer is, in the core: `why` as its disconnect data.
void SendRefusal(ENetSocket socket, const ENetAddress& to, uint16_t theirPeer, Refusal why);

}  // namespace meet
