#include "frontends/sdl/connection_wait.h"

// The window's events come through SDL alone on Windows: there is no
// connection of the windowing system's to wait on.
bool WaitReadable(int, int, int) { return false; }
