/*
 * Turns the command line into HostOptions, and makes the usage text and the option list from the
 * same table. ParseOptions finds each argument's row, works out whether its value is attached, the
 * next word or absent, and calls the row's Take function, which fills fields or says why not.
 * Checks on combinations wait until every argument is read, so options may come in any order.
 * After an error `out` may already hold the values read before it.
 */
#include "session/options.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "session/player_name.h"

// The length follows CodeLength, but the letters left out are written by hand and must be kept in
// step with the code alphabet.
std::string RoomCodeRule() {
  return "a room code is " + std::to_string(meet::CodeLength) + " letters and digits (no 0, 1, I, L or O)";
}

namespace {

// One table read both ways, by AdapterFromName and AdapterNameOf; its order is also the order
// AdapterList shows.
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

// "blue" or "green", then optionally ":easy", ":normal" or ":hard".
bool ParseComputer(std::string_view v, HostOptions& out) {
  const size_t colon = v.find(':');
  // Without a colon, find gives npos and substr takes the whole text.
  const std::string_view who = v.substr(0, colon);
  if (who != "blue" && who != "green") return false;
  const Seat seat = who == "blue" ? Seat::Blue : Seat::Green;
  ComputerLevel level = ComputerLevel::Normal;
  if (colon != std::string_view::npos) {
    const std::string_view name = v.substr(colon + 1);
    // None marks "no match yet", so "blue:" and "blue:fast" are refused. "green:hard" matches at i
    // = 3 and gives Green level 3.
    level = ComputerLevel::None;
    for (int i = 1; i <= 3; ++i)
      if (name == ComputerLevelName(ComputerLevel(i))) level = ComputerLevel(i);
    if (level == ComputerLevel::None) return false;
  }
  // Just this tank's entry changes, so a second --computer can set the other tank; for the same
  // tank the last one holds.
  out.Computer[int(seat)] = level;
  return true;
}

bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  // from_chars takes no sign or leading space for an unsigned number, and reports overflow in
  // `ec`. Stopping before the end refuses "12x". With a `max` of 65535, "70000" returns false but
  // leaves 70000 in `out`, so callers copy the number only on success.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

// Folds just A to Z, so the result does not depend on the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool ParsePort(std::string_view text, uint16_t& port, std::string& error) {
  uint64_t n = 0;
  // Zero parses as a number but is no port. On failure `port` keeps its old value, usually the
  // default.
  if (!ParseUnsigned(text, 65535, n) || n == 0) {
    error = "a port is a number from 1 to 65535";
    return false;
  }
  port = uint16_t(n);
  return true;
}

bool ParseJoin(std::string_view text, HostOptions& out, std::string& error) {
  // The last colon divides: "box:7000" gives port 7000 and address "box", while "box" leaves the
  // port at its default. "box:" fails as a port, and ":7000" passes the port but then fails for
  // want of an address.
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos && !ParsePort(text.substr(colon + 1), out.Port, error)) return false;
  out.JoinAddress = std::string(text.substr(0, colon));
  if (out.JoinAddress.empty()) error = "--join needs an address";
  return !out.JoinAddress.empty();
}

// "[CODE]@SERVER[:PORT]": a room on a meeting server.
bool ParseMeet(std::string_view text, bool wantCode, HostOptions& out, std::string& error) {
  const size_t at = text.find('@');
  // Without an '@' both the code and the server come out empty, and the check below refuses the
  // text.
  const std::string_view code = text.substr(0, at == std::string_view::npos ? 0 : at);
  std::string_view server = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  const size_t colon = server.rfind(':');
  if (colon != std::string_view::npos) {
    if (!ParsePort(server.substr(colon + 1), out.MeetPort, error)) return false;
    server = server.substr(0, colon);
  }
  // The code must be there exactly when `wantCode` asks for it: "@box" opens a room and "CODE@box"
  // names one, and neither form is taken for the other.
  if (server.empty() || (wantCode && code.empty()) || (!wantCode && !code.empty())) {
    error = wantCode ? "a room is CODE@SERVER[:PORT], such as K7RM3QX@example.org" : "a meeting server is @SERVER[:PORT]";
    return false;
  }
  // A code that cannot be one is told at once, not after asking the server.
  char normal[meet::CodeLength + 1];
  // `normal` serves this check alone; MeetCode below keeps the code as it was typed.
  if (wantCode && !meet::NormalizeCode(code.data(), code.size(), normal)) {
    error = RoomCodeRule() + ", not " + std::string(code);
    return false;
  }
  out.MeetServer = std::string(server);
  out.MeetCode = std::string(code);
  return true;
}

