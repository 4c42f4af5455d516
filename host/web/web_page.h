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
}

enum WebEvent : int {
  WebEventNone = 0,
  WebEventKey = 1,         // out[0] the PC key slot, out[1] 1 down / 0 up
  WebEventReleaseAll = 2,  // the page lost the keyboard
};
