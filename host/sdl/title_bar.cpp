/*
 * Builds the window title from base text, pause state and a note that expires by itself once a
 * later refresh finds its time past.
 */
#include "host/sdl/title_bar.h"

#include <SDL_video.h>

void ShowNote(TitleBar& t, std::string_view note, PitTime realNow) {
  t.Note = std::string(note);
  t.NoteUntil = realNow + NoteShownFor;
}

std::string TitleText(const TitleBar& t, PitTime realNow) {
  std::string title = t.Base;
  if (t.Paused) title += " - paused";
  if (!t.Note.empty() && realNow < t.NoteUntil) title += " - " + t.Note;
  return title;
}

void RefreshTitle(TitleBar& t, SDL_Window* window, PitTime realNow) {
  std::string title = TitleText(t, realNow);
  // Shown remembers the last title, so frequent calls reach SDL only on a change.
  if (title == t.Shown) return;
  t.Shown = std::move(title);
  if (window) SDL_SetWindowTitle(window, t.Shown.c_str());
}
