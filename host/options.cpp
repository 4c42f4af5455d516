/*
 * Turns the command line into a HostOptions. ParseOptions walks the words from left to right,
 * looks each name up in one table to learn whether it takes a value, and hands it to a setter for
 * flags or for values; the small parsers underneath check ranges and split compound values such as
 * CODE@SERVER:PORT. Combinations that contradict each other are checked only after the last word,
 * so the order of the options does not matter there. The first error ends parsing with a message,
 * and by then the output may be partly filled in.
 */
#include "host/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

struct AdapterName {
  const char* Name;
  AdapterCode Code;
};
// Searched from the top in both directions, name to code and code to name. A second name for the
// same code would be accepted as input, but only the first would be given back.
constexpr AdapterName AdapterNames[] = {
    {"cga", AdapterCode::Cga},         {"mcga", AdapterCode::Mcga},         {"ega", AdapterCode::Ega},
    {"ega64", AdapterCode::Ega64},     {"ega-mono", AdapterCode::EgaMono},  {"hercules", AdapterCode::Hercules},
    {"att", AdapterCode::Att400},      {"vga", AdapterCode::Vga},           {"3270", AdapterCode::Pc3270},
    {"none", AdapterCode::None},
};

// "blue" or "green", then optionally ":easy", ":normal" or ":hard".
bool ParseComputer(std::string_view v, HostOptions& out) {
  // For "green:hard" the colon is at 5, so who is "green", player is 2 and the level becomes 3.
  // With no colon, substr takes the whole text and the level stays Normal.
  const size_t colon = v.find(':');
  const std::string_view who = v.substr(0, colon);
  const int player = who == "blue" ? 1 : who == "green" ? 2 : 0;
  if (player == 0) return false;
  ComputerLevel level = ComputerLevel::Normal;
  if (colon != std::string_view::npos) {
    const std::string_view name = v.substr(colon + 1);
    // None now stands for "no match yet". The loop starts at 1 because the name at index 0 is
    // empty; so "blue:" finds no match and is refused.
    level = ComputerLevel::None;
    for (int i = 1; i <= 3; ++i)
      if (name == ComputerLevelName(ComputerLevel(i))) level = ComputerLevel(i);
    if (level == ComputerLevel::None) return false;
  }
  // Slot 1 is blue and slot 2 is green. Repeating the option for the same tank replaces its level.
  out.Computer[player] = level;
  return true;
}

// The whole text must be decimal digits: from_chars takes no leading space or plus sign, and no
// minus for an unsigned type, and the end check refuses a tail such as the k in "64k". A number
// too big for 64 bits fails through ec. After false, out may hold a value above max, so callers
// must not use it.
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Folds A to Z by hand, so the result does not depend on the locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// 0 parses as a number but is refused here. The port is written only on success, and the limit of
// 65535 means the narrowing below loses nothing.
bool ParsePort(std::string_view text, uint16_t& port, std::string& error) {
  uint64_t n = 0;
  if (!ParseUnsigned(text, 65535, n) || n == 0) {
    error = "a port is a number from 1 to 65535";
    return false;
  }
  port = uint16_t(n);
  return true;
}

bool ParseJoin(std::string_view text, HostOptions& out, std::string& error) {
  // The last colon divides address and port: "box:5000" gives "box" and 5000. Without a colon the
  // whole text is the address and Port keeps its earlier value. A colon with nothing after it is
  // an error, not a request for the default port.
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos && !ParsePort(text.substr(colon + 1), out.Port, error)) return false;
  out.JoinAddress = std::string(text.substr(0, colon));
  if (out.JoinAddress.empty()) error = "--join needs an address";
  return !out.JoinAddress.empty();
}