// Each option once: its name, the value it takes (none for a flag; in brackets
// when it may be left out), its lines in the usage, and what it sets.
using TakeFn = bool (*)(std::string_view value, HostOptions& out, std::string& error);
// The shape of Value steers the parsing as well as the help: empty takes no value, a leading '['
// makes it optional, anything else requires one. A null Take marks a row that is only another
// usage line for an option listed elsewhere.
struct OptionSpec {
  std::string_view Name;
  std::string_view Value;  // "" for a flag
  std::string Help;        // the usage's text; a line break indents the next line
  TakeFn Take;
};

// The field is a template argument, so each path option gets a plain function that fits TakeFn
// with no captured state.
template <std::string HostOptions::*Field>
bool TakePath(std::string_view v, HostOptions& out, std::string&) {
  if (v.empty()) return false;  // the caller says what is missing
  out.*Field = std::string(v);
  return true;
}

// Value false is for an option that switches a default off, as --no-aspect does.
template <bool HostOptions::*Field, bool Value>
bool TakeFlag(std::string_view, HostOptions& out, std::string&) {
  out.*Field = Value;
  return true;
}

bool TakeAdapter(std::string_view v, HostOptions& out, std::string& error) {
  // Remembered because --replay takes these settings from its file and is refused beside them.
  out.MachineGiven = true;
  if (AdapterFromName(v, out.Machine.Adapter)) return true;
  error = "unknown adapter '" + std::string(v) + "'";
  return false;
}

bool TakeMemory(std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  out.MachineGiven = true;
  // 0 is accepted here, unlike for a port or a scale.
  if (!ParseUnsigned(v, MaxFreeMemory, n)) {
    error = "--memory takes a number of bytes from 0 to " + std::to_string(MaxFreeMemory);
    return false;
  }
  out.Machine.FreeMemory = uint32_t(n);
  return true;
}

bool TakeClock(std::string_view v, HostOptions& out, std::string& error) {
  if (!ParseDateTime(v, out.Machine.Clock)) {
    error = "--clock takes \"YYYY-MM-DD HH:MM:SS.hh\" (1980 to 2107)";
    return false;
  }
  // ClockGiven tells a chosen clock apart from the other machine settings, which set MachineGiven
  // alone.
  out.ClockGiven = out.MachineGiven = true;
  return true;
}

bool TakeComputer(std::string_view v, HostOptions& out, std::string& error) {
  if (ParseComputer(v, out)) return true;
  error = "--computer takes blue or green, then optionally :easy, :normal or :hard";
  return false;
}

bool TakeHost(std::string_view v, HostOptions& out, std::string& error) {
  out.NetHost = true;
  if (!v.empty() && v[0] == '@') return ParseMeet(v, false, out, error);
  // An empty value is a plain --host and keeps the default port.
  return v.empty() || ParsePort(v, out.Port, error);
}

