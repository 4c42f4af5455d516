/*
 * Reads and writes the settings file from one table of fields, each with a function that parses
 * its value and one that shows it. ParseSettings lets inih pull lines through ReadLine and hand
 * each pair to TakeValue, the two sharing one Reading; afterwards it settles keys bound twice and
 * puts the warnings in line order. A bad line costs a warning and leaves its setting alone.
 * SettingsText walks the same table to produce a file, while LoadSettings, WriteSettings and
 * UsualSettingsPath deal with the disk.
 */
#include "session/settings/settings_file.h"

#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "session/os/file_bytes.h"
#include "session/os/file_replace.h"
#include "session/os/os.h"
#include "session/player_name.h"
#include "session/script.h"

namespace {

// Holds references, so a field's Parse writes straight into the caller's structs, line by line,
// with no step that commits them at the end.
struct Target {
  HostOptions& Options;
  HostSettings& Settings;
};

// One key of the file: how its value is read and shown. Parse returns false
// with the reason, leaving the setting as it was.
struct Field {
  // Section and Key must be in lower case, because FindField lowers what the file says and
  // compares it with them as they stand.
  const char* Section;
  std::string Key;
  std::string Comment;
  std::function<bool(Target&, std::string_view value, std::string& why)> Parse;
  std::function<std::string(const Target&)> Show;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Takes the words in any case, and leaves `out` alone when it refuses.
bool ReadBool(std::string_view v, bool& out, std::string& why) {
  const std::string l = Lower(v);
  if (l == "true" || l == "yes" || l == "on" || l == "1") return out = true, true;
  if (l == "false" || l == "no" || l == "off" || l == "0") return out = false, true;
  why = "is not true or false";
  return false;
}

bool ReadNumber(std::string_view v, uint32_t min, uint32_t max, uint32_t& out, std::string& why) {
  // Read in 64 bits so that a value such as 4294967296 is compared with `max` as it is instead of
  // wrapping to 0. Past the range check the cast below loses nothing. A sign, a blank or trailing
  // letters are refused too.
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < min || n > max) {
    why = "is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return false;
  }
  out = uint32_t(n);
  return true;
}

std::string ShowBool(bool b) { return b ? "true" : "false"; }

// The member is a template argument, so each setting gets a plain function of its own whose
// address the table can hold without a lambda.
template <bool HostOptions::*Member>
bool ParseOptionBool(Target& t, std::string_view v, std::string& why) {
  return ReadBool(v, t.Options.*Member, why);
}
template <bool HostOptions::*Member>
std::string ShowOptionBool(const Target& t) {
  return ShowBool(t.Options.*Member);
}
template <bool HostSettings::*Member>
bool ParseSettingBool(Target& t, std::string_view v, std::string& why) {
  return ReadBool(v, t.Settings.*Member, why);
}
template <bool HostSettings::*Member>
std::string ShowSettingBool(const Target& t) {
  return ShowBool(t.Settings.*Member);
}
template <int HostOptions::*Member, uint32_t Min, uint32_t Max>
bool ParseOptionInt(Target& t, std::string_view v, std::string& why) {
  // Read into a local first, so a refused number leaves the option as it was. Max has to fit an
  // int for the cast.
  uint32_t n = 0;
  if (!ReadNumber(v, Min, Max, n, why)) return false;
  t.Options.*Member = int(n);
  return true;
}
template <int HostOptions::*Member>
std::string ShowOptionInt(const Target& t) {
  return std::to_string(t.Options.*Member);
}
template <Seat Side>
bool ParsePin(Target& t, std::string_view v, std::string& why) {
  // A name the file could not hold again: after a blank these start a comment.
  if (v.find_first_of(";#") != std::string_view::npos) {
    why = "holds ';' or '#', which start comments";
    return false;
  }
  t.Settings.PinnedPad[int(Side)] = std::string(v);
  return true;
}
template <Seat Side>
std::string ShowPin(const Target& t) {
  return t.Settings.PinnedPad[int(Side)];
}

// Who drives a tank: "person", "computer" (normal) or "computer:easy|normal|hard".
template <Seat Player>
bool ParsePlayer(Target& t, std::string_view v, std::string& why) {
  const std::string l = Lower(v);
  if (l == "person") return t.Options.Computer[int(Player)] = ComputerLevel::None, true;
  if (l == "computer") return t.Options.Computer[int(Player)] = ComputerLevel::Normal, true;
  // Tries the level values 1 to 3 by name. A level added outside that range would be shown by
  // ShowPlayer but not read back until this loop covers it.
  for (int level = 1; level <= 3; ++level)
    if (l == std::string("computer:") + ComputerLevelName(ComputerLevel(level)))
      return t.Options.Computer[int(Player)] = ComputerLevel(level), true;
  why = "is not person, computer, computer:easy, computer:normal or computer:hard";
  return false;
}
template <Seat Player>
std::string ShowPlayer(const Target& t) {
  const ComputerLevel level = t.Options.Computer[int(Player)];
  // A plain "computer" in the file comes out as "computer:normal", which reads back as the same
  // level.
  return level == ComputerLevel::None ? "person" : std::string("computer:") + ComputerLevelName(level);
}

}  // namespace