// "[CODE]@SERVER[:PORT]": a room on a meeting server.
bool ParseMeet(std::string_view text, bool wantCode, HostOptions& out, std::string& error) {
  // With "CODE@box:5000" the code is "CODE", the server "box" and MeetPort 5000. Without an '@'
  // the server stays empty, which the check below refuses.
  const size_t at = text.find('@');
  const std::string_view code = text.substr(0, at == std::string_view::npos ? 0 : at);
  std::string_view server = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  const size_t colon = server.rfind(':');
  if (colon != std::string_view::npos) {
    if (!ParsePort(server.substr(colon + 1), out.MeetPort, error)) return false;
    server = server.substr(0, colon);
  }
  // A joiner or watcher has to name the room, while a host must not, because its code is shown
  // once the room is open.
  if (server.empty() || (wantCode && code.empty()) || (!wantCode && !code.empty())) {
    error = wantCode ? "a room is CODE@SERVER[:PORT], such as K7RM3QX@example.org" : "a meeting server is @SERVER[:PORT]";
    return false;
  }
  out.MeetServer = std::string(server);
  out.MeetCode = std::string(code);
  return true;
}

// Options that take a file or directory name.
struct PathOption {
  const char* Name;
  // A pointer to member lets a table row say which string to fill, so a new path option needs a
  // row here and one in OptionNames, but no branch in TakeValue.
  std::string HostOptions::*Field;
};
constexpr PathOption PathOptions[] = {
    {"--script", &HostOptions::ScriptPath}, {"--out", &HostOptions::OutDir},
    {"--wav", &HostOptions::WavPath},       {"--config", &HostOptions::ConfigPath},
    {"--record", &HostOptions::RecordPath}, {"--replay", &HostOptions::ReplayPath},
    {"--replay-info", &HostOptions::ReplayInfoPath},
};

// Null means the name is no path option, which sends TakeValue on to its other branches. Otherwise
// the pointer refers into out and is good only as long as out is.
std::string* PathOf(HostOptions& out, std::string_view name) {
  for (const PathOption& o : PathOptions)
    if (name == o.Name) return &(out.*o.Field);
  return nullptr;
}

// Every option, and whether it takes a value (or may: a port after --host).
struct OptionName {
  std::string_view Name;
  bool TakesValue;
  // Read only for options whose TakesValue is set.
  bool ValueOptional = false;
};
// An option marked here as taking a value needs a path row or its own branch in TakeValue; without
// either it would be read as --volume, the final else there.
constexpr OptionName OptionNames[] = {
    {"--headless", false}, {"--fullscreen", false}, {"--no-aspect", false}, {"--mute", false},
    {"--help", false},     {"--version", false},    {"--script", true},     {"--out", true},
    {"--wav", true},       {"--adapter", true},     {"--memory", true},     {"--clock", true},
    {"--scale", true},     {"--volume", true},      {"--join", true},       {"--host", true, true},     {"--watch", true},       {"--server", true, true},
    {"--computer", true},  {"--record", true},      {"--replay", true},     {"--replay-info", true},  {"--config", true},      {"--write-config", false},
};

const OptionName* FindOption(std::string_view name) {
  for (const OptionName& o : OptionNames)
    if (o.Name == name) return &o;
  return nullptr;
}

// --help and --version are flags too but do not get here, because ParseOptions returns on them
// first.
void TakeFlag(std::string_view name, HostOptions& out) {
  if (name == "--headless") out.Headless = true;
  if (name == "--fullscreen") out.Fullscreen = true;
  if (name == "--no-aspect") out.Aspect = false;
  if (name == "--mute") out.Mute = true;
  if (name == "--write-config") out.WriteConfig = true;
}