bool TakeJoin(std::string_view v, HostOptions& out, std::string& error) {
  out.JoinLan = v == LanJoinWord;
  if (out.JoinLan) {
    // The word itself is stored as the address, so the later checks, which take a non-empty
    // JoinAddress to mean --join, cover this form too.
    out.JoinAddress = std::string(v);
    return true;
  }
  if (v.find('@') == std::string_view::npos) return ParseJoin(v, out, error);
  // "quick@SERVER": no room code (a code has seven characters), the server pairs.
  out.QuickMatch = v.starts_with(QuickJoinWord) && v.size() > QuickJoinWord.size() && v[QuickJoinWord.size()] == '@';
  // For a quick match the text handed on starts at the '@', so "quick@box" is read as "@box" with
  // no code wanted. "quickly@box" has no '@' right after the word and is read as a room code.
  if (!ParseMeet(out.QuickMatch ? v.substr(QuickJoinWord.size()) : v, !out.QuickMatch, out, error)) return false;
  // Lets a room on a meeting server pass for a join in every later check of JoinAddress.
  out.JoinAddress = out.MeetServer;
  return true;
}

bool TakeWatch(std::string_view v, HostOptions& out, std::string& error) {
  // JoinAddress is left empty, so ParseOptions can tell --watch from --join; a watcher does not
  // count as `networked` there either.
  out.Watch = true;
  return ParseMeet(v, true, out, error);
}

bool TakeServer(std::string_view v, HostOptions& out, std::string& error) {
  out.Serve = true;
  return v.empty() || ParsePort(v, out.MeetPort, error);
}

bool TakeName(std::string_view v, HostOptions& out, std::string&) {
  if (v.empty()) return false;  // the caller says what is missing
  // Only stored for now: whether it names a player or a server depends on --server, which may come
  // later on the command line.
  out.NameGiven = std::string(v);
  return true;
}

// One option, one meaning: the name others see. A server's is a letter its
// peers know it by; a player's is shown to the other player and spectators.
bool TakeNameGiven(HostOptions& out, std::string& error) {
  // Called once all arguments are read, when Serve is final. It fills either ServerName or
  // PlayerName, and with no --name leaves both alone.
  if (out.NameGiven.empty()) return true;
  if (out.Serve) {
    if (meet::ReadServerName(out.NameGiven.data(), out.NameGiven.size(), out.ServerName)) return true;
    error = std::string("--name with --server takes one of ") + meet::CodeAlphabet + ", in either case";
    return false;
  }
  if (!ValidPlayerName(out.NameGiven)) {
    error = "--name: " + PlayerNameRule();
    return false;
  }
  out.PlayerName = out.NameGiven;
  return true;
}

// "PORT" or "ADDRESS:PORT", an IPv6 address in brackets.
bool TakeMetrics(std::string_view v, HostOptions& out, std::string& error) {
  const size_t colon = v.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view address = v.substr(0, colon);
    // The brackets come off only as a pair. "[]:9100" leaves an empty address and is refused;
    // "9100" alone skips this block and keeps the default address.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
    if (address.empty()) {
      error = "--metrics takes PORT or ADDRESS:PORT";
      return false;
    }
    out.MetricsAddress = std::string(address);
  }
  // Without a colon the whole text is the port; otherwise what follows the last one.
  return ParsePort(v.substr(colon == std::string_view::npos ? 0 : colon + 1), out.MetricsPort, error);
}

bool TakeScale(std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  if (!ParseUnsigned(v, MaxScale, n) || n == 0) {
    error = "--scale takes a whole number from 1 to " + std::to_string(MaxScale);
    return false;
  }
  out.Scale = int(n);
  return true;
}

bool TakeVolume(std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  if (!ParseUnsigned(v, 100, n)) {
    error = "--volume takes a percentage from 0 to 100";
    return false;
  }
  out.Volume = int(n);
  return true;
}

bool TakeSyncTest(std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  // 0 is refused because ParseOptions takes a SyncTest above 0 to mean that the check was asked
  // for.
  if (!ParseUnsigned(v, MaxSyncTestFrames, n) || n == 0) {
    error = "--synctest takes a number of frames from 1 to " + std::to_string(MaxSyncTestFrames);
    return false;
  }
  out.SyncTest = int(n);
  return true;
}

