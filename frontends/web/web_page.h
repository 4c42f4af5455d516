#pragma once
#include <cstdint>

// What the page's script (web_library.js) offers the host. Everything the
// page sends comes through its event queue, taken while the program waits.
extern "C" {
// A key position the page passes on, by KeyboardEvent.code, with its PC key
// slot; `tank` when it drives a tank.
void web_add_key(const char* code, int slot, int tank);
// The bit a pad control has in the page's pad events (SetPadControls), by name.
void web_add_pad_control(const char* name, int bit);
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
// The program's phase (PhaseName) and who holds each tank seat (SeatHolder:
// 0 a person here, 1 the computer, 2 the other machine, 3 a replay), for the
// touch controls and the program's own keys shown as buttons.
void web_set_phase(const char* phase, int blueHolder, int greenHolder);
// The emulated time so far in timer ticks (told about once a second), and the
// emulated time let go so far because the page fell behind the real clock, in milliseconds.
void web_count_ticks(int ticks, int letGoMs);
// A short line over the picture ("paused", a replay's speed); empty hides it.
void web_show_status(const char* utf8);

// A room opened on a meeting server: its code and the link that joins it.
void web_show_room(const char* code, const char* server);
// What the page says about the session (the seat, the way, the round trip); empty hides it.
void web_show_net(const char* utf8);
// The launcher's entries (launch_entries.h) as JSON: the page's menu offers those it can.
void web_offer_entries(const char* json);
}

enum WebEvent : int {
  WebEventNone = 0,
  WebEventKey = 1,         // out[0] the PC key slot, out[1] 1 down / 0 up
  WebEventReleaseAll = 2,  // the page lost the keyboard
  WebEventPad = 3,         // out[0] the pad's place (0 BLUE, 1 GREEN...), out[1] its controls (PadControl bits)
  WebEventReplay = 4,      // out[0] a ReplayKey (session/replay/replay_controls.h), out[1] 1 for a repeat
  WebEventFocus = 5,       // out[0] 1 the page was hidden or lost the focus, 0 it is back
  WebEventTouch = 6,       // out[0] the tank seat (0 BLUE, 1 GREEN), out[1] its touch controls (WebTouch bits)
};
