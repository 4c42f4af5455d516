#pragma once
#include <string>
#include <string_view>

#include "session/os/os.h"

// Where the user's own folders are, by the XDG rules, never a literal "~".

// The home folder is HomeFolder() (session/os/os.h): $HOME when it is an absolute
// path, else the home folder of the user's passwd entry; empty when neither says.
// The pictures folder: the system's own where it names one (Windows), else $XDG_PICTURES_DIR, else the one the user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, as xdg-user-dirs writes it) names, else
// HOME/Pictures; empty when no home is known.
std::string PicturesFolder();
// A leading "~" or "~/" as the home folder; empty when it has one and no home is known.
std::string ExpandHome(const std::string& path);
// The pictures folder a user-dirs file names: XDG_PICTURES_DIR="$HOME/..." or
// ="/...", the last such line; empty when it names none (or $HOME with no home).
std::string PicturesInUserDirsText(std::string_view text, const std::string& home);
