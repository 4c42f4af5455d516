/*
 * Turns the pause flags and a timed note into two texts, the window title and the box over the
 * picture. Both are worked out afresh from the state and the caller's clock, so an expired note
 * stays on screen until the next refresh.
 */
#include "frontends/sdl/title_bar.h"

#include <SDL_video.h>

void ShowNote(TitleBar& t, std::string_view note, PitTime realNow, PitTime shownFor) {
  t.Note = std::string(note);
  t.NoteUntil = realNow + shownFor;
}

namespace {

bool NoteShown(const TitleBar& t, PitTime realNow) { return !t.Note.empty() && realNow < t.NoteUntil; }

}  // namespace

std::string OverlayText(const TitleBar& t, PitTime realNow) {
  std::string text = t.Paused || t.ReplayPaused ? "paused" : "";
  if (NoteShown(t, realNow)) text += (text.empty() ? "" : "  ") + t.Note;
  return text;
}

std::string TitleText(const TitleBar& t, PitTime realNow) {
  std::string title = t.Base;
  if (t.Paused || t.ReplayPaused) title += " - paused";
  if (NoteShown(t, realNow)) title += " - " + t.Note;
  return title;
}

void RefreshTitle(TitleBar& t, SDL_Window* window, PitTime realNow) {
  std::string title = TitleText(t, realNow);
  // Shown holds the last title set, so repeated refreshes cost no SDL call.
  if (title == t.Shown) return;
  t.Shown = std::move(title);
  if (window) SDL_SetWindowTitle(window, t.Shown.c_str());
}
