/*
 * Runs the launcher's menu as plain state: the page shown, the row chosen, the text typed. Keys,
 * clicks and text change a Launcher, and ViewOf turns it into lines to draw. An entry either
 * starts at once or opens a page for its question; the answers gather in Answers until Start turns
 * them into Arguments. The returned outcome tells the caller what to do, since ending a session
 * and writing settings are not done here. While RemapSide is 0 or more, BindKey takes the keys and
 * the menu's own keys do nothing, except Back.
 */
#include "frontends/sdl/launcher.h"

#include <algorithm>

#include "session/player_name.h"
#include "session/script.h"
#include "session/settings/settings_file.h"

namespace {

constexpr size_t MostRecentReplays = 5;
constexpr size_t LongestTyped = 200;
constexpr int VolumeStep = 10;
// The settings page's rows, in order.
enum SettingsRow { VolumeRow, AdapterRow, ScaleRow, PadsRow, ServerRow, NameRow, BlueKeysRow, GreenKeysRow, SaveRow, SettingsRows };

std::vector<std::string> AdapterNames() {
  std::vector<std::string> names;
  const std::string list = AdapterList();
  // The loop runs while at <= size so that the name after the last bar is taken too. With "a|bc"
  // (size 4), at goes 0, 2, 5 and the names are "a" and "bc"; a missing bar counts as one at the
  // end.
  for (size_t at = 0; at <= list.size();) {
    const size_t bar = std::min(list.find('|', at), list.size());
    names.push_back(list.substr(at, bar - at));
    at = bar + 1;
  }
  return names;
}

int RowOf(LaunchChoice c) {
  for (int i = 0; i < LaunchEntryCount; ++i)
    if (LaunchEntries[i].Choice == c) return i;
  return 0;
}

// The Lan and Replay pages have one row more than their list: row 0 is the first game heard or the
// typed path, so list entry i is row i + 1. PressMenuKey divides by this count, so it must not be
// 0.
int RowCount(const Launcher& l) {
  switch (l.Shown) {
    case Launcher::Page::Main: return LaunchEntryCount;
    case Launcher::Page::Computer: return 3;
    case Launcher::Page::Code: return 1;
    case Launcher::Page::Lan: return 1 + int(l.Lan.size());
    case Launcher::Page::Replay: return 1 + int(l.RecentReplays.size());
    case Launcher::Page::Settings: return SettingsRows;
  }
  return 1;
}

std::string KeysText(const HostSettings& s, int side) {
  std::string text;
  for (const PcKey k : s.Keys[side]) {
    if (!text.empty()) text += ' ';
    text += KeyNameOf(k.Make, k.Extended);
  }
  return text;
}

std::string Field(const std::string& typed) { return typed + "_"; }

LauncherView MainView(const Launcher& l) {
  LauncherView v;
  v.Heading = l.Message.empty() ? "DREDMOLE: choose a game (Enter), Esc goes back to it" : l.Message;
  for (const LaunchEntry& e : LaunchEntries) v.Rows.push_back(e.Label);
  return v;
}

LauncherView SettingsView(const Launcher& l) {
  const LauncherSettings& s = l.Values;
  LauncherView v;
  // While remapping, the side is written in front, so substr drops the first 5 or 6 characters of
  // the action's name, the length of "BLUE " or "GREEN ".
  v.Heading = l.RemapSide >= 0 ? std::string(l.RemapSide == int(Seat::Blue) ? "BLUE" : "GREEN") + ": press the key for " +
                                     ActionKeyName(Seat(l.RemapSide), Action(l.RemapAction)).substr(l.RemapSide == int(Seat::Blue) ? 5 : 6)
                               : "Keys and settings: Left and Right change, Enter on a player's keys remaps them";
  // The rows must stand in the order of SettingsRow, because the key handling compares the row's
  // index with those names.
  v.Rows = {"Volume: " + std::to_string(s.Volume) + "%",
            std::string("Display adapter: ") + AdapterNameOf(s.Adapter),
            "Window scale: " + (s.Scale == 0 ? std::string("fit the screen") : std::to_string(s.Scale) + "x"),
            std::string("First pad drives: ") + (s.Host.SwapPads ? "GREEN" : "BLUE"),
            "Meeting server: " + (l.Row == ServerRow ? Field(s.Host.MeetServer) : s.Host.MeetServer),
            "Your name: " + (l.Row == NameRow ? Field(s.PlayerName) : s.PlayerName),
            "BLUE keys: " + KeysText(s.Host, int(Seat::Blue)),
            "GREEN keys: " + KeysText(s.Host, int(Seat::Green)),
            "Save and go back"};
  return v;
}

// Answers must be filled in before this call, as the arguments are made from them here. The
// listener is closed because the menu no longer needs the games it hears.
LauncherOutcome Start(Launcher& l, LaunchChoice choice) {
  l.Arguments = LaunchArguments(choice, l.Answers);
  l.Open = false;
  StopHearingLanGames(l.Listener);
  return LauncherOutcome::Start;
}

bool NeedsServer(LaunchChoice c) {
  return c == LaunchChoice::HostRoom || c == LaunchChoice::JoinRoom || c == LaunchChoice::WatchRoom ||
         c == LaunchChoice::QuickMatch;
}

void ShowPage(Launcher& l, Launcher::Page page, LaunchChoice asking) {
  l.Shown = page;
  l.Asking = asking;
  l.Row = 0;
  l.Typed.clear();
}

// The server is copied from the settings at each choice, so one typed in a moment ago counts. An
// entry that needs a server but has none stays on the main page, where Message becomes the
// heading.
LauncherOutcome ChooseEntry(Launcher& l, const LaunchEntry& e) {
  l.Answers.Server = l.Values.Host.MeetServer;
  if (NeedsServer(e.Choice) && l.Answers.Server.empty()) {
    l.Message = "No meeting server is set: choose Keys and settings and type one in.";
    return LauncherOutcome::None;
  }
  switch (e.Ask) {
    case LaunchAsk::Nothing:
      if (e.Choice == LaunchChoice::Quit) return LauncherOutcome::Quit;
      return Start(l, e.Choice);
    case LaunchAsk::SideAndLevel: ShowPage(l, Launcher::Page::Computer, e.Choice); break;
    case LaunchAsk::RoomCode: ShowPage(l, Launcher::Page::Code, e.Choice); break;
    case LaunchAsk::LanGame:
      l.Lan = HeardLanGames(l.Listener);
      ShowPage(l, Launcher::Page::Lan, e.Choice);
      break;
    case LaunchAsk::ReplayPath: ShowPage(l, Launcher::Page::Replay, e.Choice); break;
    case LaunchAsk::Settings: ShowPage(l, Launcher::Page::Settings, e.Choice); break;
  }
  return LauncherOutcome::None;
}

void CycleLevel(LaunchAnswers& a, int step) {
  // Levels 1 to 3 go round, leaving out None (0). The added 3 keeps the left side from going
  // negative: from level 1 a step of -1 gives (0 - 1 + 3) % 3 = 2, so level 3; from level 3 a step
  // of 1 gives level 1.
  const int level = (int(a.Level) - 1 + step + 3) % 3;
  a.Level = ComputerLevel(level + 1);
}

LauncherOutcome ComputerKey(Launcher& l, MenuKey key) {
  // Enter counts as a step to the right on the first two rows; on the last row only Enter starts
  // the game.
  const int step = key == MenuKey::Left ? -1 : 1;
  if (l.Row == 0) l.Answers.ComputerGreen = !l.Answers.ComputerGreen;
  if (l.Row == 1) CycleLevel(l.Answers, step);
  if (l.Row == 2 && key == MenuKey::Enter) return Start(l, LaunchChoice::Computer);
  return LauncherOutcome::None;
}

// The last character of a name goes, all its UTF-8 bytes.
void ErasePlayerNameChar(std::string& name) {
  while (!name.empty() && (uint8_t(name.back()) & 0xC0) == 0x80) name.pop_back();
  // The loop above has removed the continuation bytes (10xxxxxx), so this takes the lead byte or a
  // plain ASCII character. For C3 A9 the loop drops A9 and this line C3.
  if (!name.empty()) name.pop_back();
}

void ChangeSetting(Launcher& l, int step) {
  LauncherSettings& s = l.Values;
  switch (l.Row) {
    case VolumeRow: s.Volume = std::clamp(s.Volume + step * VolumeStep, 0, 100); break;
    case AdapterRow: {
      const std::vector<std::string> names = AdapterNames();
      const auto at = std::find(names.begin(), names.end(), AdapterNameOf(s.Adapter)) - names.begin();
      const int n = int(names.size());
      // Adding n before the remainder lets a step left from the first name reach the last: (0 - 1
      // + n) % n = n - 1.
      AdapterFromName(names[size_t((int(at) + step + n) % n)], s.Adapter);
      break;
    }
    // The scale goes round through 0 to MaxScale, where 0 fits the screen: one step left from 0
    // gives MaxScale, one step right from MaxScale gives 0.
    case ScaleRow: s.Scale = (s.Scale + step + MaxScale + 1) % (MaxScale + 1); break;
    case PadsRow: s.Host.SwapPads = !s.Host.SwapPads; break;
    default: break;
  }
}

LauncherOutcome SettingsKey(Launcher& l, MenuKey key) {
  if (key == MenuKey::Enter && (l.Row == BlueKeysRow || l.Row == GreenKeysRow)) {
    l.RemapSide = int(l.Row == BlueKeysRow ? Seat::Blue : Seat::Green);
    l.RemapAction = 0;
    return LauncherOutcome::None;
  }
  if (key == MenuKey::Enter && l.Row == SaveRow) {
    // The page changes before the caller has written anything, so the result of the save shows up
    // as the main page's heading.
    ShowPage(l, Launcher::Page::Main, LaunchChoice::TwoPlayers);
    return LauncherOutcome::SaveSettings;
  }
  if (key == MenuKey::Erase && l.Row == ServerRow && !l.Values.Host.MeetServer.empty()) l.Values.Host.MeetServer.pop_back();
  if (key == MenuKey::Erase && l.Row == NameRow) ErasePlayerNameChar(l.Values.PlayerName);
  // Enter steps only the rows before ServerRow; from there on the rows are text fields, key sets
  // or Save. This relies on the order of SettingsRow.
  if (key == MenuKey::Left || key == MenuKey::Right || (key == MenuKey::Enter && l.Row < ServerRow))
    ChangeSetting(l, key == MenuKey::Left ? -1 : 1);
  return LauncherOutcome::None;
}

// Serves the Code, Lan and Replay pages. Enter puts the typed text or the chosen row into Answers
// and starts the entry in Asking; an empty code or an empty replay path keeps the page open
// instead. On the Lan page an empty address stands for the first game heard.
LauncherOutcome TextPageKey(Launcher& l, MenuKey key) {
  if (key == MenuKey::Erase && !l.Typed.empty()) l.Typed.pop_back();
  if (key != MenuKey::Enter) return LauncherOutcome::None;
  switch (l.Shown) {
    case Launcher::Page::Code:
      if (l.Typed.empty()) return LauncherOutcome::None;
      l.Answers.Code = l.Typed;
      break;
    case Launcher::Page::Lan: l.Answers.LanAddress = l.Row == 0 ? "" : l.Lan[size_t(l.Row - 1)].Address; break;
    case Launcher::Page::Replay:
      l.Answers.ReplayPath = l.Row == 0 ? l.Typed : l.RecentReplays[size_t(l.Row - 1)];
      if (l.Answers.ReplayPath.empty()) return LauncherOutcome::None;
      break;
    default: return LauncherOutcome::None;
  }
  return Start(l, l.Asking);
}

}  // namespace

