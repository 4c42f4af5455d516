/*
 * Turns an input script into timed actions and plays them into the emulated PC. ParseScript adds
 * up the waits into a time for each action; ScriptPlayer then walks the list by `Next`, through
 * ApplyBeforeStart for the lines ahead of any wait and through ApplyDue as the clock moves on.
 * ApplyAction does the work of one line: keys go to the keyboard controller by way of HeldKeys or,
 * in a network session, through the session's key route. A quit, or a file that cannot be written,
 * sets the stop request, which halts both loops.
 */
#include "session/script.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>

#include "session/os/file_bytes.h"
#include "session/os/file_replace.h"
#include "session/peer_gate.h"
#include "session/runner.h"
#include "session/output/snapshot.h"
#include "platform/pc.h"
#include "game/state/world_map.h"

namespace {

struct KeyName {
  const char* Name;
  uint8_t Scan;
  bool Extended;
};

// As the README and the settings file spell them; looked up in any case.
constexpr KeyName KeyNames[] = {
    {"Esc", 0x01, false},      {"F1", 0x3B, false},     {"F2", 0x3C, false},     {"F3", 0x3D, false},
    {"F4", 0x3E, false},       {"F5", 0x3F, false},     {"F6", 0x40, false},     {"F7", 0x41, false},
    {"F8", 0x42, false},       {"F9", 0x43, false},     {"F10", 0x44, false},    {"F11", 0x57, false},
    {"F12", 0x58, false},      {"Enter", 0x1C, false},  {"Space", 0x39, false},  {"Tab", 0x0F, false},
    {"Backspace", 0x0E, false}, {"LCtrl", 0x1D, false}, {"RCtrl", 0x1D, true},   {"LAlt", 0x38, false},
    {"RAlt", 0x38, true},      {"LShift", 0x2A, false}, {"RShift", 0x36, false}, {"Up", 0x48, true},
    {"Down", 0x50, true},      {"Left", 0x4B, true},    {"Right", 0x4D, true},   {"KP2", 0x50, false},
    {"KP4", 0x4B, false},      {"KP6", 0x4D, false},    {"KP8", 0x48, false},
};

// A letter's place in its row is its offset from the row's first code, so the strings must stay in
// keyboard order: 'd' is third in HomeRow, 1Eh + 2 = 20h.
constexpr char LetterRow[] = "qwertyuiop";   // 10h..19h
constexpr char HomeRow[] = "asdfghjkl";      // 1Eh..26h
constexpr char BottomRow[] = "zxcvbnm";      // 2Ch..32h

// Builds the message by appending; GCC 12 warns falsely about "a" + std::string(b).
std::string Quoted(std::string_view before, std::string_view word, std::string_view after) {
  std::string out(before);
  out += '\'';
  out += word;
  out += '\'';
  out += after;
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast keeps bytes above 7Fh from reaching tolower as negative values, which it does not
  // accept.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words are views into `line`, so they last only as long as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // After trailing blanks `start` is already at the end of the line, and no empty word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// MENDED: snapshot names become file names: plain characters only, so a script
// cannot write outside the output folder.
bool SafeName(std::string_view name) {
  // The test of the first character also refuses "." and ".."; a '/' fails the character test
  // below.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

}  // namespace

// Tries the named keys first, then single characters by their place in a row. An unknown name
// leaves `scan` unwritten and `extended` false, so `scan` means something only after a true
// result.
bool LookUpKey(std::string_view name, uint8_t& scan, bool& extended) {
  const std::string key = Lower(name);
  for (const KeyName& k : KeyNames)
    if (key == Lower(k.Name)) {
      scan = k.Scan;
      extended = k.Extended;
      return true;
    }
  extended = false;
  if (key.size() != 1) return false;
  const char c = key[0];
  for (int i = 0; LetterRow[i]; ++i) if (c == LetterRow[i]) return scan = uint8_t(0x10 + i), true;
  for (int i = 0; HomeRow[i]; ++i) if (c == HomeRow[i]) return scan = uint8_t(0x1E + i), true;
  for (int i = 0; BottomRow[i]; ++i) if (c == BottomRow[i]) return scan = uint8_t(0x2C + i), true;
  // '1' to '9' run on from 02h, so '5' gives 06h. '0' sits after '9' on the keyboard and needs its
  // own line.
  if (c >= '1' && c <= '9') return scan = uint8_t(0x02 + (c - '1')), true;
  if (c == '0') return scan = 0x0B, true;
  return false;
}

// The E0 flag has to match too, as it tells apart keys that share a code: 50h is "Down" with it
// and "KP2" without.
std::string KeyNameOf(uint8_t scan, bool extended) {
  for (const KeyName& k : KeyNames)
    if (k.Scan == scan && k.Extended == extended) return k.Name;
  if (extended) return "";
  for (const char* row : {LetterRow, HomeRow, BottomRow}) {
    // This compares pointers, not letters: the list above holds the addresses of the three arrays
    // themselves.
    const uint8_t first = row == LetterRow ? 0x10 : row == HomeRow ? 0x1E : 0x2C;
    for (int i = 0; row[i]; ++i)
      if (scan == first + i) return std::string(1, char(std::toupper(static_cast<unsigned char>(row[i]))));
  }
  if (scan >= 0x02 && scan <= 0x0A) return std::string(1, char('1' + scan - 0x02));
  if (scan == 0x0B) return "0";
  return "";
}

// Keeps a running time and stamps each action with it: "wait 20 ms", "tap A", "wait 30 ms", "tap
// B" puts the taps at 20 ms and 50 ms. The first bad line ends the parse, and the actions before
// it are still in `out`.
bool ParseScript(std::string_view text, std::string_view fileName, std::vector<ScriptAction>& out,
                 std::string& error) {
  out.clear();
  PitTime at = 0;
  bool waited = false;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // isspace counts '\r' as a blank, so lines that end in CR LF split the same way.
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& message) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    };
    const std::string keyword = Lower(w[0]);
    ScriptAction a;
    a.At = at;
    a.BeforeStart = !waited;
    a.Line = lineNumber;
    if (keyword == "wait") {
      if (w.size() != 3) return fail("expected 'wait N ms' or 'wait N ticks'");
      uint64_t n = 0;
      // from_chars stops at the first character that is not a digit, so for "5x" `p` falls short
      // of the end; a leading sign or a number beyond 64 bits shows in `ec`.
      const auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
      if (ec != std::errc() || p != w[1].data() + w[1].size() || n > 100000000)
        return fail(Quoted("", w[1], " is not a whole number up to 100000000"));
      const std::string unit = Lower(w[2]);
      if (unit == "ms") at += PitFromMilliseconds(n);
      else if (unit == "ticks" || unit == "tick") at += n * PitUnitsPerTick;
      else return fail("unit must be 'ms' or 'ticks'");
      // Even "wait 0 ms" counts: the lines after it no longer act before the program starts.
      waited = true;
      continue;
    }
    if (keyword == "press" || keyword == "release" || keyword == "tap") {
      if (w.size() != 2) return fail(Quoted("expected ", keyword + " KEY", ""));
      // Pause sends no key to the PC: the host takes it, on its first press, as a toggle.
      if (Lower(w[1]) == "pause") {
        if (keyword != "tap") return fail("Pause is only tapped: 'tap Pause'");
        a.What = ScriptAction::Kind::Pause;
        out.push_back(std::move(a));
        continue;
      }
      if (!LookUpKey(w[1], a.Scan, a.Extended)) return fail(Quoted("unknown key ", w[1], ""));
      a.What = keyword == "press" ? ScriptAction::Kind::Press
               : keyword == "release" ? ScriptAction::Kind::Release : ScriptAction::Kind::Tap;
    } else if (keyword == "snapshot" || keyword == "world") {
      if (w.size() != 2) return fail(Quoted("expected ", keyword + " NAME", ""));
      if (!SafeName(w[1])) return fail("a name is letters, digits, '-', '_' and '.', not starting with '.'");
      a.What = keyword == "snapshot" ? ScriptAction::Kind::Snapshot : ScriptAction::Kind::World;
      a.Name = std::string(w[1]);
    } else if (keyword == "quit") {
      if (w.size() != 1) return fail("'quit' takes nothing after it");
      a.What = ScriptAction::Kind::Quit;
    } else {
      return fail(Quoted("unknown command ", w[0], ""));
    }
    out.push_back(std::move(a));
  }
  // MENDED: a last `wait` counts; the script runs out when its last line has ended.
  if (waited) {
    // End does nothing when applied, but it holds a place in the list until its time, so
    // Finished() turns true only after the last wait has run out. A script without a wait gets
    // none.
    ScriptAction end;
    end.What = ScriptAction::Kind::End;
    end.At = at;
    end.Line = lineNumber;
    out.push_back(std::move(end));
  }
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error) {
  // Far beyond any script a person or a test writes.
  constexpr FileKind Script{"script", "script", uint64_t(16) << 20};
  std::string text;
  if (!ReadFileBytes(path, Script, text, error)) {
    // Only a reading error needs the program's name in front; ParseScript's messages begin with
    // the path and the line.
    error = "dredmole: cannot read the script " + error;
    return false;
  }
  return ParseScript(text, path, out, error);
}

