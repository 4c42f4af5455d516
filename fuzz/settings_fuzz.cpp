// Any bytes as a settings file: no crash, every value in range, no two actions
// on one key, and what the settings write reads back the same without a warning.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HostOptions options;
  HostSettings settings;
  std::string warnings;
  ParseSettings(text, "f", options, settings, warnings);
  if (options.Machine.FreeMemory > MaxFreeMemory || options.Volume < 0 || options.Volume > 100 || options.Scale < 0 ||
      options.Scale > MaxScale)
    std::abort();
  for (int a = 0; a < TankSeats * TankActions; ++a)
    for (int b = a + 1; b < TankSeats * TankActions; ++b)
      if (settings.Keys[a / TankActions][a % TankActions] == settings.Keys[b / TankActions][b % TankActions])
        std::abort();
  // Every warning is one line naming the file and a line of it.
  for (size_t pos = 0; pos < warnings.size();) {
    const size_t end = warnings.find('\n', pos);
    if (end == std::string::npos || warnings.compare(pos, 2, "f:") != 0) std::abort();
    pos = end + 1;
  }
  const std::string written = SettingsText(options, settings);
  HostOptions backOptions;
  HostSettings backSettings;
  std::string backWarnings;
  ParseSettings(written, "f", backOptions, backSettings, backWarnings);
  if (!backWarnings.empty() || SettingsText(backOptions, backSettings) != written) std::abort();
  return 0;
}