bool TakeNetMode(std::string_view v, HostOptions& out, std::string& error) {
  if (v == "lockstep" || v == "rollback") {
    out.Mode = v == "lockstep" ? NetMode::Lockstep : NetMode::Rollback;
    return true;
  }
  error = "--net-mode takes lockstep or rollback";
  return false;
}

bool TakeInputDelay(std::string_view v, HostOptions& out, std::string& error) {
  uint64_t n = 0;
  // 0 is a real choice here, so "not given" has to be a negative InputDelay, which is how
  // ParseOptions tests for it.
  if (!ParseUnsigned(v, MaxRoundInputDelay, n)) {
    error = "--input-delay takes a number of ticks from 0 to " + std::to_string(MaxRoundInputDelay);
    return false;
  }
  out.InputDelay = int(n);
  return true;
}

// Stands in for --help and --version, which ParseOptions answers before any Take is called. It
// must not be null, or FindOption would pass over their rows.
bool Never(std::string_view, HostOptions&, std::string&) { return true; }

// The table is built at the first call and lives as long as the program, so pointers to its rows
// stay valid.
const std::vector<OptionSpec>& Options() {
  // Supplies the default adapter, memory and volume quoted in the help, so those texts follow the
  // real defaults.
  const HostOptions d;
  static const std::vector<OptionSpec> table = {
      {"--headless", "", "run without a window or sound: with --script FILE, or --replay FILE", TakeFlag<&HostOptions::Headless, true>},
      {"--script", "FILE", "play a script of key presses and snapshots (also with the window)", TakePath<&HostOptions::ScriptPath>},
      {"--out", "DIR", "where snapshots go (default: the current directory)", TakePath<&HostOptions::OutDir>},
      {"--wav", "FILE", "record the speaker as a 16-bit mono WAV", TakePath<&HostOptions::WavPath>},
      {"--record", "FILE", "write the session to a replay file as it happens", TakePath<&HostOptions::RecordPath>},
      {"--replay", "FILE",
       "play a replay file back (window: Space pauses, + and - change the speed,\n"
       "Esc ends it; headless: as fast as it goes, --script for snapshots only)",
       TakePath<&HostOptions::ReplayPath>},
      {"--replay-info", "FILE", "print a replay file's settings, length and match results", TakePath<&HostOptions::ReplayInfoPath>},
      {"--adapter", "NAME", AdapterList() + ", in any case (default " + AdapterNameOf(d.Machine.Adapter) + ")", TakeAdapter},
      {"--memory", "BYTES",
       "free conventional memory (default " + std::to_string(d.Machine.FreeMemory) + ", at most " + std::to_string(MaxFreeMemory) + ")",
       TakeMemory},
      {"--clock", "\"YYYY-MM-DD HH:MM:SS.hh\"", "date and time at start", TakeClock},
      {"--fullscreen", "", "start fullscreen (F11 toggles, and Alt+Enter outside a match)", TakeFlag<&HostOptions::Fullscreen, true>},
      {"--scale", "N",
       "window N times the picture (720 x 540 on VGA at 4:3), 1-" + std::to_string(MaxScale) + "; default: the largest that fits",
       TakeScale},
      {"--no-aspect", "", "show square pixels instead of a 4:3 picture", TakeFlag<&HostOptions::Aspect, false>},
      {"--computer", "WHO[:LEVEL]",
       "the computer drives a tank: WHO blue|green, LEVEL\neasy|normal|hard (default normal); once for each tank",
       TakeComputer},
      {"--mute", "", "no sound", TakeFlag<&HostOptions::Mute, true>},
      {"--volume", "PERCENT", "speaker volume 0-100 (default " + std::to_string(d.Volume) + ")", TakeVolume},
      {"--config", "FILE", "read this settings file instead of the usual one", TakePath<&HostOptions::ConfigPath>},
      {"--write-config", "", "write the settings in effect, with comments, to the settings file", TakeFlag<&HostOptions::WriteConfig, true>},
      {"--synctest", "N",
       "headless check: every frame of a round goes back N frames (1-" + std::to_string(MaxSyncTestFrames) + ") and\n"
       "plays them again; stops at the first frame that comes out different",
       TakeSyncTest},
      {"--host", "[PORT]",
       "play against another machine: wait for it (default port " + std::to_string(DefaultNetPort) + ", UDP),\n"
       "announced on this network until it comes",
       TakeHost},
      {"--join", "ADDRESS[:PORT]",
       "play against the machine waiting at ADDRESS; --join lan: the first host\n"
       "heard on this network",
       TakeJoin},
      {"--host", "@SERVER[:PORT]",
       "open a room on a meeting server and show its code (default port " + std::to_string(meet::DefaultPort) + ")",
       nullptr},
      {"--join", "CODE@SERVER[:PORT]", "play in the room CODE on a meeting server", nullptr},
      {"--join", "quick@SERVER[:PORT]", "quick match: play whoever asks the meeting server next", nullptr},
      {"--relay", "", "through a meeting server: always relay, so the other player never learns this\n"
                      "machine's address", TakeFlag<&HostOptions::RelayOnly, true>},
      {"--watch", "CODE@SERVER[:PORT]", "follow the room's session from its start, sending no keys", TakeWatch},
      {"--server", "[PORT]",
       "be a meeting server (UDP and TCP WebSocket, default port " + std::to_string(meet::DefaultPort) + "); no window",
       TakeServer},
      {"--name", "NAME",
       "the name others see: a player's (at most " + std::to_string(MaxPlayerNameChars) + " characters) in the other\n"
       "player's window title and to spectators; with --server, this server's name in a\n"
       "community, one letter of its codes' alphabet, which its codes start with",
       TakeName},
      {"--peers", "FILE", "with --server --name: the community's servers, NAME ADDRESS[:PORT] a line;\n"
                          "a room of another's name is asked for there", TakePath<&HostOptions::PeersPath>},
      {"--metrics", "PORT",
       "with --server: counters for Prometheus at http://127.0.0.1:PORT/metrics\n"
       "(--metrics ADDRESS:PORT for another address)",
       TakeMetrics},
      {"--net-mode", "MODE",
       "rounds against another machine: rollback (default: play on, correct late keys)\n"
       "or lockstep (wait for them); menus and pages always wait; the host's is the session's",
       TakeNetMode},
      {"--input-delay", "TICKS",
       "ticks (0-" + std::to_string(MaxRoundInputDelay) + ") keys wait in a rollback round, the host's choice; default from the round trip",
       TakeInputDelay},
      {"--help", "", "", Never},
      {"--version", "", "", Never},
  };
  return table;
}

