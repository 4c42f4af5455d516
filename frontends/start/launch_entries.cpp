/*
 * Turns a launcher choice and the player's answers into command-line words, and describes the same
 * table of entries as JSON. An entry's options text is split at spaces first, and then each word
 * has its {name} placeholders replaced by answers.
 */
#include "frontends/start/launch_entries.h"

#include <algorithm>
#include <string_view>

namespace {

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

// An unknown name gives an empty string, so a misspelt placeholder disappears without an error.
std::string Answer(std::string_view name, const LaunchAnswers& a) {
  if (name == "side") return a.ComputerGreen ? "green" : "blue";
  if (name == "level") return ComputerLevelName(a.Level);
  if (name == "code") return a.Code;
  if (name == "server") return a.Server;
  if (name == "lan") return a.LanAddress.empty() ? "lan" : a.LanAddress;  // the first game heard
  if (name == "path") return a.ReplayPath;
  return "";
}

// One word of an entry's options with its answers in place.
std::string FillIn(std::string_view word, const LaunchAnswers& a) {
  std::string out;
  for (size_t at = 0; at < word.size();) {
    // With no opening brace left, the second search starts at npos and finds nothing either. The
    // rest of the word, including an unclosed brace, is then copied as it stands.
    const size_t open = word.find('{', at), close = word.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
      out.append(word.substr(at));
      break;
    }
    out.append(word.substr(at, open - at)).append(Answer(word.substr(open + 1, close - open - 1), a));
    at = close + 1;
  }
  return out;
}

const LaunchEntry& EntryOf(LaunchChoice choice) {
  for (const LaunchEntry& e : LaunchEntries)
    if (e.Choice == choice) return e;
  // A choice missing from the table falls back to its first entry.
  return LaunchEntries[0];
}

}  // namespace

std::vector<std::string> LaunchArguments(LaunchChoice choice, const LaunchAnswers& a) {
  std::vector<std::string> words;
  const std::string_view options = EntryOf(choice).Options;
  for (size_t at = 0; at < options.size();) {
    const size_t space = std::min(options.find(' ', at), options.size());
    // Filling in after the split keeps an answer with spaces, such as a replay path, in one
    // argument. With no LAN address chosen, "--join {lan}" gives the two words "--join" and "lan".
    words.push_back(FillIn(options.substr(at, space - at), a));
    at = space + 1;
  }
  return words;
}

std::string LaunchEntriesJson() {
  std::string json = "[";
  for (const LaunchEntry& e : LaunchEntries) {
    // The opening bracket makes the size 1, so the first entry gets no comma before it.
    if (json.size() > 1) json += ",";
    // The table is ours: plain ASCII with no quotes or backslashes to escape.
    json += std::string("{\"id\":\"") + e.Id + "\",\"label\":\"" + e.Label + "\",\"ask\":\"" + AskName(e.Ask) +
            "\",\"options\":\"" + e.Options + "\",\"page\":" + (e.OnPage ? "true" : "false") + "}";
  }
  return json + "]";
}
