#pragma once
#include <cstdint>

// What the page's script (frontends/web/web_library.js) offers for its WebSocket.
extern "C" {
// The page's WebSocket to a meeting server (subprotocol dredmole-meet), one binary message each.
int web_socket_open(const char* url);
int web_socket_state(int socket);  // WebSocketState
// The next message into out[0..size): its length, 0 for one too long (dropped), -1 for none.
int web_socket_take(int socket, uint8_t* out, int size);
void web_socket_send(int socket, const uint8_t* bytes, int size);
void web_socket_close(int socket);
// Sleeps (the page runs on) until the socket has a message or changes state, or `milliseconds` passed.
void web_socket_wait(int socket, int milliseconds);
}

enum WebSocketState : int { WebSocketConnecting = 0, WebSocketOpen = 1, WebSocketClosed = 2 };