// The usage's second line of --host and --join names no option of its own.
const OptionSpec* FindOption(std::string_view name) {
  // Names must match exactly, case included; the first row with a Take is the one used.
  for (const OptionSpec& o : Options())
    if (o.Name == name && o.Take != nullptr) return &o;
  return nullptr;
}

bool TakesValue(const OptionSpec& o) { return !o.Value.empty(); }
bool ValueOptional(const OptionSpec& o) { return o.Value.starts_with('['); }

std::string BuildUsage() {
  constexpr size_t HelpColumn = 23;
  std::string text = "usage: dredmole [options] [FILE.dmr]   (--option VALUE or --option=VALUE;\n"
                     "       a replay named alone plays as --replay does; no options: the launcher)\n";
  for (const OptionSpec& o : Options()) {
    // The rows of --help and --version have no help text; the last line of the usage names them
    // instead.
    if (o.Help.empty()) continue;
    std::string line(2, ' ');
    line.append(o.Name);
    if (!o.Value.empty()) line.append(1, ' ').append(o.Value);
    // Pads to the help column, or by two spaces when the option reaches too far. "  --mute" is 8
    // characters and gets 15 spaces, to 23; "  --computer WHO[:LEVEL]" is 24 and gets 2.
    line.append(line.size() + 1 < HelpColumn ? HelpColumn - line.size() : 2, ' ');
    for (const char c : o.Help) {
      line.push_back(c);
      // Continues the help under its own column after a line break inside the text.
      if (c == '\n') line.append(HelpColumn, ' ');
    }
    text.append(line).append(1, '\n');
  }
  return text + "  -h, --help, --version\n";
}

}  // namespace

