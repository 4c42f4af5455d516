#include "frontends/start/launch_entries.h"

namespace {

std::string ComputerSide(const LaunchAnswers& a) {
  return std::string(a.ComputerGreen ? "green" : "blue") + ":" + ComputerLevelName(a.Level);
}

const char* AskName(LaunchAsk ask) {
  switch (ask) {
    case LaunchAsk::Nothing: return "";
    case LaunchAsk::SideAndLevel: return "side-and-level";
    case LaunchAsk::RoomCode: return "code";
    case LaunchAsk::LanGame: return "lan-game";
    case LaunchAsk::ReplayPath: return "path";
    case LaunchAsk::Settings: return "settings";
  }
  return "";
}

}  // namespace

std::vector<std::string> LaunchArguments(LaunchChoice choice, const LaunchAnswers& a) {
  switch (choice) {
    case LaunchChoice::TwoPlayers: return {};
    case LaunchChoice::Computer: return {"--computer", ComputerSide(a)};
    case LaunchChoice::HostRoom: return {"--host", "@" + a.Server};
    case LaunchChoice::JoinRoom: return {"--join", a.Code + "@" + a.Server};
    case LaunchChoice::WatchRoom: return {"--watch", a.Code + "@" + a.Server};
    case LaunchChoice::QuickMatch: return {"--join", "quick@" + a.Server};
    case LaunchChoice::HostLan: return {"--host"};
    case LaunchChoice::JoinLan: return {"--join", a.LanAddress.empty() ? "lan" : a.LanAddress};
    case LaunchChoice::Replay: return {"--replay", a.ReplayPath};
    case LaunchChoice::Settings:
    case LaunchChoice::Quit: return {};
  }
  return {};
}

std::string LaunchEntriesJson() {
  std::string json = "[";
  for (const LaunchEntry& e : LaunchEntries) {
    if (json.size() > 1) json += ",";
    // The labels and names are ours: plain ASCII with no quotes to escape.
    json += std::string("{\"id\":\"") + e.Id + "\",\"label\":\"" + e.Label + "\",\"ask\":\"" + AskName(e.Ask) + "\",\"page\":" +
            (e.OnPage ? "true" : "false") + "}";
  }
  return json + "]";
}
