#pragma once
#include <string>

#include "session/pc_key.h"

// What the settings file holds beyond the command-line options: the window
// host's comforts. None of them changes play.
enum PlayerSide { Blue = 0, Green = 1 };
enum PlayerAction { ActionUp, ActionDown, ActionLeft, ActionRight, ActionFire };
constexpr int PlayerActions = 5;

// The set-1 keys the game reads for each player's actions.
inline constexpr PcKey GameKeys[2][PlayerActions] = {
    {{0x11, false}, {0x2D, false}, {0x1E, false}, {0x20, false}, {0x1D, false}},  // W X A D LCtrl
    {{0x48, true}, {0x50, true}, {0x4B, true}, {0x4D, true}, {0x1C, false}},      // arrows, Enter
};

struct HostSettings {
  // The physical key (by its set-1 position) bound to each action.
  PcKey Keys[2][PlayerActions] = {
      {GameKeys[0][0], GameKeys[0][1], GameKeys[0][2], GameKeys[0][3], GameKeys[0][4]},
      {GameKeys[1][0], GameKeys[1][1], GameKeys[1][2], GameKeys[1][3], GameKeys[1][4]},
  };
  bool SwapPads = false;     // the first pad drives GREEN, the second BLUE
  std::string PinnedPad[2];  // a pad name (or part of one) that always drives that side
  bool Rumble = true;
  std::string ScreenshotDir;  // empty: dredmole in the user's pictures folder
  bool PauseOnFocusLoss = true;
  std::string MeetServer;  // the launcher's online games go through it
};
