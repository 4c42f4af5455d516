#pragma once
#include <string>
#include <vector>

#include "session/options.h"

// What a player can start without typing a command line: one table that the
// window's launcher and the page's menu both show, and the options each
// entry stands for, exactly as they would be typed.
enum class LaunchChoice : uint8_t {
  TwoPlayers, Computer, HostRoom, JoinRoom, WatchRoom, QuickMatch, HostLan, JoinLan, Replay, Settings, Quit
};
// What an entry asks before it starts.
enum class LaunchAsk : uint8_t { Nothing, SideAndLevel, RoomCode, LanGame, ReplayPath, Settings };

struct LaunchEntry {
  LaunchChoice Choice;
  const char* Id;     // a stable name (the page's buttons)
  const char* Label;  // as the menu shows it
  LaunchAsk Ask;
  // The options it starts with, words split at spaces, the answers in braces:
  // {side} {level} {code} {server} {lan} {path}. The page turns "--name value" into name=value.
  const char* Options;
  bool OnPage;  // the page offers it too (it hears no network of its own and opens no files by path)
};

inline constexpr LaunchEntry LaunchEntries[] = {
    {LaunchChoice::TwoPlayers, "local", "Two players on this keyboard", LaunchAsk::Nothing, "", true},
    {LaunchChoice::Computer, "computer", "Against the computer", LaunchAsk::SideAndLevel, "--computer {side}:{level}",
     true},
    {LaunchChoice::HostRoom, "host", "Online: host a room", LaunchAsk::Nothing, "--host @{server}", true},
    {LaunchChoice::JoinRoom, "join", "Online: join with a code", LaunchAsk::RoomCode, "--join {code}@{server}", true},
    {LaunchChoice::WatchRoom, "watch", "Online: watch a room", LaunchAsk::RoomCode, "--watch {code}@{server}", true},
    {LaunchChoice::QuickMatch, "quick", "Online: quick match", LaunchAsk::Nothing, "--join quick@{server}", true},
    {LaunchChoice::HostLan, "lan-host", "On this network: host", LaunchAsk::Nothing, "--host", false},
    {LaunchChoice::JoinLan, "lan-join", "On this network: join a game found", LaunchAsk::LanGame, "--join {lan}",
     false},
    {LaunchChoice::Replay, "replay", "Open a replay", LaunchAsk::ReplayPath, "--replay {path}", false},
    {LaunchChoice::Settings, "settings", "Keys and settings", LaunchAsk::Settings, "", false},
    {LaunchChoice::Quit, "quit", "Quit", LaunchAsk::Nothing, "", false},
};
constexpr int LaunchEntryCount = int(sizeof LaunchEntries / sizeof LaunchEntries[0]);

// What the player answered an entry's question with.
struct LaunchAnswers {
  bool ComputerGreen = true;  // the computer drives GREEN (the player BLUE)
  ComputerLevel Level = ComputerLevel::Normal;
  std::string Code;        // a room's code
  std::string Server;      // the meeting server
  std::string LanAddress;  // a game heard on this network; empty: the first one heard
  std::string ReplayPath;
};

// The options an entry starts with, its Options with the answers in place
// (none for two players; Settings and Quit start nothing).
std::vector<std::string> LaunchArguments(LaunchChoice choice, const LaunchAnswers& answers);
// The entries as a JSON array of {"id", "label", "ask", "page"} objects, for the page.
std::string LaunchEntriesJson();