void OpenLauncher(Launcher& l, std::string message) {
  l.Open = true;
  l.Message = std::move(message);
  l.RemapSide = -1;
  ShowPage(l, Launcher::Page::Main, LaunchChoice::TwoPlayers);
}

LauncherView ViewOf(const Launcher& l) {
  LauncherView v;
  switch (l.Shown) {
    case Launcher::Page::Main: v = MainView(l); break;
    case Launcher::Page::Computer:
      v.Heading = "Against the computer: Left and Right change, Enter on Start";
      v.Rows = {std::string("The computer drives: ") + (l.Answers.ComputerGreen ? "GREEN" : "BLUE"),
                std::string("Level: ") + ComputerLevelName(l.Answers.Level), "Start"};
      break;
    case Launcher::Page::Code:
      v.Heading = std::string(l.Asking == LaunchChoice::WatchRoom ? "Watch" : "Join") +
                  " a room on " + l.Answers.Server + ": type its code, then Enter";
      v.Rows = {"Code: " + Field(l.Typed)};
      break;
    case Launcher::Page::Lan:
      v.Heading = l.Lan.empty() ? "No game heard on this network yet: Enter joins the first one heard"
                                : "Games on this network: Enter joins one";
      v.Rows = {"The first game heard"};
      for (const LanGame& g : l.Lan) v.Rows.push_back(g.Name + "  " + g.Address);
      break;
    case Launcher::Page::Replay:
      v.Heading = "Open a replay: type its path, or choose a recent one";
      v.Rows = {"Path: " + (l.Row == 0 ? Field(l.Typed) : l.Typed)};
      for (const std::string& p : l.RecentReplays) v.Rows.push_back(p);
      break;
    case Launcher::Page::Settings: v = SettingsView(l); break;
  }
  v.Selected = l.Row;
  return v;
}

