#pragma once
#include <enet/enet.h>
#include <libwebsockets.h>

namespace meet {

// Has libwebsockets wake the server when the ENet socket can be read, with
// `protocol`'s LWS_CALLBACK_RAW_RX_FILE, where it can leave the reading to
// ENet; false when it refuses the socket.
bool WatchEnetSocket(lws_vhost* vhost, ENetSocket socket, const char* protocol);

}  // namespace meet
