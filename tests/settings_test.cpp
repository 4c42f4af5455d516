// The settings file: every bad line gives one warning naming the value used,
// the file's own output reads back to the same settings, the command line wins.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "session/settings/settings_file.h"
#include "session/settings/settings_options.h"

namespace {

// Feeds short settings texts to the parser and checks the warnings and values that come out, then
// repeats the idea through command lines with real files in a temporary folder. The text tests
// collect results in a Parsed that starts at the defaults, so any value that moved was set by the
// text. SettingsText turns options and settings back into text, which lets a test compare the
// whole state at once. The later tests write a file first, run ParseArgs on it and look at the
// merged result; those concerning the usual file point XDG_CONFIG_HOME at the temporary folder
// beforehand.
struct Parsed {
  HostOptions Options;
  HostSettings Settings;
  std::string Warnings;
};

// The name "my.conf" is only a label here: no file is opened, and it comes back at the front of
// each warning. Because text is a string_view, a std::string argument keeps its full length, even
// with a zero byte inside.
Parsed Parse(std::string_view text) {
  Parsed p;
  ParseSettings(text, "my.conf", p.Options, p.Settings, p.Warnings);
  return p;
}

TEST(SettingsFile, BadLinesWarnOnceAndKeepTheValueInEffect) {
  struct Case {
    const char* Text;
    const char* Warning;
  };
  const Case cases[] = {
      {"[sound]\nvolume = loud\n", "my.conf:2: volume 'loud' is not a whole number from 0 to 100; using 40\n"},
      {"[sound]\nvolume = 101\n", "my.conf:2: volume '101' is not a whole number from 0 to 100; using 40\n"},
      {"[sound]\nvolume = -1\n", "my.conf:2: volume '-1' is not a whole number from 0 to 100; using 40\n"},
      {"[window]\nscale = 17\n", "my.conf:2: scale '17' is not a whole number from 0 to 16; using 0\n"},
      {"[window]\nfullscreen = maybe\n", "my.conf:2: fullscreen 'maybe' is not true or false; using false\n"},
      {"[machine]\nadapter = tandy\n", "my.conf:2: adapter 'tandy' is not an adapter name; using vga\n"},
      {"[machine]\nmemory = 589825\n",
       "my.conf:2: memory '589825' is not a whole number from 0 to 589824; using 573440\n"},
      {"[window]\ncolour = red\n", "my.conf:2: unknown key 'colour' in [window]; ignored\n"},
      {"volume = 50\n", "my.conf:1: unknown key 'volume'; ignored\n"},
      {"\n\n[sound]\njust words\n", "my.conf:4: not a 'key = value' line; ignored\n"},
      {"[sound\nvolume = 50\n",
       "my.conf:1: a section needs a closing ']'; ignored\nmy.conf:2: unknown key 'volume'; ignored\n"},
      {"[pads]\nblue =;pad\n", "my.conf:2: blue ';pad' holds ';' or '#', which start comments; using none\n"},
      {"[players]\ngreen = robot\n",
       "my.conf:2: green 'robot' is not person, computer, computer:easy, computer:normal or computer:hard; using "
       "person\n"},
      {"[players]\nname = a name far too long for it\n",
       "my.conf:2: name 'a name far too long for it' is not a name: a player's name is at most 16 characters of "
       "plain text (UTF-8, no control characters), and neither ';' nor '#'; using none\n"},
      {"[players]\nname = Ann#1\n",
       "my.conf:2: name 'Ann#1' is not a name: a player's name is at most 16 characters of plain text (UTF-8, no "
       "control characters), and neither ';' nor '#'; using none\n"},
      {"[keys]\nblue_up = Kettle\n", "my.conf:2: blue_up 'Kettle' is not a key name; using W\n"},
      {"[keys]\ngreen_fire = F12\n", "my.conf:2: green_fire 'F12' is a menu or window key; using Enter\n"},
      {"[keys]\nblue_fire = Esc\n", "my.conf:2: blue_fire 'Esc' is a menu or window key; using LCtrl\n"},
      {"[keys]\nblue_up = Up\n", "my.conf:2: Up is green_up already; blue_up stays W\n"},
      {"[keys]\nblue_down = X\n# two on one key\ngreen_fire = x\n",
       "my.conf:4: X is blue_down already; green_fire stays Enter\n"},
      // In line order, though shared keys are found only at the end.
      {"[keys]\nblue_up = Up\ncolour = red\n",
       "my.conf:2: Up is green_up already; blue_up stays W\nmy.conf:3: unknown key 'colour' in [keys]; ignored\n"},
  };
  const std::string longLine = "[sound]\nvolume = 5" + std::string(250, '0') + "\n";
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({longLine.c_str(), "my.conf:2: line too long or not text; ignored\n"});
  for (const Case& c : all) {
    const Parsed p = Parse(c.Text);
    EXPECT_EQ(p.Warnings, c.Warning) << c.Text;
    // Nothing bad was taken: every value is still the default.
    EXPECT_EQ(SettingsText(p.Options, p.Settings), SettingsText(HostOptions{}, HostSettings{})) << c.Text;
  }
  std::string withNul = "[sound]\nvolume = 3";
  withNul += '\0';
  withNul += "0\nmute = true\n";
  const Parsed p = Parse(withNul);
  EXPECT_EQ(p.Warnings, "my.conf:2: line too long or not text; ignored\n");
  EXPECT_EQ(p.Options.Volume, 40);
  EXPECT_TRUE(p.Options.Mute);  // the lines after a bad one still count
}

TEST(SettingsFile, EveryKeyReadsBackAsWritten) {
  Parsed p = Parse(
      "\xEF\xBB\xBF; comment\n[MACHINE]\nadapter = ega\nmemory = 100000\n[window]\nscale = 3\n  fullscreen = yes\n"
      "aspect = off\npause_on_focus_loss = false\nscreenshots = /tmp/shots\n[sound]\r\nvolume = 0\nmute = 1\n"
      "[keys]\nblue_up = I\nblue_down = K\nblue_left = J\nblue_right = L\nblue_fire = Space\ngreen_up = KP8\n"
      "green_down = KP2\ngreen_left = KP4\ngreen_right = KP6\ngreen_fire = RCtrl\n"
      "[pads]\nswap = true\nblue = Xbox\ngreen = 8BitDo\nrumble = false\n[players]\nname = Ann \xc3\x89lise\n");
  EXPECT_EQ(p.Warnings, "");
  EXPECT_EQ(p.Options.Machine.Adapter, AdapterCode::Ega);
  EXPECT_EQ(p.Options.Machine.FreeMemory, 100000u);
  EXPECT_EQ(p.Options.Scale, 3);
  EXPECT_TRUE(p.Options.Fullscreen);
  EXPECT_FALSE(p.Options.Aspect);
  EXPECT_FALSE(p.Settings.PauseOnFocusLoss);
  EXPECT_EQ(p.Settings.ScreenshotDir, "/tmp/shots");
  EXPECT_EQ(p.Options.Volume, 0);
  EXPECT_TRUE(p.Options.Mute);
  EXPECT_EQ(p.Settings.Keys[int(Seat::Blue)][int(Action::Up)], (PcKey{0x17, false}));
  EXPECT_EQ(p.Settings.Keys[int(Seat::Blue)][int(Action::Fire)], (PcKey{0x39, false}));
  EXPECT_EQ(p.Settings.Keys[int(Seat::Green)][int(Action::Up)], (PcKey{0x48, false}));
  EXPECT_EQ(p.Settings.Keys[int(Seat::Green)][int(Action::Fire)], (PcKey{0x1D, true}));
  EXPECT_TRUE(p.Settings.SwapPads);
  EXPECT_EQ(p.Settings.PinnedPad[int(Seat::Blue)], "Xbox");
  EXPECT_EQ(p.Settings.PinnedPad[int(Seat::Green)], "8BitDo");
  EXPECT_FALSE(p.Settings.Rumble);
  EXPECT_EQ(p.Options.PlayerName, "Ann \xc3\x89lise");
  const std::string text = SettingsText(p.Options, p.Settings);
  const Parsed again = Parse(text);
  EXPECT_EQ(again.Warnings, "");
  EXPECT_EQ(SettingsText(again.Options, again.Settings), text);
}

// Swapping both players' keys in one file is no clash, whatever the order of the lines.
TEST(SettingsFile, KeysMayMoveBetweenPlayers) {
  const Parsed p = Parse("[keys]\nblue_fire = Enter\ngreen_fire = LCtrl\n");
  EXPECT_EQ(p.Warnings, "");
  EXPECT_EQ(p.Settings.Keys[int(Seat::Blue)][int(Action::Fire)], (PcKey{0x1C, false}));
  EXPECT_EQ(p.Settings.Keys[int(Seat::Green)][int(Action::Fire)], (PcKey{0x1D, false}));
}

// Gives a test a folder of its own and deletes it with its contents at the end of the scope, also
// when an ASSERT returns early. The name uses the running test's name, so an object may only be
// made inside a test, where current_test_info() is not null.
struct TempDir {
  std::filesystem::path Path = std::filesystem::temp_directory_path() /
                               ("dredmole-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { std::filesystem::create_directories(Path); }
  ~TempDir() { std::filesystem::remove_all(Path); }
};

// Puts the program name in front, as main would receive it, so callers list only the real
// arguments. The vector is taken by value, so the insertion stays in this copy.
ParseOutcome ParseArgs(std::vector<const char*> args, Parsed& p, std::string& error) {
  args.insert(args.begin(), "dredmole");
  return ParseWithSettings(int(args.size()), args.data(), p.Options, p.Settings, error, p.Warnings);
}

TEST(SettingsOptions, TheCommandLineOverridesTheFile) {
  TempDir dir;
  const std::string file = (dir.Path / "a.conf").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before ParseArgs reads it.
  std::ofstream(file) << "[sound]\nvolume = 70\nmute = true\n[window]\nscale = 2\n";
  Parsed p;
  std::string error;
  ASSERT_EQ(ParseArgs({"--config", file.c_str(), "--volume", "10"}, p, error), ParseOutcome::Run);
  EXPECT_EQ(p.Warnings, "");
  // 10 from the command line beats 70 from the file, while mute and scale, not given as arguments,
  // keep the file's values.
  EXPECT_EQ(p.Options.Volume, 10);
  EXPECT_TRUE(p.Options.Mute);
  EXPECT_EQ(p.Options.Scale, 2);
}

TEST(SettingsOptions, ComputerPlayersFromTheFileSitOutNetworkAndReplay) {
  TempDir dir;
  const std::string file = (dir.Path / "a.conf").string();
  std::ofstream(file) << "[players]\nblue = computer:hard\ngreen = computer\n";
  Parsed local, host, replay;
  std::string error;
  ASSERT_EQ(ParseArgs({"--config", file.c_str()}, local, error), ParseOutcome::Run) << error;
  EXPECT_EQ(local.Options.Computer[int(Seat::Blue)], ComputerLevel::Hard);
  EXPECT_EQ(local.Options.Computer[int(Seat::Green)], ComputerLevel::Normal);
  ASSERT_EQ(ParseArgs({"--config", file.c_str(), "--host"}, host, error), ParseOutcome::Run) << error;
  EXPECT_EQ(host.Options.Computer[int(Seat::Blue)], ComputerLevel::None);
  ASSERT_EQ(ParseArgs({"--config", file.c_str(), "--replay", "r.dmr"}, replay, error), ParseOutcome::Run) << error;
  EXPECT_EQ(replay.Options.Computer[int(Seat::Green)], ComputerLevel::None);
}

TEST(SettingsOptions, AMissingFileIsAWarningOnlyWhenNamed) {
  TempDir dir;
  const std::string missing = (dir.Path / "none.conf").string();
  Parsed p;
  std::string error;
  ASSERT_EQ(ParseArgs({"--config", missing.c_str()}, p, error), ParseOutcome::Run);
  EXPECT_NE(p.Warnings.find("cannot read the settings file " + missing), std::string::npos) << p.Warnings;
  EXPECT_NE(p.Warnings.find("using the defaults"), std::string::npos);

  // The usual file, missing, says nothing; a headless run does not even look.
  setenv("XDG_CONFIG_HOME", dir.Path.c_str(), 1);
  // The variable set above points the search at the empty temporary folder, so a settings file of
  // the user running the tests cannot change the result.
  Parsed quiet;
  ASSERT_EQ(ParseArgs({"--volume", "5"}, quiet, error), ParseOutcome::Run);
  EXPECT_EQ(quiet.Warnings, "");
  std::filesystem::create_directories(dir.Path / "dredmole");
  // The usual file now exists, so the next two runs differ only in their arguments.
  std::ofstream((dir.Path / "dredmole" / "dredmole.conf").string()) << "[sound]\nvolume = 70\n";
  Parsed windowed, headless;
  ASSERT_EQ(ParseArgs({}, windowed, error), ParseOutcome::Run);
  ASSERT_EQ(ParseArgs({"--headless", "--script", "s"}, headless, error), ParseOutcome::Run);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(windowed.Options.Volume, 70);
  // 40 is the default. The windowed run took 70 from the very same place.
  EXPECT_EQ(headless.Options.Volume, 40);
}

TEST(SettingsOptions, WriteConfigWritesWhatIsInEffect) {
  TempDir dir;
  const std::string file = (dir.Path / "d.conf").string();
  Parsed p;
  std::string error;
  // The named file is missing here as well, but together with --write-config that gives no
  // warning.
  ASSERT_EQ(ParseArgs({"--config", file.c_str(), "--write-config", "--scale", "3"}, p, error), ParseOutcome::Run);
  EXPECT_EQ(p.Warnings, "");  // a file about to be written need not exist yet
  ASSERT_TRUE(p.Options.WriteConfig);
  EXPECT_EQ(WriteConfig(p.Options, p.Settings), 0);
  Parsed back;
  ASSERT_TRUE(LoadSettings(file, true, back.Options, back.Settings, back.Warnings));
  EXPECT_EQ(back.Warnings, "");
  // The 3 was given only as an argument, so what is written is the merged state and not just what
  // a file had said.
  EXPECT_EQ(back.Options.Scale, 3);
  // A section's note stands apart from its first key's label.
  std::ifstream in(file);
  // The extra parentheses around the first iterator are needed: without them C++ reads this line
  // as the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("stay what they are.\n\n# BLUE up\nblue_up = W\n"), std::string::npos) << text;
}

TEST(SettingsOptions, OnlyTheUsualFolderIsMadeAndFailuresNameTheFileAndWhy) {
  TempDir dir;
  HostOptions named;
  // Two levels are missing, so looking for the outer one afterwards shows that not even part of
  // the path was made.
  const std::filesystem::path missing = dir.Path / "no" / "such";
  named.ConfigPath = (missing / "x.conf").string();
  EXPECT_EQ(WriteConfig(named, HostSettings{}), 4);
  EXPECT_FALSE(std::filesystem::exists(dir.Path / "no"));
  std::string error;
  // WriteConfig returns only a code, so the message is checked one level lower, where it comes
  // back in error.
  EXPECT_FALSE(WriteSettings(named.ConfigPath, "", false, error));
  EXPECT_EQ(error, "cannot write " + named.ConfigPath + " (No such file or directory)");

  setenv("XDG_CONFIG_HOME", dir.Path.c_str(), 1);
  // Default options name no file, so the usual place is used. Its dredmole folder does not exist
  // yet and has to be created on the way.
  EXPECT_EQ(WriteConfig(HostOptions{}, HostSettings{}), 0);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_TRUE(std::filesystem::exists(dir.Path / "dredmole" / "dredmole.conf"));
}

std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// What cannot be a settings file is refused at once in one line, and the defaults are used.
TEST(SettingsOptions, WhatIsNoPlainFileOfSensibleSizeIsRefusedInOneLine) {
  TempDir dir;
  const std::string fifo = (dir.Path / "fifo.conf").string(), big = (dir.Path / "big.conf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(big) << "[sound]\nvolume = 70\n" << std::string(2 << 20, '#');
  const std::string folder = dir.Path.string();
  const std::pair<std::string, std::string> cases[] = {
      {folder, folder + ": a folder, not a settings file"},
      {fifo, fifo + ": not a regular file, not a settings file"},
      {"/dev/zero", "/dev/zero: not a regular file, not a settings file"},
      {big, big + ": larger than any settings file (1 MiB)"},
  };
  for (const auto& [path, why] : cases) {
    Parsed p;
    std::string error;
    ASSERT_EQ(ParseArgs({"--config", path.c_str()}, p, error), ParseOutcome::Run) << path;
    EXPECT_EQ(p.Warnings, "dredmole: cannot read the settings file " + why + "; using the defaults\n");
    EXPECT_EQ(p.Options.Volume, 40);
  }
}

TEST(SettingsFile, AFileOfBadLinesListsTheFirstOnesAndCountsTheRest) {
  std::string text = "[keys]\nblue_up = Up\n";
  for (int i = 0; i < 100000; ++i) text += "not a setting\n";
  const Parsed p = Parse(text);
  EXPECT_EQ(Lines(p.Warnings), 21u) << p.Warnings.substr(0, 2000);
  // The first in line order, though the shared key is found only at the end.
  EXPECT_EQ(p.Warnings.rfind("my.conf:2: Up is green_up already; blue_up stays W\nmy.conf:3: not a", 0), 0u);
  EXPECT_NE(p.Warnings.find("my.conf:21: not a"), std::string::npos);
  EXPECT_EQ(p.Warnings.find("my.conf:22:"), std::string::npos);
  EXPECT_NE(p.Warnings.find("\nmy.conf: 99981 more warnings not listed\n"), std::string::npos);
}

// A settings file kept elsewhere behind a link is written there, and stays private if it was.
TEST(SettingsOptions, WriteConfigWritesThroughALinkAndKeepsTheMode) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.Path / "dotfiles");
  const fs::path target = dir.Path / "dotfiles" / "dredmole.conf", link = dir.Path / "d.conf";
  std::ofstream(target) << "[sound]\nvolume = 70\n";
  ::chmod(target.c_str(), 0600);
  fs::create_symlink("dotfiles/dredmole.conf", link);
  Parsed p;
  std::string error;
  ASSERT_EQ(ParseArgs({"--config", link.c_str(), "--write-config", "--scale", "3"}, p, error), ParseOutcome::Run);
  EXPECT_EQ(WriteConfig(p.Options, p.Settings), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(FileText(target).find("scale = 3\n"), std::string::npos);
  EXPECT_NE(FileText(target).find("volume = 70\n"), std::string::npos);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path / "dotfiles"), fs::directory_iterator()), 1);
}

// A write that cannot be finished (the file size limit, a full disk) leaves the old file whole.
TEST(SettingsOptions, AWriteCutShortLeavesTheOldFileAsItWas) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path file = dir.Path / "d.conf";
  const std::string old = "[sound]\nvolume = 70\n";
  std::ofstream(file) << old;
  const std::string text = SettingsText(HostOptions{}, HostSettings{});
  ASSERT_GT(text.size(), 1000u);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = WriteSettings(file.string(), text, false, error);
    ::_exit(written ? 0 : error == "cannot write " + file.string() + " (File too large)" ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(FileText(file), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path), fs::directory_iterator()), 1);
}

// Without HOME the home is the passwd entry's, never a literal "~".
TEST(SettingsOptions, WithoutHomeTheUsualFileIsInThePasswdEntrysHome) {
  const char* was = std::getenv("HOME");
  const std::string saved = was ? was : "";
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(UsualSettingsPath(), std::string(entry->pw_dir) + "/.config/dredmole/dredmole.conf");
  if (was) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