LauncherOutcome PressMenuKey(Launcher& l, MenuKey key) {
  if (!l.Open) return LauncherOutcome::None;
  if (l.RemapSide >= 0) {
    // Back ends the remapping but keeps the keys already bound in this round, as BindKey writes
    // each one straight into Values.
    if (key == MenuKey::Back) l.RemapSide = -1;
    return LauncherOutcome::None;
  }
  // The games heard so far, as of this key: hosts come and go while the page is open.
  if (l.Shown == Launcher::Page::Lan) {
    l.Lan = HeardLanGames(l.Listener);
    // The list may have shrunk since the last key, so the row is pulled back before it is used as
    // an index. With one game left, row 3 becomes row 1, that game's row.
    l.Row = std::min(l.Row, int(l.Lan.size()));
  }
  const int rows = RowCount(l);
  if (key == MenuKey::Up || key == MenuKey::Down) {
    // Up adds rows - 1 instead of taking 1 away, so it never goes below 0: with 5 rows, row 0 goes
    // to (0 + 4) % 5 = 4.
    l.Row = (l.Row + (key == MenuKey::Up ? rows - 1 : 1)) % rows;
    return LauncherOutcome::None;
  }
  if (key == MenuKey::Back) {
    if (l.Shown != Launcher::Page::Main) {
      // Back on the entry the page belongs to.
      const LaunchChoice from = l.Asking;
      // ShowPage overwrites Asking and sets Row to 0, so the entry is saved before it and the row
      // is set after it.
      ShowPage(l, Launcher::Page::Main, LaunchChoice::TwoPlayers);
      l.Row = RowOf(from);
      return LauncherOutcome::None;
    }
    l.Open = false;
    return LauncherOutcome::Closed;
  }
  switch (l.Shown) {
    case Launcher::Page::Main:
      return key == MenuKey::Enter ? ChooseEntry(l, LaunchEntries[l.Row]) : LauncherOutcome::None;
    case Launcher::Page::Computer:
      return key == MenuKey::Erase ? LauncherOutcome::None : ComputerKey(l, key);
    case Launcher::Page::Settings: return SettingsKey(l, key);
    default: return TextPageKey(l, key);
  }
}

