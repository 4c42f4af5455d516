#include "host/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

struct AdapterName {
  const char* Name;
  AdapterCode Code;
};
constexpr AdapterName AdapterNames[] = {
    {"cga", AdapterCode::Cga},         {"mcga", AdapterCode::Mcga},         {"ega", AdapterCode::Ega},
    {"ega64", AdapterCode::Ega64},     {"ega-mono", AdapterCode::EgaMono},  {"hercules", AdapterCode::Hercules},
    {"att", AdapterCode::Att400},      {"vga", AdapterCode::Vga},           {"3270", AdapterCode::Pc3270},
    {"none", AdapterCode::None},
};

// Options that take a file or directory name.
struct PathOption {
  const char* Name;
  std::string HostOptions::*Field;
};
constexpr PathOption PathOptions[] = {
    {"--script", &HostOptions::ScriptPath}, {"--out", &HostOptions::OutDir},
    {"--wav", &HostOptions::WavPath},       {"--record", &HostOptions::RecordPath},
    {"--replay", &HostOptions::ReplayPath}, {"--replay-info", &HostOptions::ReplayInfoPath},
};

std::string* PathOf(HostOptions& out, std::string_view arg) {
  for (const PathOption& o : PathOptions)
    if (arg == o.Name) return &(out.*o.Field);
  return nullptr;
}

bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

}  // namespace

const char* UsageText() {
  return "usage: dredmole [options]\n"
         "  --headless --script FILE [--out DIR]  run without a window, driven by a script\n"
         "  --headless --replay FILE [--script FILE] [--out DIR]  replay a recorded session without a window\n"
         "  --script FILE        play a script of key presses and snapshots (also with the window)\n"
         "  --out DIR            where snapshots go (default: the current directory)\n"
         "  --wav FILE           headless: record the speaker as a 16-bit mono WAV\n"
         "  --record FILE        write the session to a replay file as it happens\n"
         "  --replay FILE        play a replay file back (window: Space pauses, + and - change the speed,\n"
         "                       Esc ends it; headless: as fast as it goes, --script for snapshots only)\n"
         "  --replay-info FILE   print a replay file's settings, length and match results\n"
         "  --adapter NAME       cga|mcga|ega|ega64|ega-mono|hercules|att|vga|3270|none (default vga)\n"
         "  --memory BYTES       free conventional memory (default 573440, at most 589824)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS.hh\"  date and time at start\n"
         "  --fullscreen         start in fullscreen (Alt+Enter or F11 toggles)\n"
         "  --scale N            window size as a multiple of the picture\n"
         "  --no-aspect          show square pixels instead of a 4:3 picture\n"
         "  --mute               no sound\n"
         "  --volume PERCENT     speaker volume 0-100 (default 40)\n"
         "  --help, --version\n";
}

const char* AdapterNameOf(AdapterCode code) {
  for (const AdapterName& a : AdapterNames)
    if (a.Code == code) return a.Name;
  return nullptr;
}

DateTime DefaultHeadlessClock() { return DateTime{1992, 3, 14, 12, 0, 0, 0}; }

ParseOutcome ParseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  bool machineGiven = false;  // --adapter, --memory or --clock
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    uint64_t n = 0;
    if (arg == "--help") return ParseOutcome::ShowHelp;
    if (arg == "--version") return ParseOutcome::ShowVersion;
    if (arg == "--headless") {
      out.Headless = true;
    } else if (arg == "--fullscreen") {
      out.Fullscreen = true;
    } else if (arg == "--no-aspect") {
      out.Aspect = false;
    } else if (arg == "--mute") {
      out.Mute = true;
    } else if (std::string* path = PathOf(out, arg)) {
      if (!value(v)) return ParseOutcome::Error;
      if (v.empty()) {
        error = std::string(arg) + " needs a value";
        return ParseOutcome::Error;
      }
      *path = std::string(v);
    } else if (arg == "--adapter") {
      if (!value(v)) return ParseOutcome::Error;
      machineGiven = true;
      bool found = false;
      for (const AdapterName& a : AdapterNames)
        if (v == a.Name) {
          out.Adapter = a.Code;
          found = true;
        }
      if (!found) {
        error = "unknown adapter '" + std::string(v) + "'";
        return ParseOutcome::Error;
      }
    } else if (arg == "--memory") {
      if (!value(v)) return ParseOutcome::Error;
      machineGiven = true;
      if (!ParseUnsigned(v, 589824, n)) {
        error = "--memory takes a number of bytes from 0 to 589824";
        return ParseOutcome::Error;
      }
      out.FreeMemory = uint32_t(n);
    } else if (arg == "--clock") {
      if (!value(v)) return ParseOutcome::Error;
      if (!ParseDateTime(v, out.Clock)) {
        error = "--clock takes \"YYYY-MM-DD HH:MM:SS.hh\" (1980 to 2107)";
        return ParseOutcome::Error;
      }
      out.ClockGiven = machineGiven = true;
    } else if (arg == "--scale") {
      if (!value(v)) return ParseOutcome::Error;
      if (!ParseUnsigned(v, 16, n) || n == 0) {
        error = "--scale takes a whole number from 1 to 16";
        return ParseOutcome::Error;
      }
      out.Scale = int(n);
    } else if (arg == "--volume") {
      if (!value(v)) return ParseOutcome::Error;
      if (!ParseUnsigned(v, 100, n)) {
        error = "--volume takes a percentage from 0 to 100";
        return ParseOutcome::Error;
      }
      out.Volume = int(n);
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return ParseOutcome::Error;
    }
  }
  if (out.Headless && out.ScriptPath.empty() && out.ReplayPath.empty()) {
    error = "--headless needs --script FILE or --replay FILE";
    return ParseOutcome::Error;
  }
  if (!out.ReplayPath.empty() && machineGiven) {
    error = "--replay takes the adapter, memory and clock from its file";
    return ParseOutcome::Error;
  }
  if (!out.ReplayPath.empty() && !out.RecordPath.empty()) {
    error = "--record and --replay cannot go together";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}
