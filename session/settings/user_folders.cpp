/*
 * Asks one source after another for a folder; an empty string means that source has no answer and
 * the next is tried. PicturesFolder runs the whole chain, and the user-dirs text it may reach is
 * parsed apart from reading the file, with the home folder passed in.
 */
#include "session/settings/user_folders.h"

#include <cstdlib>
#include <string_view>

#include "session/os/file_bytes.h"
#include "session/os/os.h"

namespace {

// Null for an unset variable and a relative path both come out empty, so callers need only one
// test.
std::string Absolute(const char* path) { return path && path[0] == '/' ? path : ""; }

std::string ConfigFolder() {
  const std::string config = Absolute(std::getenv("XDG_CONFIG_HOME"));
  if (!config.empty()) return config;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

std::string PicturesInUserDirs(const std::string& home) {
  constexpr FileKind UserDirs{"user-dirs file", "user-dirs file", uint64_t(1) << 16};
  const std::string config = ConfigFolder();
  std::string text, error;
  // The read error is dropped: a file that cannot be read counts as one that names no folder.
  if (config.empty() || !ReadFileBytes(config + "/user-dirs.dirs", UserDirs, text, error)) return "";
  return PicturesInUserDirsText(text, home);
}

}  // namespace

std::string PicturesFolder() {
  if (const std::string known = KnownPicturesFolder(); !known.empty()) return known;
  const std::string given = Absolute(std::getenv("XDG_PICTURES_DIR"));
  if (!given.empty()) return given;
  const std::string home = HomeFolder();
  const std::string listed = PicturesInUserDirs(home);
  if (!listed.empty()) return listed;
  return home.empty() ? "" : home + "/Pictures";
}

std::string ExpandHome(const std::string& path) {
  // A "~name" path is left as it stands; with home /home/u, "~/x" becomes /home/u/x.
  if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + path.substr(1);
}

std::string PicturesInUserDirsText(std::string_view text, const std::string& home) {
  std::string found;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // With no newline left, end + 1 would wrap to 0 and the last line would be read for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    constexpr std::string_view Key = "XDG_PICTURES_DIR=\"";
    if (line.substr(0, Key.size()) != Key) continue;
    line.remove_prefix(Key.size());
    const size_t quote = line.find('"');
    if (quote == std::string_view::npos) continue;
    line = line.substr(0, quote);
    // The last line that says wins, as in the shell that reads this file.
    if (line.substr(0, 5) == "$HOME" && (line.size() == 5 || line[5] == '/'))
      found = home.empty() ? "" : home + std::string(line.substr(5));
    else if (!line.empty() && line[0] == '/')
      found = std::string(line);
  }
  // A relative value leaves an earlier find in place, but a $HOME line with no home known clears
  // it.
  return found;
}
