#pragma once
#include <string>
#include <string_view>

#include "platform/time.h"

struct SDL_Window;

// The window title: "DREDMOLE", " - paused" while paused, and a short note
// (a screenshot written, the volume) for a moment.
struct TitleBar {
  std::string Base = "DREDMOLE";  // what the title always starts with: a network game's seat, mode and figures
  bool Paused = false;
  bool ReplayPaused = false;
  std::string Note;
  PitTime NoteUntil = 0;  // real time (PitSinceStart)
  std::string Shown = "DREDMOLE";
};

constexpr PitTime NoteShownFor = PitFromMilliseconds(2000);
constexpr PitTime NoticeShownFor = PitFromMilliseconds(6000);

void ShowNote(TitleBar& t, std::string_view note, PitTime realNow, PitTime shownFor = NoteShownFor);
// What the box over the picture says now: "paused" and the note, or nothing.
std::string OverlayText(const TitleBar& t, PitTime realNow);
// The title as it should read now.
std::string TitleText(const TitleBar& t, PitTime realNow);
// Sets the window's title when it should read otherwise.
void RefreshTitle(TitleBar& t, SDL_Window* window, PitTime realNow);
