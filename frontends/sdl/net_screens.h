#pragma once
#include <string>

#include "platform/render.h"

struct Pc;
struct SdlHost;

// Network play in the window, before and after the session.

// The host waits for the other player: `text` on the window, its events
// taken; false once the player closed the window (`closed`; or a stop signal
// came) or, in a session started from the launcher, pressed Esc or F9.
bool ShowWaiting(SdlHost& host, PictureSize size, const std::string& text, bool& closed);
// The session ended from the other side: why, over the last picture, for a
// moment (a key or closing the window ends it sooner).
void ShowSessionEnd(SdlHost& host, const std::string& why);
