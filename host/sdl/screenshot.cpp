/*
 * Writes the shown picture to a PNG named after the local time, and reports any failure through
 * the empty return value and the error text.
 */
#include "host/sdl/screenshot.h"

#include <ctime>
#include <filesystem>

#include "host/settings/settings_file.h"
#include "host/png.h"

namespace {

std::string DateTimeName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char name[64] = "dredmole";
  if (localtime_r(&now, &local)) std::strftime(name, sizeof name, "dredmole-%Y-%m-%d-%H%M%S", &local);
  return name;
}

}  // namespace

std::string SaveScreenshot(const Picture& shown, const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dir = ExpandHome(folder);
  std::error_code ec;
  // A failure here is not checked: it surfaces when the file cannot be written.
  fs::create_directories(dir, ec);
  // Two in one second get a number of their own.
  const std::string base = (dir / DateTimeName()).string();
  std::string path = base + ".png";
  for (int n = 2; fs::exists(path, ec) && n < 100; ++n) path = base + "-" + std::to_string(n) + ".png";
  // An empty picture fails too; rows lie MaxWidth pixels apart, whatever the shown width.
  if (shown.Width > 0 && WritePng(path, shown.Width, shown.Height, Picture::MaxWidth, shown.Pixels)) return path;
  error = "cannot write a screenshot in " + dir.string();
  return "";
}
