// The launcher's menu as a player drives it, the options its entries start
// with, and what the window says about a session that failed.
#include <gtest/gtest.h>

#include <initializer_list>

#include "frontends/sdl/launcher.h"
#include "frontends/start/failure_advice.h"
#include "frontends/start/launch_entries.h"
#include "session/options.h"

namespace {

// Only the last key's outcome comes back; a Start or Closed from an earlier key is dropped, and an
// empty list gives None.
LauncherOutcome Press(Launcher& l, std::initializer_list<MenuKey> keys) {
  LauncherOutcome last = LauncherOutcome::None;
  for (const MenuKey k : keys) last = PressMenuKey(l, k);
  return last;
}

// The server is set before the launcher opens. It has no port by default, so the arguments
// expected below end in "@meet.example.org" and nothing more.
Launcher Opened(const std::string& server = "meet.example.org") {
  Launcher l;
  l.Values.Host.MeetServer = server;
  OpenLauncher(l);
  return l;
}

// A choice's place in LaunchEntries is also its row in the main menu, so a test that sets Row this
// way survives a reordering of the entries. A choice with no entry gives -1.
int RowOf(LaunchChoice c) {
  for (int i = 0; i < LaunchEntryCount; ++i)
    if (LaunchEntries[i].Choice == c) return i;
  return -1;
}

// The options an entry starts with, as the program parses them.
HostOptions ParsedFrom(const std::vector<std::string>& arguments, std::string& error) {
  // The first word stands where a command line has the program's name; the options follow it.
  std::vector<const char*> argv{"dredmole"};
  // These pointers borrow the text of `arguments`, which has to stay unchanged until the parse is
  // done.
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  HostOptions o;
  // EXPECT rather than ASSERT: gtest's ASSERT returns without a value, which a function returning
  // HostOptions can't do.
  EXPECT_EQ(ParseOptions(int(argv.size()), argv.data(), o, error), ParseOutcome::Run) << error;
  return o;
}

}  // namespace

TEST(Launcher, EveryEntryStartsWhatItSays) {
  LaunchAnswers a;
  // Puts the computer in BLUE's seat, which is why the level is looked up under Seat::Blue below.
  a.ComputerGreen = false;
  a.Level = ComputerLevel::Easy;
  a.Code = "k7rm3qx";
  a.Server = "meet.example.org:4000";
  a.ReplayPath = "/tmp/last match.dmr";  // one word, spaces and all
  std::string error;
  EXPECT_TRUE(LaunchArguments(LaunchChoice::TwoPlayers, a).empty());
  EXPECT_EQ(ParsedFrom(LaunchArguments(LaunchChoice::Computer, a), error).Computer[int(Seat::Blue)], ComputerLevel::Easy);
  const HostOptions host = ParsedFrom(LaunchArguments(LaunchChoice::HostRoom, a), error);
  EXPECT_TRUE(host.NetHost);
  // The one text "meet.example.org:4000" is parsed into a host name and a port number.
  EXPECT_EQ(host.MeetServer, "meet.example.org");
  EXPECT_EQ(host.MeetPort, 4000);
  const HostOptions join = ParsedFrom(LaunchArguments(LaunchChoice::JoinRoom, a), error);
  EXPECT_EQ(join.MeetCode, "k7rm3qx");  // as typed: the meeting normalizes it
  EXPECT_FALSE(join.NetHost);
  EXPECT_TRUE(ParsedFrom(LaunchArguments(LaunchChoice::WatchRoom, a), error).Watch);
  const HostOptions lan = ParsedFrom(LaunchArguments(LaunchChoice::HostLan, a), error);
  EXPECT_TRUE(lan.NetHost);
  // An empty server is what tells a game on the local network from a hosted room: both set
  // NetHost, and the server in the answers must not leak into this one.
  EXPECT_TRUE(lan.MeetServer.empty());
  EXPECT_EQ(ParsedFrom(LaunchArguments(LaunchChoice::Replay, a), error).ReplayPath, "/tmp/last match.dmr");
  EXPECT_EQ(LaunchArguments(LaunchChoice::QuickMatch, a), (std::vector<std::string>{"--join", "quick@meet.example.org:4000"}));
  // LanAddress is not filled in yet, so the word "lan" stands in for an address; once it is set,
  // the address itself is passed.
  EXPECT_EQ(LaunchArguments(LaunchChoice::JoinLan, a), (std::vector<std::string>{"--join", "lan"}));
  a.LanAddress = "192.168.1.20:27960";
  EXPECT_EQ(LaunchArguments(LaunchChoice::JoinLan, a), (std::vector<std::string>{"--join", "192.168.1.20:27960"}));
}

