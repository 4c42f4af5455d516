#pragma once
#include <SDL_events.h>

#include "platform/time.h"

struct SDL_Window;

// Sleeping until the next event, cheaply. SDL's own wait reads the X11
// connection three times for every wake-up, a dozen system calls each time;
// this takes in what is there, sleeps on the connection, and takes in again.
// Events that SDL's other threads add wait for the next wake-up (a tick at most).

// A stop signal need not interrupt the wait (another thread may take it), so
// no single wait is longer than this real time; longer than a tick, so that a
// tick at normal speed is one wait.
constexpr PitTime LongestWait = PitFromMilliseconds(100);
// A real span as the sleep that lasts at least that long, up to LongestWait.
int WaitMicroseconds(PitTime realSpan);

// The X11 display connection a window's events arrive on; -1 for other video drivers.
int EventConnectionOf(SDL_Window* window);
// True when `e` holds an event; false after `microseconds` without one, when
// a signal interrupted the sleep, or when `alsoWakeOn` (a socket; -1 none) has
// something to read. Without a connection, SDL waits (in whole milliseconds).
bool WaitForEvent(int connection, SDL_Event& e, int microseconds, int alsoWakeOn = -1);