// One option that takes a value; false with the error set when the value is refused.
bool TakeValue(std::string_view name, std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  // An empty path, as in "--out=", is refused. The checks at the end of ParseOptions take an empty
  // script, replay or record path to mean that the option was not given.
  if (std::string* path = PathOf(out, name)) {
    if (v.empty()) {
      error = std::string(name) + " needs a value";
      return false;
    }
    *path = std::string(v);
  } else if (name == "--adapter") {
    out.MachineGiven = true;
    if (AdapterFromName(v, out.Adapter)) return true;
    error = "unknown adapter '" + std::string(v) + "'";
    return false;
  } else if (name == "--memory") {
    out.MachineGiven = true;
    if (!ParseUnsigned(v, 589824, n)) {
      error = "--memory takes a number of bytes from 0 to 589824";
      return false;
    }
    out.FreeMemory = uint32_t(n);
  } else if (name == "--clock") {
    if (!ParseDateTime(v, out.Clock)) {
      error = "--clock takes \"YYYY-MM-DD HH:MM:SS.hh\" (1980 to 2107)";
      return false;
    }
    out.ClockGiven = out.MachineGiven = true;
  } else if (name == "--computer") {
    if (!ParseComputer(v, out)) {
      error = "--computer takes blue or green, then optionally :easy, :normal or :hard";
      return false;
    }
  } else if (name == "--host") {
    // A leading '@' selects a meeting server, an empty value keeps the default port, and anything
    // else must be a port number.
    out.NetHost = true;
    if (!v.empty() && v[0] == '@') return ParseMeet(v, false, out, error);
    return v.empty() || ParsePort(v, out.Port, error);
  } else if (name == "--join") {
    // The comma expression copies the server into JoinAddress and yields true. The copy matters: a
    // non-empty JoinAddress is how the checks in ParseOptions recognise a joining machine.
    if (v.find('@') != std::string_view::npos) return ParseMeet(v, true, out, error) && (out.JoinAddress = out.MeetServer, true);
    return ParseJoin(v, out, error);
  } else if (name == "--watch") {
    // JoinAddress is not set here, so a watcher does not count as joining in the checks at the
    // end.
    out.Watch = true;
    return ParseMeet(v, true, out, error);
  } else if (name == "--server") {
    out.Serve = true;
    return v.empty() || ParsePort(v, out.MeetPort, error);
  } else if (name == "--scale") {
    if (!ParseUnsigned(v, 16, n) || n == 0) {
      error = "--scale takes a whole number from 1 to 16";
      return false;
    }
    out.Scale = int(n);
  } else {
    if (!ParseUnsigned(v, 100, n)) {
      error = "--volume takes a percentage from 0 to 100";
      return false;
    }
    out.Volume = int(n);
  }
  return true;
}

}  // namespace

const char* ComputerLevelName(ComputerLevel level) {
  // The mask keeps the index inside the four names: a level of 4 would give the empty name instead
  // of reading past the end.
  constexpr const char* Names[] = {"", "easy", "normal", "hard"};
  return Names[int(level) & 3];
}

bool AdapterFromName(std::string_view name, AdapterCode& out) {
  // The comma operator stores the code and then returns true; without a match out is left alone.
  for (const AdapterName& a : AdapterNames)
    if (SameIgnoringCase(name, a.Name)) return out = a.Code, true;
  return false;
}

const char* AdapterNameOf(AdapterCode code) {
  for (const AdapterName& a : AdapterNames)
    if (code == a.Code) return a.Name;
  return nullptr;
}

// Defaults and limits are typed out by hand: 573440 and 40 repeat HostOptions, while 589824, 16
// and 100 repeat the limits in TakeValue. A change there needs one here.
const char* UsageText() {
  return "usage: dredmole [options]   (--name VALUE or --name=VALUE)\n"
         "  --headless --script FILE [--out DIR]  run without a window, driven by a script\n"
         "  --headless --replay FILE [--script FILE] [--out DIR]  replay a recorded session without a window\n"
         "  --script FILE        play a script of key presses and snapshots (also with the window)\n"
         "  --out DIR            where snapshots go (default: the current directory)\n"
         "  --wav FILE           headless: record the speaker as a 16-bit mono WAV\n"
         "  --record FILE        write the session to a replay file as it happens\n"
         "  --replay FILE        play a replay file back (window: Space pauses, + and - change the speed,\n"
         "                       Esc ends it; headless: as fast as it goes, --script for snapshots only)\n"
         "  --replay-info FILE   print a replay file's settings, length and match results\n"
         "  --adapter NAME       cga|mcga|ega|ega64|ega-mono|hercules|att|vga|3270|none, in any case (default vga)\n"
         "  --memory BYTES       free conventional memory (default 573440, at most 589824)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS.hh\"  date and time at start\n"
         "  --fullscreen         start fullscreen (F11 toggles, and Alt+Enter outside a match)\n"
         "  --scale N            window N times the picture (720 x 540 on VGA at 4:3), 1-16; default: the largest that fits\n"
         "  --no-aspect          show square pixels instead of a 4:3 picture\n"
         "  --computer WHO[:LEVEL]  the computer drives a tank: WHO blue|green, LEVEL\n"
         "                       easy|normal|hard (default normal); once for each tank\n"
         "  --mute               no sound\n"
         "  --volume PERCENT     speaker volume 0-100 (default 40)\n"
         "  --config FILE        read this settings file instead of the usual one\n"
         "  --write-config       write the settings in effect, with comments, to the settings file\n"
         "  --host [PORT]        play against another machine: wait for it (default port 27960, UDP)\n"
         "  --join ADDRESS[:PORT]  play against the machine waiting at ADDRESS\n"
         "  --host @SERVER[:PORT]  open a room on a meeting server and show its code (default port 27970)\n"
         "  --join CODE@SERVER[:PORT]  play in the room CODE on a meeting server\n"
         "  --watch CODE@SERVER[:PORT]  follow the room's session from its start, sending no keys\n"
         "  --server [PORT]      be a meeting server (UDP and TCP WebSocket, default port 27970); no window\n"
         "  -h, --help, --version\n";
}