TEST(Launcher, EntriesForThePageAreOneJsonArray) {
  const std::string json = LaunchEntriesJson();
  ASSERT_EQ(json.front(), '[');
  ASSERT_EQ(json.back(), ']');
  // The closing quote is part of the search, so an id that merely begins with this one doesn't
  // count as a match.
  for (const LaunchEntry& e : LaunchEntries) EXPECT_NE(json.find(std::string("\"id\":\"") + e.Id + "\""), std::string::npos);
  // {server} stays in the text as a placeholder; no real server is put in here.
  EXPECT_NE(json.find("{\"id\":\"quick\",\"label\":\"Online: quick match\",\"ask\":\"\",\"options\":\"--join quick@{server}\",\"page\":true}"), std::string::npos);
}

TEST(Launcher, KeysChooseAndStart) {
  struct Case {
    const char* What;
    std::vector<MenuKey> Keys;
    std::string Typed;  // before the last key
    std::vector<std::string> Arguments;
  };
  using K = MenuKey;
  // The key counts spell out the order of the rows. Three Downs from the top reach Join and three
  // Ups wrap past Quit and Settings to the replay, so moving an entry means recounting here. On
  // the computer's page the rows are side, level and start: Enter on the first turns GREEN into
  // BLUE.
  const std::vector<Case> cases = {
      {"two players", {K::Enter}, "", {}},
      {"the computer, hard, GREEN", {K::Down, K::Enter, K::Down, K::Right, K::Down, K::Enter}, "", {"--computer", "green:hard"}},
      {"the computer, easy (round the levels), BLUE", {K::Down, K::Enter, K::Enter, K::Down, K::Left, K::Down, K::Enter}, "",
       {"--computer", "blue:easy"}},
      {"up wraps round to Open a replay", {K::Up, K::Up, K::Up, K::Enter, K::Enter}, "/tmp/x.dmr", {"--replay", "/tmp/x.dmr"}},
      {"join with a typed code", {K::Down, K::Down, K::Down, K::Enter, K::Enter}, "K7RM3QX", {"--join", "K7RM3QX@meet.example.org"}},
      {"watch", {K::Down, K::Down, K::Down, K::Down, K::Enter, K::Enter}, "K7RM3QX", {"--watch", "K7RM3QX@meet.example.org"}},
      {"host a room", {K::Down, K::Down, K::Enter}, "", {"--host", "@meet.example.org"}},
      {"the first game heard on this network", {K::Up, K::Up, K::Up, K::Up, K::Enter, K::Enter}, "", {"--join", "lan"}},
  };
  for (const Case& c : cases) {
    Launcher l = Opened();
    // Everything but the last key goes first, so the right page is open when the text is typed.
    // Writing i + 1 < size keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < c.Keys.size(); ++i) PressMenuKey(l, c.Keys[i]);
    TypeText(l, c.Typed);
    EXPECT_EQ(PressMenuKey(l, c.Keys.back()), LauncherOutcome::Start) << c.What;
    EXPECT_EQ(l.Arguments, c.Arguments) << c.What;
    EXPECT_FALSE(l.Open) << c.What;
  }
}

