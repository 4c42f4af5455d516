#pragma once
#include <SDL_events.h>

struct SDL_Window;

// Sleeping until the next event, cheaply. SDL's own wait reads the X11
// connection three times for every wake-up, a dozen system calls each time;
// this takes in what is there, sleeps on the connection, and takes in again.
// Events that SDL's other threads add wait for the next wake-up (a tick at most).

// The X11 display connection a window's events arrive on; -1 for other video drivers.
int EventConnectionOf(SDL_Window* window);
// True when `e` holds an event; false after `milliseconds` without one, when
// a signal interrupted the sleep, or when `alsoWakeOn` (a socket; -1 none)
// has something to read. Without a connection, SDL waits.
bool WaitForEvent(int connection, SDL_Event& e, int milliseconds, int alsoWakeOn = -1);
