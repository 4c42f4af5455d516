#include "server/enet_watch.h"

namespace meet {

// On Windows libwebsockets reads a watched "file" itself when it is ready,
// which would take ENet's datagrams: the server's round timer (every 10 ms)
// serves ENet alone there.
bool WatchEnetSocket(lws_vhost*, ENetSocket, const char*) { return true; }

}  // namespace meet
