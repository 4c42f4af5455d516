#pragma once
#include <string>
#include <vector>

#include "platform/render.h"

struct Presenter;
struct SDL_Window;

// A network session's words over the picture, drawn by the host into the
// window's copy of the picture (the PC's screen is never touched): who paused,
// that the host waits and where, why the session ended.
struct NoticeOverlay {
  std::string Shown;  // on screen now; empty for none
};

// Where a box's lines went in the picture: the first line's top and the line height (0: no box).
struct BoxPlace {
  int Y = 0, RowHeight = 0;
};
// `text` broken into lines that fit a box across the picture.
std::vector<std::string> WrapForPicture(const Picture& pic, const std::string& text);
// A box of `lines` over the picture, line `inverse` (-1: none) ink on paper
// the other way round; in the middle, or near the bottom.
BoxPlace DrawTextBox(Picture& pic, const std::vector<std::string>& lines, int inverse, bool centred);
// Draws `text` (wrapped) in a box over the picture the window shows, and shows it.
void DrawNotice(Presenter& p, SDL_Window* window, const std::string& text);
// A black picture of `size` with `text` on it, for before the PC has one.
void ShowNoticeAlone(Presenter& p, SDL_Window* window, PictureSize size, const std::string& text);
// Keeps `text` on screen across new pictures (`drew`: the picture was just
// drawn anew); an empty text takes the notice away at the next picture.
void KeepNotice(NoticeOverlay& o, Presenter& p, SDL_Window* window, const char* text, bool drew);
