#pragma once
#include <cstdint>

// What the page's script (web_library.js) offers the host. Everything the
// page sends comes through its event queue, taken while the program waits.
extern "C" {
// A key position the page passes on, by KeyboardEvent.code, with its PC key slot.
void web_add_key(const char* code, int slot);
// Rows [first, end) of the RGBA picture at `rgba` (width x height) onto the canvas.
void web_show_rows(const uint8_t* rgba, int width, int height, int first, int end);
// Sleeps (the page runs on) until an event is queued or `milliseconds` have passed.
void web_wait(int milliseconds);
// Takes the next queued event into out[0..1]; returns its kind (WebEvent), 0 for none.
int web_take_event(int32_t* out);
// "running", "held", "ended" or "error", for the page and its tests.
void web_set_state(const char* state);
// The page's title: "DREDMOLE", and who the computer drives.
void web_set_title(const char* title);
void web_set_in_match(int inMatch);
// A line for the page to show the player (a bad parameter, the program's end).
void web_show_message(const char* utf8);
void web_write_error(const char* utf8);
void web_log_key_byte(int byte);
// The sound: where the page renders it from, whether it starts muted, and
// whether the program wants it running (it is stopped while the speaker is silent).
void web_init_audio(void* audio, int muted);
void web_run_audio(int run);
// A pulse on the pad in `place` (0 BLUE, 1 GREEN) where it can rumble; strength of 65535.
void web_rumble(int place, int strength, int milliseconds);
// What the session is: 0 played, 1 played and recorded (Save can download it), 2 a replay.
void web_set_session(int kind);
// A short line over the picture ("paused", a replay's speed); empty hides it.
void web_show_status(const char* utf8);

// The page's WebSocket to a meeting server (subprotocol dredmole-meet), one binary message each.
int web_socket_open(const char* url);
int web_socket_state(int socket);  // WebSocketState
// The next message into out[0..size): its length, 0 for one too long (dropped), -1 for none.
int web_socket_take(int socket, uint8_t* out, int size);
void web_socket_send(int socket, const uint8_t* bytes, int size);
void web_socket_close(int socket);
// Sleeps (the page runs on) until the socket has a message or changes state, or `milliseconds` passed.
void web_socket_wait(int socket, int milliseconds);
// A room opened on a meeting server: its code and the link that joins it.
void web_show_room(const char* code, const char* server);
// What the page says about the session (the seat, the way, the round trip); empty hides it.
void web_show_net(const char* utf8);
// The launcher's entries (launch_entries.h) as JSON: the page's menu offers those it can.
void web_offer_entries(const char* json);
}

enum WebSocketState : int { WebSocketConnecting = 0, WebSocketOpen = 1, WebSocketClosed = 2 };

enum WebEvent : int {
  WebEventNone = 0,
  WebEventKey = 1,         // out[0] the PC key slot, out[1] 1 down / 0 up
  WebEventReleaseAll = 2,  // the page lost the keyboard
  WebEventPad = 3,         // out[0] the pad's place (0 BLUE, 1 GREEN...), out[1] its controls (WebPadControl bits)
  WebEventReplay = 4,      // out[0] a ReplayKey (session/replay/replay_controls.h), out[1] 1 for a repeat
  WebEventFocus = 5,       // out[0] 1 the page was hidden or lost the focus, 0 it is back
};
