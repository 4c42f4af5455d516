#pragma once
#include <string>

#include "game/rules.h"
#include "session/pc_key.h"

// What the settings file holds beyond the command-line options: the window
// host's comforts. None of them changes play.
struct HostSettings {
  // The physical key (by its set-1 position) bound to each seat's actions;
  // by default the keys the game reads.
  TankKeyTable Keys = TankKeys;
  bool SwapPads = false;             // the first pad drives GREEN, the second BLUE
  std::string PinnedPad[TankSeats];  // a pad name (or part of one) that always drives that seat
  bool Rumble = true;
  std::string ScreenshotDir;  // empty: dredmole in the user's pictures folder
  bool PauseOnFocusLoss = true;
  std::string MeetServer;  // the launcher's online games go through it
};
