#pragma once
#include <string>

#include "platform/render.h"

// Writes the picture the window shows (the adapter's own resolution, as a snapshot's
// PNG) to FOLDER/dredmole-YYYY-MM-DD-HHMMSS.png, creating the folder; "~/" is
// the home folder. Returns the file written, or empty with `error` set.
std::string SaveScreenshot(const Picture& shown, const std::string& folder, std::string& error);