TEST(Launcher, WhatDoesNotStart) {
  Launcher l = Opened("");
  // Without a meeting server an online entry says where to set one.
  l.Row = RowOf(LaunchChoice::JoinRoom);
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::None);
  EXPECT_NE(ViewOf(l).Heading.find("No meeting server"), std::string::npos);
  // A fresh launcher with a server, since the one above refuses to open the code page.
  l = Opened();
  l.Row = RowOf(LaunchChoice::JoinRoom);
  PressMenuKey(l, MenuKey::Enter);
  // An empty code is no code; Backspace takes back what was typed.
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::None);
  // The two control characters are dropped and the letters kept. The literal is split because
  // "\x7FC" would be read as one hex escape.
  TypeText(l, "AB\x01\x7F" "C");
  EXPECT_EQ(ViewOf(l).Rows[0], "Code: ABC_");
  // Four erases for three letters: the last one meets an empty code and must do no harm.
  Press(l, {MenuKey::Erase, MenuKey::Erase, MenuKey::Erase, MenuKey::Erase});
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::None);
  // Esc goes back a page, then closes the launcher; Quit quits.
  EXPECT_EQ(PressMenuKey(l, MenuKey::Back), LauncherOutcome::None);
  EXPECT_EQ(l.Shown, Launcher::Page::Main);
  EXPECT_EQ(PressMenuKey(l, MenuKey::Back), LauncherOutcome::Closed);
  EXPECT_FALSE(l.Open);
  // A closed launcher ignores Enter, even though a row is still chosen.
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::None);
  OpenLauncher(l, "The other player left.");
  EXPECT_EQ(ViewOf(l).Heading, "The other player left.");
  // Rows run from 0 to LaunchEntryCount - 1, so this click falls just past the last one.
  EXPECT_EQ(ClickRow(l, LaunchEntryCount), LauncherOutcome::None);
  EXPECT_EQ(ClickRow(l, RowOf(LaunchChoice::Quit)), LauncherOutcome::Quit);
}

TEST(Launcher, SettingsChangeAndRemapTheKeys) {
  Launcher l = Opened();
  l.Values.Volume = 90;
  l.Row = RowOf(LaunchChoice::Settings);
  PressMenuKey(l, MenuKey::Enter);
  Press(l, {MenuKey::Right, MenuKey::Right});
  EXPECT_EQ(l.Values.Volume, 100);
  // The adapters go round the whole list and back.
  PressMenuKey(l, MenuKey::Down);
  // The round is complete when this adapter comes up again, so `seen` ends as the number of
  // adapters.
  const AdapterCode first = l.Values.Adapter;
  int seen = 0;
  do {
    PressMenuKey(l, MenuKey::Right);
    ++seen;
  } while (l.Values.Adapter != first && seen < 20);
  EXPECT_GT(seen, 5);
  // The loop gives up at 20, so a list that never comes back to its start fails here instead of
  // hanging.
  EXPECT_LT(seen, 20);
  Press(l, {MenuKey::Down, MenuKey::Left});
  EXPECT_EQ(l.Values.Scale, MaxScale);
  // The meeting server is typed on its row.
  Press(l, {MenuKey::Down, MenuKey::Down});
  // Typing adds to what is there, so the server set by Opened has to go first.
  l.Values.Host.MeetServer.clear();
  TypeText(l, "127.0.0.1:7000");
  EXPECT_EQ(l.Values.Host.MeetServer, "127.0.0.1:7000");
  // The player's name is typed on its row: plain text, at most 16 characters.
  PressMenuKey(l, MenuKey::Down);
  // Unlike the room code, a name refuses the whole piece of text if it holds a control character:
  // not even "Ann" stays.
  TypeText(l, "Ann\x07");
  TypeText(l, "a\xC3\xA9");
  // Sixteen more letters after the two already there would make 18, so this piece is refused
  // whole, not cut to fit.
  TypeText(l, "bcdefghijklmnopq");
  EXPECT_EQ(l.Values.PlayerName, "a\xC3\xA9");
  // One erase removes both bytes of the accented letter; taking one would leave broken UTF-8.
  PressMenuKey(l, MenuKey::Erase);
  EXPECT_EQ(l.Values.PlayerName, "a");
  EXPECT_EQ(ViewOf(l).Rows[5], "Your name: a_");
  // BLUE's keys: five presses in turn; keys the host keeps are not taken.
  Press(l, {MenuKey::Down, MenuKey::Enter});
  EXPECT_TRUE(TakesKeys(l));
  const PcKey f9{0x43, false};
  // F9 is refused without using up a turn. Were it taken, it would become Up, and Space would come
  // too late to be Fire.
  BindKey(l, f9);
  for (uint8_t make : {0x10, 0x2C, 0x1F, 0x21, 0x39}) BindKey(l, PcKey{make, false});  // Q Z S F Space
  EXPECT_FALSE(TakesKeys(l));
  EXPECT_EQ(l.Values.Host.Keys[int(Seat::Blue)][int(Action::Up)], (PcKey{0x10, false}));
  EXPECT_EQ(l.Values.Host.Keys[int(Seat::Blue)][int(Action::Fire)], (PcKey{0x39, false}));
  EXPECT_EQ(ViewOf(l).Rows[6], "BLUE keys: Q Z S F Space");
  Press(l, {MenuKey::Down, MenuKey::Down});
  // Two rows below BLUE's keys is the row that saves; its outcome tells the caller to store the
  // settings.
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::SaveSettings);
  EXPECT_EQ(l.Shown, Launcher::Page::Main);
}

