#pragma once
#include <SDL_events.h>

#include <string>

struct Pc;
struct SdlHost;

// The launcher in the window: F9 (or the first start without a mode) opens
// it over the picture; the host draws it into its copy of the picture, the
// PC's screen stays as it is. A session on this machine alone pauses while it
// is open; a network session goes on (the other player is not kept waiting).
void OpenMenuOver(SdlHost& host, Pc& pc, const std::string& message = "");
void CloseMenu(SdlHost& host, Pc& pc);
// The first start without a mode: the menu opens once the program's own menu shows.
void OpenMenuWhenDue(SdlHost& host, Pc& pc);
// Draws the menu again over a picture just drawn (when it is open).
void KeepMenu(SdlHost& host, const Pc& pc, bool drew);
// Keys, text, the mouse and pads while the menu is open (and F9 to open it);
// true when the event was the menu's, `input` when it ended the session (input for the PC).
bool TakeMenuEvent(SdlHost& host, Pc& pc, const SDL_Event& e, bool& input);
// A file dropped on the window: a replay starts; true when it was taken.
bool TakeDroppedFile(SdlHost& host, Pc& pc, const char* path);
