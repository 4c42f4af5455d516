#include "server/enet_watch.h"

namespace meet {

bool WatchEnetSocket(lws_vhost* vhost, ENetSocket socket, const char* protocol) {
  // Watched as a file, which libwebsockets leaves for ENet to read.
  lws_sock_file_fd_type fd;
  fd.filefd = socket;
  return lws_adopt_descriptor_vhost(vhost, LWS_ADOPT_RAW_FILE_DESC, fd, protocol, nullptr) != nullptr;
}

}  // namespace meet