TEST(Launcher, RecentReplaysNewestFirst) {
  Launcher l;
  // The second a.dmr moves to the front instead of being listed twice, giving a, b. After e.dmr
  // the list is e, d, c, a, b, and f.dmr pushes out b, the oldest, as five are kept.
  for (const char* p : {"a.dmr", "b.dmr", "a.dmr", "c.dmr", "d.dmr", "e.dmr", "f.dmr"}) RememberReplay(l, p);
  EXPECT_EQ(l.RecentReplays, (std::vector<std::string>{"f.dmr", "e.dmr", "d.dmr", "c.dmr", "a.dmr"}));
  OpenLauncher(l);
  l.Row = RowOf(LaunchChoice::Replay);
  // The page's first row is for a typed path, so two Downs pass f.dmr and land on e.dmr.
  Press(l, {MenuKey::Enter, MenuKey::Down, MenuKey::Down});
  EXPECT_EQ(PressMenuKey(l, MenuKey::Enter), LauncherOutcome::Start);
  EXPECT_EQ(l.Arguments, (std::vector<std::string>{"--replay", "e.dmr"}));
}

TEST(Launcher, FailuresSayWhatToDoNext) {
  struct Case {
    const char* Why;
    // Just a fragment of the advice, so the rest of the sentence can be reworded freely.
    const char* Next;
  };
  // The reasons are matched by their wording, so rewording a failure message can lose its advice.
  // One that nothing matches, like the last, gets the general "Choose a game".
  for (const Case& c : {
           Case{"refused: there is no room with that code", "Check the code"},
           Case{"refused: that room is full", "host a new room"},
           Case{"no meeting server answers at 127.0.0.1:4000", "Check the meeting server"},
           Case{"the meeting server went away", "Check the meeting server"},
           Case{"cannot find the address nowhere.invalid", "not known here"},
           Case{"refused: the host is already playing", "in a game already"},
           Case{"the other player left", "Host or join a new game"},
           Case{"refused: the other machine runs dredmole 1.9, this one 2.0; both must run the same version", "same version"},
           Case{"a room code is 7 letters and digits (no 0, 1, I, L or O), not AB", "Check the code"},
           Case{"something new", "Choose a game"},
       }) {
    EXPECT_NE(WhatToDoNext(c.Why).find(c.Next), std::string::npos) << c.Why << ": " << WhatToDoNext(c.Why);
  }
  // The reason gains a capital and a full stop, and the advice follows as a second sentence.
  EXPECT_EQ(FailureMessage("the other player left"), "The other player left. Host or join a new game.");
}
