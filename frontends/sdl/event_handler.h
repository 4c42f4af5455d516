#pragma once
#include <SDL_events.h>

struct Pc;
struct SdlHost;

// What one event does: keys go to the PC's keyboard (except the host's own
// fullscreen keys), closing the window asks the program to end, a lost focus
// lets go of every key. True when the event was input for the program.
bool HandleEvent(SdlHost& host, Pc& pc, const SDL_Event& e);
