// Where F12 writes: the XDG pictures folder, the passwd entry's home when HOME
// is unset, and never a folder literally named "~".
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "frontends/sdl/screenshot.h"

namespace {

namespace fs = std::filesystem;

// The environment a case runs in, put back afterwards.
struct Environment {
  // Set() takes an index into this list: 0 for HOME, 1 for the pictures variable, 2 for the
  // configuration folder.
  const char* Names[3] = {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"};
  std::string Saved[3];
  // Tells an unset variable from one set to nothing, since both leave Saved empty and they must be
  // put back differently.
  bool Had[3] = {};
  Environment() {
    for (int i = 0; i < 3; ++i)
      if (const char* v = std::getenv(Names[i])) Had[i] = true, Saved[i] = v;
  }
  ~Environment() {
    for (int i = 0; i < 3; ++i) Had[i] ? setenv(Names[i], Saved[i].c_str(), 1) : unsetenv(Names[i]);
  }
  // A null value unsets the variable, which is not the same as setting it to an empty string.
  void Set(int i, const char* value) { value ? setenv(Names[i], value, 1) : unsetenv(Names[i]); }
};

struct Folder {
  // The process id keeps test programs running at once apart. Two of these alive in one process
  // would share the path, and the first to end would delete it for both.
  fs::path Path = fs::temp_directory_path() / ("dredmole-shotdir-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(Path); }
  ~Folder() { fs::remove_all(Path); }
};

std::string PasswdHome() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry ? entry->pw_dir : "";
}

TEST(ScreenshotFolder, FollowsTheXdgRulesAndNeverALiteralTilde) {
  Folder dir;
  // The home folder is only a name here and is not created, as the cases compare paths as text.
  // The config folder stays empty, so cases that use it find no user-dirs.dirs.
  const std::string home = (dir.Path / "home").string(), config = (dir.Path / "config").string();
  fs::create_directories(config);
  const std::string other = (dir.Path / "other").string();
  fs::create_directories(other);
  // $HOME goes into the file as written, so the lookup has to expand it: with HOME at <dir>/home
  // the answer is <dir>/home/Bilder/dredmole. The stream is a temporary, closed at the end of the
  // statement, so the file is complete before a case reads it.
  std::ofstream(other + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                            << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const std::string third = (dir.Path / "third").string();
  fs::create_directories(third);
  std::ofstream(third + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/pictures\"\n";
  struct Case {
    const char* What;
    const char* Home;
    const char* Pictures;
    std::string Config;
    std::string Setting;
    std::string Want;
  };
  // A folder found through the variables or the file gets /dredmole added, but a setting is taken
  // as it stands: "~/shots" gives <passwd home>/shots.
  const Case cases[] = {
      {"home", home.c_str(), nullptr, config, "", home + "/Pictures/dredmole"},
      {"pictures variable", home.c_str(), "/media/pics", config, "", "/media/pics/dredmole"},
      {"user-dirs file", home.c_str(), nullptr, other, "", home + "/Bilder/dredmole"},
      {"user-dirs file, absolute", home.c_str(), nullptr, third, "", "/srv/pictures/dredmole"},
      {"relative variable ignored", home.c_str(), "pics", config, "", home + "/Pictures/dredmole"},
      {"no HOME: the passwd entry", nullptr, nullptr, config, "", PasswdHome() + "/Pictures/dredmole"},
      {"no HOME, ~ in the setting", nullptr, nullptr, config, "~/shots", PasswdHome() + "/shots"},
      {"relative HOME ignored", "~", nullptr, config, "~", PasswdHome()},
      {"a folder of its own", home.c_str(), nullptr, config, "/tmp/x", "/tmp/x"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so its destructor restores the variables before the next case sets
    // its own.
    Environment env;
    env.Set(0, c.Home);
    env.Set(1, c.Pictures);
    env.Set(2, c.Config.c_str());
    EXPECT_EQ(ScreenshotFolder(c.Setting), c.Want) << c.What;
  }
}

TEST(ScreenshotFolder, WithoutHomeTheScreenshotGoesToThePicturesFolderAndSaysWhere) {
  Folder dir;
  Environment env;
  env.Set(0, nullptr);
  env.Set(1, dir.Path.c_str());
  auto picture = std::make_unique<Picture>();
  picture->Width = 8;
  picture->Height = 4;
  std::string error;
  const std::string path = SaveScreenshot(*picture, "", error);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the file name open.
  EXPECT_EQ(path.rfind((dir.Path / "dredmole" / "dredmole-").string(), 0), 0u) << path << error;
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists("~"));
}

TEST(ScreenshotFolder, AFailedWriteNamesTheSystemsReason) {
  Environment env;
  auto picture = std::make_unique<Picture>();
  picture->Width = 8;
  picture->Height = 4;
  std::string error;
  // /proc takes no new folders, even from root, so the write fails whatever rights the test runs
  // with.
  EXPECT_EQ(SaveScreenshot(*picture, "/proc/dredmole-cannot", error), "");
  EXPECT_EQ(error, "cannot write a screenshot in /proc/dredmole-cannot (No such file or directory)");
}

}  // namespace