DateTime DefaultHeadlessClock() { return DateTime{1992, 3, 14, 12, 0, 0, 0}; }

ParseOutcome ParseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "--name=value" is "--name value"; only the first '=' divides them.
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    // For "--scale=2" equals is 7 and name is "--scale"; without an '=' the whole word is the
    // name. A word without dashes is looked up as well and ends as an unknown option.
    const std::string_view name = arg == "-h" ? "--help" : arg.substr(0, equals);
    const OptionName* option = FindOption(name);
    if (!option) {
      error = "unknown option '" + std::string(name) + "'";
      return ParseOutcome::Error;
    }
    if (!option->TakesValue) {
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return ParseOutcome::Error;
      }
      // Returns at once, so the words after it are not looked at and the combination checks are
      // skipped.
      if (name == "--help") return ParseOutcome::ShowHelp;
      if (name == "--version") return ParseOutcome::ShowVersion;
      TakeFlag(name, out);
    } else {
      std::string_view v;
      if (equals != std::string_view::npos) {
        // May be empty, as in "--host=", which then means the default port.
        v = arg.substr(equals + 1);
      } else if (option->ValueOptional) {
        // Only a word that is not an option can be the value.
        if (i + 1 < argc && argv[i + 1][0] != '-') v = argv[++i];
      } else if (i + 1 < argc) {
        // A required value takes the next word even if that starts with a dash, unlike the
        // optional value above.
        v = argv[++i];
      } else {
        error = std::string(name) + " needs a value";
        return ParseOutcome::Error;
      }
      if (!TakeValue(name, v, out, error)) return ParseOutcome::Error;
    }
  }
  // Checked first, so --watch together with --host gets this message rather than a later one.
  if (out.Watch && (out.NetHost || !out.JoinAddress.empty() || !out.ReplayPath.empty() ||
                    out.Computer[1] != ComputerLevel::None || out.Computer[2] != ComputerLevel::None)) {
    error = "--watch cannot be used with --host, --join, --replay or --computer";
    return ParseOutcome::Error;
  }
  if (out.NetHost && !out.JoinAddress.empty()) {
    error = "--host and --join cannot be used together";
    return ParseOutcome::Error;
  }
  // A computer player's keys would reach only this machine's PC and part the two.
  if ((out.NetHost || !out.JoinAddress.empty()) &&
      (out.Computer[1] != ComputerLevel::None || out.Computer[2] != ComputerLevel::None)) {
    error = "--computer cannot be used with --host or --join";
    return ParseOutcome::Error;
  }
  if (out.Headless && out.ScriptPath.empty() && out.ReplayPath.empty()) {
    error = "--headless needs --script FILE or --replay FILE";
    return ParseOutcome::Error;
  }
  // One flag covers --adapter, --memory and --clock, so giving any of them is enough to be
  // refused.
  if (!out.ReplayPath.empty() && out.MachineGiven) {
    error = "--replay takes the adapter, memory and clock from its file";
    return ParseOutcome::Error;
  }
  if (!out.ReplayPath.empty() && !out.RecordPath.empty()) {
    error = "--record and --replay cannot go together";
    return ParseOutcome::Error;
  }
  // A replay's keys all come from its file.
  if (!out.ReplayPath.empty() && (out.NetHost || !out.JoinAddress.empty() || out.Computer[1] != ComputerLevel::None ||
                                  out.Computer[2] != ComputerLevel::None)) {
    error = "--replay cannot be used with --computer, --host or --join";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}
