#pragma once
#include <string>

#include "platform/render.h"

// The folder screenshots go to for the settings' value: empty is dredmole in
// the pictures folder, "~/" the home folder; empty when no home is known.
std::string ScreenshotFolder(const std::string& setting);
// Writes the picture the window shows (the adapter's own resolution, as a snapshot's
// PNG) to FOLDER/dredmole-YYYY-MM-DD-HHMMSS.png, creating the folder. Returns
// the file written, or empty with `error` naming it and the system's reason.
std::string SaveScreenshot(const Picture& shown, const std::string& folder, std::string& error);
