#pragma once

struct Pc;
struct SdlHost;

// A keyboard key on its way to the program: through the key bindings, held
// for the physical key that pressed it, so its release lets go of the same PC
// key whatever happened meanwhile. While paused, no new key goes in.
// True when bytes went to the keyboard controller.
bool KeyboardKey(SdlHost& host, Pc& pc, int scancode, bool down);
// Every key and button let go of now: the window lost the keyboard.
bool LetGoOfEverything(SdlHost& host, Pc& pc);
// A match is being played (not yet its end map): bindings mute moved keys.
bool InMatch(const SdlHost& host);
// At each wait: the keys held when the match-end map comes up send no more repeats.
void WatchMatchEnd(SdlHost& host);