void TypeText(Launcher& l, std::string_view text) {
  if (!l.Open || l.RemapSide >= 0) return;
  std::string* field = nullptr;
  if (l.Shown == Launcher::Page::Code || (l.Shown == Launcher::Page::Replay && l.Row == 0)) field = &l.Typed;
  if (l.Shown == Launcher::Page::Settings && l.Row == ServerRow) field = &l.Values.Host.MeetServer;
  if (l.Shown == Launcher::Page::Settings && l.Row == NameRow) {
    // A name is plain text of a few characters, as the handshake carries it.
    const std::string longer = l.Values.PlayerName + std::string(text);
    // The name is checked with the new text already added, and text that would break the rules is
    // refused whole, not cut to fit.
    if (ValidPlayerName(longer) && longer.find_first_of(";#") == std::string::npos) l.Values.PlayerName = longer;
    return;
  }
  if (!field) return;
  // Only printable ASCII goes in, and characters past LongestTyped are dropped one by one.
  for (const char c : text)
    if (c >= ' ' && c <= '~' && field->size() < LongestTyped) field->push_back(c);
}

LauncherOutcome ClickRow(Launcher& l, int row) {
  // Out-of-range rows are refused here, so a caller may pass -1 or a line of the heading for a
  // click that hit no row.
  if (!l.Open || row < 0 || row >= RowCount(l)) return LauncherOutcome::None;
  l.Row = row;
  return PressMenuKey(l, MenuKey::Enter);
}

bool TakesKeys(const Launcher& l) { return l.Open && l.RemapSide >= 0; }

void BindKey(Launcher& l, PcKey key) {
  // A refused key leaves RemapAction as it is, so the page goes on waiting for the same action.
  if (!TakesKeys(l) || key.Make == 0 || ReservedKey(key)) return;
  l.Values.Host.Keys[l.RemapSide][l.RemapAction] = key;
  // After the last action the side goes back to -1, which makes TakesKeys false and gives the keys
  // back to the menu.
  if (++l.RemapAction == TankActions) l.RemapSide = -1;
}

void RememberReplay(Launcher& l, const std::string& path) {
  auto& list = l.RecentReplays;
  // An earlier entry with this path is taken out first, so a replay played again moves to the
  // front and is not listed twice.
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > MostRecentReplays) list.resize(MostRecentReplays);
}
