#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "frontends/start/lan_games.h"
#include "frontends/start/launch_entries.h"
#include "session/settings/settings.h"

// The window's launcher: the entries of launch_entries.h, the questions they
// ask, and the settings a player changes without a text editor. It only
// keeps the menu's state; the window draws it and feeds it keys.
enum class MenuKey { Up, Down, Left, Right, Enter, Back, Erase };
enum class LauncherOutcome { None, Closed, Start, Quit, SaveSettings };

// What the settings page changes: the file's values, written when saved.
struct LauncherSettings {
  int Volume = 40;
  AdapterCode Adapter = AdapterCode::Vga;
  int Scale = 0;
  HostSettings Host;  // the keys, the pads, the meeting server
  std::string PlayerName;  // as the other player and spectators see it
};

struct Launcher {
  enum class Page { Main, Computer, Code, Lan, Replay, Settings };
  bool Open = false;
  Page Shown = Page::Main;
  LaunchChoice Asking = LaunchChoice::TwoPlayers;  // the entry whose question is open
  int Row = 0;
  std::string Message;  // why the last session ended or failed, and what to do next
  std::string Typed;    // the page's text: a room code, a replay's path
  LaunchAnswers Answers;
  std::vector<std::string> RecentReplays;  // newest first
  std::vector<LanGame> Lan;
  LanListener Listener;  // open while the games on this network are asked for
  LauncherSettings Values;
  int RemapSide = -1, RemapAction = 0;  // the settings page takes keys for a side's actions
  std::vector<std::string> Arguments;   // once the outcome is Start: the options to start with
};

// What the window shows: a heading, then rows, one of them chosen.
struct LauncherView {
  std::string Heading;
  std::vector<std::string> Rows;
  int Selected = 0;
};

void OpenLauncher(Launcher& l, std::string message = "");
LauncherView ViewOf(const Launcher& l);
LauncherOutcome PressMenuKey(Launcher& l, MenuKey key);
// Text typed into the page's field (a code, a path, a server); ignored elsewhere.
void TypeText(Launcher& l, std::string_view text);
// A row pointed at and clicked: chosen, then taken as Enter.
LauncherOutcome ClickRow(Launcher& l, int row);
// The settings page waits for a key for one action: true while it does.
bool TakesKeys(const Launcher& l);
void BindKey(Launcher& l, PcKey key);
// A replay that was just played goes first in the list (at most a few are kept).
void RememberReplay(Launcher& l, const std::string& path);