void PressKey(Pc& pc, uint8_t scan, bool extended, bool down) { QueueKey(pc.Keyboard, scan, extended, down); }

namespace {

// MENDED: a script whose files cannot be written stops at once, and the run
// fails: later snapshots would be missing too.
void StopForMissingFile(ScriptPlayer& player, Pc& pc, const char* what, const std::string& name,
                        const std::string& why) {
  player.Problems += std::string("dredmole: cannot write ") + what + " " + player.OutDir + "/" + name + " (" + why + ")\n";
  pc.QuitRequested = true;
}

bool IsKey(const ScriptAction& a) {
  return a.What == ScriptAction::Kind::Press || a.What == ScriptAction::Kind::Release ||
         a.What == ScriptAction::Kind::Tap;
}

// Network play: the script's keys are this side's person, stamped by the
// session for both machines like the keyboard's.
void KeyToSession(HostRunner& runner, Pc& pc, const ScriptAction& a, PcKey key) {
  // Make code 0 stands for no key here, and nothing is sent. A tap passes both conditions below:
  // down, then up.
  if (key.Make == 0) return;
  if (a.What != ScriptAction::Kind::Release) RouteKeyChange(runner, pc, key, true);
  if (a.What != ScriptAction::Kind::Press) RouteKeyChange(runner, pc, key, false);
}

// The caller has already moved `Next` past this line. With a gate the key kinds leave early and do
// not touch player.Keys; the other kinds run the same with or without one.
void ApplyAction(ScriptPlayer& player, HostRunner& runner, Pc& pc, const ScriptAction& a, PitTime now) {
  const PcKey key = RoutedKey(runner, KeySource::Script, PcKey{a.Scan, a.Extended});
  if (runner.Route.Gate && IsKey(a)) return KeyToSession(runner, pc, a, key);
  switch (a.What) {
    case ScriptAction::Kind::Press: PressOnce(player.Keys, pc.Keyboard, key, now); break;
    case ScriptAction::Kind::Release: {
      // What the script holds it lets go of, even if the seat has changed hands since.
      const PcKey raw{a.Scan, a.Extended};
      ReleaseOnce(player.Keys, pc.Keyboard, IsDown(player.Keys, raw) ? raw : key, now);
      break;
    }
    case ScriptAction::Kind::Tap:
      PressOnce(player.Keys, pc.Keyboard, key, now);
      ReleaseOnce(player.Keys, pc.Keyboard, key, now);
      break;
    case ScriptAction::Kind::Snapshot: {
      std::string text = SnapshotText(pc);
      // Cleared so that the reason reported below cannot be one left by an earlier call.
      errno = 0;
      if (!player.OutDir.empty() && !WriteSnapshotFiles(pc, now, player.OutDir + "/" + a.Name, text))
        StopForMissingFile(player, pc, "snapshot", a.Name, SystemReason(errno));
      // Kept in memory even when the files could not be written, and moved only after the writing
      // is done with the text. A second snapshot of the same name replaces the first.
      player.Snapshots[a.Name] = std::move(text);
      break;
    }
    case ScriptAction::Kind::World:
      errno = 0;
      if (player.OutDir.empty()) break;
      if (player.World == nullptr || player.World->Block == nullptr)
        StopForMissingFile(player, pc, "world", a.Name, "there is no world yet: the program has not started; wait first");
      else if (!WriteWorldFiles(*player.World, player.OutDir + "/" + a.Name))
        StopForMissingFile(player, pc, "world", a.Name, SystemReason(errno));
      break;
    case ScriptAction::Kind::Pause:
      if (runner.Route.Gate) runner.Route.Gate->TogglePause(runner);
      break;
    case ScriptAction::Kind::Quit: pc.QuitRequested = true; break;
    case ScriptAction::Kind::End: break;
  }
}

}  // namespace

