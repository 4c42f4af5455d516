#pragma once
#include <string>
#include <string_view>

#include "platform/time.h"

struct SDL_Window;

// The window title: "DREDMOLE", " - paused" while paused, and a short note
// (a screenshot written, the volume) for a moment.
struct TitleBar {
  std::string Base = "DREDMOLE";  // what the title always starts with (a network session says its seat)
  bool Paused = false;
  std::string Note;
  PitTime NoteUntil = 0;  // real time (PitSinceStart)
  std::string Shown = "DREDMOLE";
};

constexpr PitTime NoteShownFor = PitFromMilliseconds(2000);

void ShowNote(TitleBar& t, std::string_view note, PitTime realNow);
// The title as it should read now.
std::string TitleText(const TitleBar& t, PitTime realNow);
// Sets the window's title when it should read otherwise.
void RefreshTitle(TitleBar& t, SDL_Window* window, PitTime realNow);