bool ReservedKey(PcKey k) {
  // The reserved keys are all sent without the E0 prefix, so an extended key cannot be one of them
  // even if its make code matches.
  if (k.Extended) return false;
  // Esc F1 F2 F3 F7 F8 F9 F10 F11 F12
  for (uint8_t make : {0x01, 0x3B, 0x3C, 0x3D, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58})
    if (k.Make == make) return true;
  return false;
}

namespace {

// Works on a local key, so a refused name leaves the binding alone. A key that another action
// already uses is accepted here: a file that swaps two keys has both on one key until its second
// line is read. RefuseSharedKeys judges the finished table.
bool ParseBinding(Target& t, Seat seat, Action action, std::string_view v, std::string& why) {
  PcKey k;
  if (!LookUpKey(v, k.Make, k.Extended)) {
    why = "is not a key name";
    return false;
  }
  if (ReservedKey(k)) {
    why = "is a menu or window key";
    return false;
  }
  t.Settings.Keys[int(seat)][int(action)] = k;
  return true;
}
std::string ShowBinding(const Target& t, Seat seat, Action action) {
  const PcKey k = t.Settings.Keys[int(seat)][int(action)];
  return KeyNameOf(k.Make, k.Extended);
}

// [keys]: a line for each action of each seat, BLUE's first.
std::vector<Field> BindingFields() {
  std::vector<Field> fields;
  for (int s = 0; s < TankSeats; ++s)
    for (int a = 0; a < TankActions; ++a) {
      const Seat seat = Seat(s);
      const Action action = Action(a);
      // The lambdas copy `seat` and `action`, since they are called long after the loop's
      // variables are gone.
      fields.push_back({"keys", ActionKeyName(seat, action), std::string(SeatName(seat)) + " " + ActionName(action),
                        [=](Target& t, std::string_view v, std::string& why) {
                          return ParseBinding(t, seat, action, v, why);
                        },
                        [=](const Target& t) { return ShowBinding(t, seat, action); }});
    }
  return fields;
}

// The order here is the order of the written file. Fields of one section must stay next to each
// other, because SettingsText starts a new header whenever the section changes from one field to
// the next.
std::vector<Field> AllFields() {
  std::vector<Field> fields = {
    {"machine", "adapter", "Display adapter: " + AdapterList(", "),
     [](Target& t, std::string_view v, std::string& why) {
       if (AdapterFromName(v, t.Options.Machine.Adapter)) return true;
       why = "is not an adapter name";
       return false;
     },
     [](const Target& t) { return std::string(AdapterNameOf(t.Options.Machine.Adapter)); }},
    {"machine", "memory", "Free conventional memory in bytes, 0 to " + std::to_string(MaxFreeMemory),
     [](Target& t, std::string_view v, std::string& why) {
       return ReadNumber(v, 0, MaxFreeMemory, t.Options.Machine.FreeMemory, why);
     },
     [](const Target& t) { return std::to_string(t.Options.Machine.FreeMemory); }},
    {"window", "scale",
     "Window size as a multiple of the picture, 1 to " + std::to_string(MaxScale) +
         "; 0: the largest that fits the screen",
     &ParseOptionInt<&HostOptions::Scale, 0, MaxScale>, &ShowOptionInt<&HostOptions::Scale>},
    {"window", "fullscreen", "Start fullscreen (Alt+Enter or F11 toggles): true or false",
     &ParseOptionBool<&HostOptions::Fullscreen>, &ShowOptionBool<&HostOptions::Fullscreen>},
    {"window", "aspect", "Show the picture 4:3 as a monitor did (false: square pixels)",
     &ParseOptionBool<&HostOptions::Aspect>, &ShowOptionBool<&HostOptions::Aspect>},
    {"window", "pause_on_focus_loss", "Pause while the window does not have the keyboard: true or false",
     &ParseSettingBool<&HostSettings::PauseOnFocusLoss>, &ShowSettingBool<&HostSettings::PauseOnFocusLoss>},
    {"window", "screenshots",
     "Folder F12 writes screenshots to (created if missing; ~ is your home; empty: dredmole in your pictures "
     "folder)",
     [](Target& t, std::string_view v, std::string&) {
       t.Settings.ScreenshotDir = v.empty() ? HostSettings{}.ScreenshotDir : std::string(v);
       return true;
     },
     [](const Target& t) { return t.Settings.ScreenshotDir; }},
    {"sound", "volume", "Speaker volume in percent, 0 to 100 (F7 / F8 change it while playing)",
     &ParseOptionInt<&HostOptions::Volume, 0, 100>, &ShowOptionInt<&HostOptions::Volume>},
    {"sound", "mute", "No sound at all: true or false", &ParseOptionBool<&HostOptions::Mute>,
     &ShowOptionBool<&HostOptions::Mute>},
    {"players", "blue", "Who drives BLUE: person, or computer:easy, computer:normal, computer:hard",
     &ParsePlayer<Seat::Blue>, &ShowPlayer<Seat::Blue>},
    {"players", "green", "Who drives GREEN: person, or computer:easy, computer:normal, computer:hard",
     &ParsePlayer<Seat::Green>, &ShowPlayer<Seat::Green>},
    {"players", "name", "Your name as the other player and spectators see it, at most 16 characters (empty: none)",
     [](Target& t, std::string_view v, std::string& why) {
       // A name the file could not hold again: after a blank these start a comment.
       if (!ValidPlayerName(v) || v.find_first_of(";#") != std::string_view::npos) {
         why = "is not a name: " + PlayerNameRule() + ", and neither ';' nor '#'";
         return false;
       }
       t.Options.PlayerName = std::string(v);
       return true;
     },
     [](const Target& t) { return t.Options.PlayerName; }},
  };
  // Added between the two lists so that [keys] stands after [players] and before [pads] in the
  // written file.
  for (Field& f : BindingFields()) fields.push_back(std::move(f));
  fields.insert(fields.end(), {
    {"pads", "swap", "The first pad connected drives BLUE, the second GREEN; true: the other way round",
     &ParseSettingBool<&HostSettings::SwapPads>, &ShowSettingBool<&HostSettings::SwapPads>},
    {"pads", "blue", "A pad whose name contains this always drives BLUE (empty: by order)", &ParsePin<Seat::Blue>,
     &ShowPin<Seat::Blue>},
    {"pads", "green", "A pad whose name contains this always drives GREEN (empty: by order)", &ParsePin<Seat::Green>,
     &ShowPin<Seat::Green>},
    {"pads", "rumble", "Pads rumble when your tank is hit or destroyed: true or false",
     &ParseSettingBool<&HostSettings::Rumble>, &ShowSettingBool<&HostSettings::Rumble>},
    {"network", "server", "The meeting server the launcher's online games go through, NAME[:PORT] (empty: none)",
     [](Target& t, std::string_view v, std::string&) {
       t.Settings.MeetServer = std::string(v);
       return true;
     },
     [](const Target& t) { return t.Settings.MeetServer; }},
  });
  return fields;
}

const std::vector<Field>& Fields() {
  // Built once, at the first call, and not changed afterwards, so the pointers FindField returns
  // stay valid.
  static const std::vector<Field> fields = AllFields();
  return fields;
}

// What a whole section is about, above its first key.
struct SectionNote {
  const char* Section;
  const char* Note;
};
// SettingsText puts "# " before the first line of a note only, so each further line has to bring
// its own or it would be read as a setting. The key names are listed by hand: a change to the
// script's key table or to ReservedKey needs one here as well.
constexpr SectionNote SectionNotes[] = {
    {"keys",
     "Each player's keys by the names scripts use (A-Z, 0-9, Up, Down, Left, Right, KP2, KP4, KP6,\n"
     "# KP8, Enter, Space, Tab, Backspace, LCtrl, RCtrl, LAlt, RAlt, LShift, RShift, F4-F6);\n"
     "# Esc and F1-F3, F7-F12 stay what they are."},
};

// Both names match in any case; nullptr means the file has a key the table does not know.
const Field* FindField(std::string_view section, std::string_view key) {
  const std::string s = Lower(section), k = Lower(key);
  for (const Field& f : Fields())
    if (s == f.Section && k == f.Key) return &f;
  return nullptr;
}

// The parse as it goes: inih asks for one line at a time, so the line being
// handled is always the last one handed out.
struct Reading {
  Reading(std::string_view text, std::string_view fileName, Target to, std::string& warnings)
      : Text(text), FileName(fileName), To(to), Warnings(warnings) {}
  // A view of the caller's text, which has to outlive the parse.
  std::string_view Text;
  std::string_view FileName;
  Target To;
  std::string& Warnings;
  // By line, put in order at the end: shared keys are found only once every line is read.
  std::vector<std::pair<int, std::string>> Found;
  size_t Warned = 0;  // every warning, also those beyond the ones listed
  size_t Pos = 0;
  // Counts from 1; 0 means that no line has been handed out yet.
  int Line = 0;
  std::string_view Current;  // without leading blanks
  // Set by TakeValue. FinishLine looks only at lines where it is still false.
  bool Handled = false;
  // The line was too long for inih's buffer or held a NUL, and inih was given an empty line in its
  // place.
  bool Unusable = false;
  int BindingLine[TankSeats][TankActions] = {};  // 0: the default
};

// A file of nothing but bad lines gets the first of them listed, not a line for each.
constexpr size_t MostWarnings = 20;

void KeepFirstWarnings(Reading& r) {
  // The stable sort keeps several warnings about one line in the order they were found. What the
  // cut drops has 20 warnings ahead of it in that order, so it could not return to the list later.
  std::stable_sort(r.Found.begin(), r.Found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (r.Found.size() > MostWarnings) r.Found.resize(MostWarnings);
}

void Warn(Reading& r, int line, const std::string& message) {
  ++r.Warned;
  r.Found.emplace_back(line, std::string(r.FileName) + ":" + std::to_string(line) + ": " + message + "\n");
  // Trimming at 80 keeps the list short however long the file is, without sorting at each warning.
  // `Warned` still counts what was dropped.
  if (r.Found.size() >= 4 * MostWarnings) KeepFirstWarnings(r);
}

void PutWarningsInLineOrder(Reading& r) {
  KeepFirstWarnings(r);
  for (const auto& w : r.Found) r.Warnings += w.second;
  // With 100 warnings, 20 are listed and this line speaks of 80 more.
  if (r.Warned > r.Found.size())
    r.Warnings += std::string(r.FileName) + ": " + std::to_string(r.Warned - r.Found.size()) +
                  " more warnings not listed\n";
}

// Appended piece by piece: GCC 12 warns falsely about "'" + std::string(s).
std::string Quote(std::string_view s) {
  std::string out(1, '\'');
  out += s;
  out += '\'';
  return out;
}

// A line inih has taken without a handler call: fine when blank, a comment or a section.
void FinishLine(Reading& r) {
  // Runs at the start of the next ReadLine, when it is known whether inih called TakeValue for the
  // line. The call that finds the end of the text checks the last line in the same way.
  if (r.Line == 0 || r.Handled) return;
  std::string_view l = r.Current;
  while (!l.empty() && std::isspace(static_cast<unsigned char>(l.back()))) l.remove_suffix(1);
  // Comes before the tests of the content, so that an unusable line which looks like a comment or
  // a section is still reported.
  if (r.Unusable) return Warn(r, r.Line, "line too long or not text; ignored");
  if (l.empty() || l[0] == ';' || l[0] == '#') return;
  if (l[0] == '[' && l.find(']') != std::string_view::npos) return;
  Warn(r, r.Line, l[0] == '[' ? "a section needs a closing ']'; ignored" : "not a 'key = value' line; ignored");
}

// Stands in for fgets as inih's line reader: fills `str` with one line ending in '\n' and a
// terminator, or returns nullptr at the end of the text.
char* ReadLine(char* str, int num, void* stream) {
  Reading& r = *static_cast<Reading*>(stream);
  FinishLine(r);
  if (r.Pos >= r.Text.size()) return nullptr;
  size_t end = r.Text.find('\n', r.Pos);
  if (end == std::string_view::npos) end = r.Text.size();
  std::string_view line = r.Text.substr(r.Pos, end - r.Pos);
  // A last line without '\n' puts Pos one past the size, which the >= test above takes as the end.
  r.Pos = end + 1;
  ++r.Line;
  if (r.Line == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  // inih would take an indented line for more of the last value; here indenting means nothing.
  while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  r.Current = line;
  r.Handled = false;
  // The 2 leaves room for the '\n' and the terminator: a buffer of 200 takes lines of up to 198
  // characters. A NUL would end the C string early and hide the rest of the line.
  r.Unusable = line.size() + 2 > size_t(num) || line.find('\0') != std::string_view::npos;
  // An unusable line goes to inih as an empty one, so it sets nothing while the line count stays
  // right.
  const std::string_view given = r.Unusable ? std::string_view() : line;
  if (!given.empty()) std::memcpy(str, given.data(), given.size());
  str[given.size()] = '\n';
  str[given.size() + 1] = '\0';
  return str;
}

int TakeValue(void* user, const char* section, const char* name, const char* value) {
  Reading& r = *static_cast<Reading*>(user);
  // Set even for a key that turns out unknown or a value that is refused; otherwise FinishLine
  // would warn about the same line again.
  r.Handled = true;
  const Field* f = FindField(section, name);
  if (!f) {
    Warn(r, r.Line, "unknown key " + Quote(name) + (*section ? " in [" + std::string(section) + "]" : "") +
                        "; ignored");
    // inih takes 0 from its handler as an error, so a line that is ignored still returns 1.
    return 1;
  }
  std::string why;
  if (!f->Parse(r.To, value, why)) {
    // Shows the value that stays in force, which may come from an earlier line. After a good
    // "volume = 80", "volume = 150" warns that '150' is not a whole number from 0 to 100 and that
    // 80 is used.
    const std::string kept = f->Show(r.To);
    Warn(r, r.Line, std::string(f->Key) + " " + Quote(value) + " " + why + "; using " + (kept.empty() ? "none" : kept));
    return 1;
  }
  // Finds the seat and action again from the key's name; other fields match none. When a binding
  // is given twice, the later line's number stays, as its value does.
  for (int s = 0; s < TankSeats; ++s)
    for (int a = 0; a < TankActions; ++a)
      if (f->Key == ActionKeyName(Seat(s), Action(a))) r.BindingLine[s][a] = r.Line;
  return 1;
}

// Two actions on one key: the later line gives way, back to its default, until none share.
void RefuseSharedKeys(Reading& r) {
  TankKeyTable& keys = r.To.Settings.Keys;
  constexpr int Bindings = TankSeats * TankActions;
  for (bool again = true; again;) {
    again = false;
    for (int a = 0; a < Bindings && !again; ++a)
      for (int b = a + 1; b < Bindings && !again; ++b) {
        // One index runs over both seats. With five actions to a seat, 7 would be seat 1, action
        // 2.
        const int as = a / TankActions, aa = a % TankActions, bs = b / TankActions, ba = b % TankActions;
        if (!(keys[as][aa] == keys[bs][ba])) continue;
        const bool aLater = r.BindingLine[as][aa] > r.BindingLine[bs][ba];
        const int ls = aLater ? as : bs, la = aLater ? aa : ba, ks = aLater ? bs : as, ka = aLater ? ba : aa;
        // The name is taken before the key is overwritten, and the line number is cleared only
        // after the warning has used it.
        const std::string name = KeyNameOf(keys[ls][la].Make, keys[ls][la].Extended);
        keys[ls][la] = TankKeys[ls][la];
        Warn(r, r.BindingLine[ls][la],
             name + " is " + ActionKeyName(Seat(ks), Action(ka)) + " already; " + ActionKeyName(Seat(ls), Action(la)) +
                 " stays " +
                 KeyNameOf(keys[ls][la].Make, keys[ls][la].Extended));
        r.BindingLine[ls][la] = 0;
        again = true;
      }
  }
}

}  // namespace

std::string ActionKeyName(Seat seat, Action action) {
  // The same text is the field's key and what TakeValue compares with. Only the seat's part is
  // lowered here, so the action names must be in lower case already for FindField to match them.
  return Lower(SeatName(seat)) + "_" + ActionName(action);
}

void ParseSettings(std::string_view text, std::string_view fileName, HostOptions& options, HostSettings& settings,
                   std::string& warnings) {
  // Settings that the file does not mention keep what the caller passed in. The warnings are
  // written last because RefuseSharedKeys adds some for lines read long before.
  Reading r{text, fileName, Target{options, settings}, warnings};
  ini_parse_stream(&ReadLine, &r, &TakeValue, &r);
  RefuseSharedKeys(r);
  PutWarningsInLineOrder(r);
}

// A missing file is passed over in silence unless the user asked for it by name. True means that
// the file was read, even if some of its lines were refused with warnings.
bool LoadSettings(const std::string& path, bool askedFor, HostOptions& options, HostSettings& settings,
                  std::string& warnings) {
  // Far beyond any settings file written by hand or by --write-config.
  constexpr FileKind SettingsFile{"settings file", "settings file", uint64_t(1) << 20};
  struct stat info {};
  // Only ENOENT counts as missing. With another failure, such as a folder that may not be entered,
  // the read below goes ahead and its error is reported.
  if (!askedFor && ::stat(path.c_str(), &info) != 0 && errno == ENOENT) return false;
  std::string text, error;
  if (!ReadFileBytes(path, SettingsFile, text, error)) {
    warnings += "dredmole: cannot read the settings file " + error + "; using the defaults\n";
    return false;
  }
  ParseSettings(text, path, options, settings, warnings);
  return true;
}

std::string SettingsText(const HostOptions& options, const HostSettings& settings) {
  // Target needs references it could write through, so it gets copies of the const arguments.
  HostOptions o = options;
  HostSettings s = settings;
  const Target t{o, s};
  std::string out =
      "# DREDMOLE settings, written by dredmole --write-config. Options on the command line\n"
      "# override them. The program reads this file and never writes it unless asked to.\n";
  // No field has an empty section, so the first one gets its header too.
  const char* section = "";
  for (const Field& f : Fields()) {
    if (std::strcmp(section, f.Section) != 0) {
      section = f.Section;
      out += std::string("\n[") + section + "]\n";
      for (const SectionNote& n : SectionNotes)
        if (std::strcmp(n.Section, section) == 0) out += std::string("# ") + n.Note + "\n\n";
    }
    out += std::string("# ") + f.Comment + "\n" + f.Key + " = " + f.Show(t) + "\n";
  }
  return out;
}

bool WriteSettings(const std::string& path, const std::string& text, bool makeFolder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = ExpandHome(path);
  auto fail = [&](const std::string& why) {
    // ExpandHome gives an empty path when there is no home to put in; the message then shows the
    // path as it was typed.
    error = "cannot write " + (file.empty() ? path : file.string()) + " (" + why + ")";
    return false;
  };
  if (file.empty()) return fail("no home folder known");
  // create_directories also returns false when the folder exists already, so only `ec` tells a
  // failure.
  if (makeFolder && file.has_parent_path() && !fs::create_directories(file.parent_path(), ec) && ec)
    return fail(ec.message());
  std::string why;
  return ReplaceFile(file.string(), text, why) || fail(why);
}

std::string UsualSettingsPath() {
  // A folder reported by KnownSettingsFolder comes first, then XDG_CONFIG_HOME, then .config in
  // the home folder.
  if (const std::string known = KnownSettingsFolder(); !known.empty()) return known + "/dredmole/dredmole.conf";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Relative locations are to be ignored.
  if (config && config[0] == '/') return std::string(config) + "/dredmole/dredmole.conf";
  const std::string home = HomeFolder();
  // Empty when no home folder is known either, so a caller has to check before using the path.
  return home.empty() ? "" : home + "/.config/dredmole/dredmole.conf";
}