PitTime ScriptPlayer::NextTime() const {
  // The earlier of the next line and the next key break still waiting in Keys. Breaks can outlast
  // the last line, so a finished script may still return a real time.
  return std::min(Finished() ? PitNever : Actions[Next].At - PausedFor, NextWaitingBreak(Keys));
}

// With a gate this stops at the first key line, and the lines behind it wait as well, which keeps
// the script's order. ApplyDue picks them up later, their time being 0.
void ScriptPlayer::ApplyBeforeStart(HostRunner& runner, Pc& pc) {
  // A session takes its keys from the program's first wait on.
  while (!Finished() && Actions[Next].BeforeStart && !pc.QuitRequested && !(runner.Route.Gate && IsKey(Actions[Next])))
    ApplyAction(*this, runner, pc, Actions[Next++], 0);
}

// Only moves the offset; the line itself runs at the next ApplyDue. With the next line at 500,
// `now` 300 and nothing passed yet, PausedFor becomes 200: the line is due at 300, and one written
// for 600 is due at 400.
bool ScriptPlayer::PassWaitAt(PitTime now) {
  if (Finished() || Actions[Next].At - PausedFor <= now) return false;
  PausedFor = Actions[Next].At - now;
  return true;
}

void ScriptPlayer::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  // A tap's break goes in after the stop request too, as the window's does.
  SendWaitingBreaks(Keys, pc.Keyboard, now);
  while (!Finished() && Actions[Next].At - PausedFor <= now && !pc.QuitRequested)
    ApplyAction(*this, runner, pc, Actions[Next++], now);
}
