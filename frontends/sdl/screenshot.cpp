/*
 * Saves a picture as a PNG named after the local time. SaveScreenshot takes the folder setting as
 * written, resolves it through ScreenshotFolder, creates the folder and picks an unused name
 * before writing.
 */
#include "frontends/sdl/screenshot.h"

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "session/os/file_replace.h"
#include "session/output/png.h"
#include "session/settings/user_folders.h"

namespace {

std::string DateTimeName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Stays the name if the local time cannot be had.
  char name[64] = "dredmole";
  if (localtime_r(&now, &local)) std::strftime(name, sizeof name, "dredmole-%Y-%m-%d-%H%M%S", &local);
  return name;
}

}  // namespace

std::string ScreenshotFolder(const std::string& setting) {
  if (!setting.empty()) return ExpandHome(setting);
  const std::string pictures = PicturesFolder();
  return pictures.empty() ? "" : pictures + "/dredmole";
}

std::string SaveScreenshot(const Picture& shown, const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dir = ScreenshotFolder(folder);
  if (dir.empty()) {
    error = "cannot write a screenshot: no home folder known (set screenshots in the settings file)";
    return "";
  }
  std::error_code ec;
  // create_directories also returns false when the folder already exists, so only an error code
  // counts as failure.
  if (!fs::create_directories(dir, ec) && ec) {
    error = "cannot write a screenshot in " + dir.string() + " (" + ec.message() + ")";
    return "";
  }
  // Two in one second get a number of their own.
  const std::string base = (dir / DateTimeName()).string();
  std::string path = base + ".png";
  // The second picture of a second ends in "-2.png", the third in "-3.png".
  for (int n = 2; fs::exists(path, ec) && n < 100; ++n) path = base + "-" + std::to_string(n) + ".png";
  // Cleared so that the reason reported below is not left over from an earlier call.
  errno = 0;
  if (shown.Width > 0 && WritePng(path, shown.Width, shown.Height, Picture::MaxWidth, shown.Pixels)) return path;
  error = "cannot write the screenshot " + path + " (" + SystemReason(errno) + ")";
  fs::remove(path, ec);  // what a failed write left of it
  return "";
}