const char* ComputerLevelName(ComputerLevel level) {
  constexpr const char* Names[] = {"", "easy", "normal", "hard"};
  // The mask keeps the index within the four names for any value. ParseComputer matches against
  // these names, so their order is the order of the levels.
  return Names[int(level) & 3];
}

bool AdapterFromName(std::string_view name, AdapterCode& out) {
  // `out` is written only on a match, so an unknown name leaves the caller's adapter as it was.
  for (const AdapterName& a : AdapterNames)
    if (SameIgnoringCase(name, a.Name)) return out = a.Code, true;
  return false;
}

// Null for a code that is not in the table. Options() adds the default adapter's name to a string,
// so that adapter must have a row.
const char* AdapterNameOf(AdapterCode code) {
  for (const AdapterName& a : AdapterNames)
    if (code == a.Code) return a.Name;
  return nullptr;
}

const char* UsageText() {
  // Static, so the pointer returned stays valid after the call.
  static const std::string usage = BuildUsage();
  return usage.c_str();
}

std::string AdapterList(std::string_view between) {
  std::string names;
  for (const AdapterName& a : AdapterNames) names.append(names.empty() ? "" : between).append(a.Name);
  return names;
}

std::vector<ListedOption> ListedOptions() {
  std::vector<ListedOption> listed;
  // Nothing is filtered: the extra usage lines of --host and --join come too, and --help and
  // --version with an empty help.
  for (const OptionSpec& o : Options()) listed.push_back({o.Name, o.Value, o.Help});
  return listed;
}

DateTime DefaultHeadlessClock() { return DateTime{1992, 3, 14, 12, 0, 0, 0}; }

