#pragma once

struct SDL_Window;

// A window manager frames a new window a moment after it is shown, and only
// then are its decorations known. Waits (briefly, sleeping) for them when a
// window manager runs; returns at once without one.
void AwaitFrame(SDL_Window* window);