ParseOutcome ParseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error) {
  // argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A replay named alone plays, as a file manager opens one (the desktop entry's %f).
    if (!arg.starts_with("-") && arg.ends_with(".dmr")) {
      // The --replay row takes any non-empty path, so a second file named this way replaces the
      // first.
      if (!FindOption("--replay")->Take(arg, out, error)) return ParseOutcome::Error;
      continue;
    }
    // "--name=value" is "--name value"; only the first '=' divides them.
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    // "--scale=2" gives the name "--scale" and, further down, the value "2". An argument with a
    // single dash is not split, so "-h=1" is an unknown option.
    const std::string_view name = arg == "-h" ? "--help" : arg.substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (!option) {
      error = "unknown option '" + std::string(name) + "'";
      return ParseOutcome::Error;
    }
    if (!TakesValue(*option)) {
      // Even "--mute=" with nothing after the '=' is refused.
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return ParseOutcome::Error;
      }
      // Answers at once: later arguments and the combination checks are not looked at, but an
      // error in an earlier argument comes first.
      if (name == "--help") return ParseOutcome::ShowHelp;
      if (name == "--version") return ParseOutcome::ShowVersion;
      option->Take({}, out, error);
    } else {
      std::string_view v;
      if (equals != std::string_view::npos) {
        // May be empty, as in "--script=". TakePath then refuses it without a message, while
        // --host and --server treat it as no value.
        v = arg.substr(equals + 1);
      } else if (ValueOptional(*option)) {
        // Only a word that is not an option can be the value.
        if (i + 1 < argc && argv[i + 1][0] != '-') v = argv[++i];
      } else if (i + 1 < argc) {
        // A required value is taken even when it starts with a dash: "--script --mute" names a
        // file "--mute" and does not mute.
        v = argv[++i];
      } else {
        error = std::string(name) + " needs a value";
        return ParseOutcome::Error;
      }
      if (!option->Take(v, out, error)) {
        // Take functions that fail without a message mean an empty value; the option's name is
        // known here, not there.
        if (error.empty()) error = std::string(name) + " needs a value";
        return ParseOutcome::Error;
      }
    }
  }
  // A watcher sends no keys and follows someone else's room, so whatever would give this machine a
  // seat, or another source for its session, is refused.
  if (out.Watch && (out.NetHost || !out.JoinAddress.empty() || !out.ReplayPath.empty() ||
                    out.Computer[int(Seat::Blue)] != ComputerLevel::None || out.Computer[int(Seat::Green)] != ComputerLevel::None)) {
    error = "--watch cannot be used with --host, --join, --replay or --computer";
    return ParseOutcome::Error;
  }
  if (out.NetHost && !out.JoinAddress.empty()) {
    error = "--host and --join cannot be used together";
    return ParseOutcome::Error;
  }
  // In a network session a computer may hold this machine's seat, not the other's.
  if (out.NetHost && out.Computer[int(Seat::Green)] != ComputerLevel::None) {
    error = "with --host this machine drives BLUE: --computer green is the other machine's to give";
    return ParseOutcome::Error;
  }
  if (!out.JoinAddress.empty() && out.Computer[int(Seat::Blue)] != ComputerLevel::None) {
    error = "with --join this machine drives GREEN: --computer blue is the other machine's to give";
    return ParseOutcome::Error;
  }
  // Without a window nobody can press keys, so they have to come from a file.
  if (out.Headless && out.ScriptPath.empty() && out.ReplayPath.empty()) {
    error = "--headless needs --script FILE or --replay FILE";
    return ParseOutcome::Error;
  }
  if (!out.ReplayPath.empty() && out.MachineGiven) {
    error = "--replay takes the adapter, memory and clock from its file";
    return ParseOutcome::Error;
  }
  if (!out.ReplayPath.empty() && !out.RecordPath.empty()) {
    error = "--record and --replay cannot go together";
    return ParseOutcome::Error;
  }
  // A replay's keys all come from its file.
  if (!out.ReplayPath.empty() && (out.NetHost || !out.JoinAddress.empty() || out.Computer[int(Seat::Blue)] != ComputerLevel::None ||
                                  out.Computer[int(Seat::Green)] != ComputerLevel::None)) {
    error = "--replay cannot be used with --computer, --host or --join";
    return ParseOutcome::Error;
  }
  const bool networked = out.NetHost || !out.JoinAddress.empty();
  // Must run before the --peers check below, which reads the ServerName it sets.
  if (!TakeNameGiven(out, error)) return ParseOutcome::Error;
  // A MetricsPort other than 0 means --metrics was given, because ParsePort refuses 0.
  if (!out.Serve && (!out.PeersPath.empty() || out.MetricsPort != 0)) {
    error = "--peers and --metrics need --server";
    return ParseOutcome::Error;
  }
  if (!out.PeersPath.empty() && out.ServerName == 0) {
    error = "--peers needs --name: a community's servers are told apart by their names";
    return ParseOutcome::Error;
  }
  if (!networked && (out.InputDelay >= 0 || out.Mode != NetMode::Rollback)) {
    error = "--net-mode and --input-delay need --host or --join";
    return ParseOutcome::Error;
  }
  // The check goes back in time, which a peer, a sound file or a window cannot.
  if (out.SyncTest > 0 && (!out.Headless || out.NetHost || !out.JoinAddress.empty() || !out.WavPath.empty())) {
    error = "--synctest needs --headless and cannot be used with --host, --join or --wav";
    return ParseOutcome::Error;
  }
  return ParseOutcome::Run;
}
