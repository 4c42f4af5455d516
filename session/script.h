#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/held_keys.h"
#include "platform/time.h"

struct Pc;

// One line of an input script, at the time the waits before it add up to.
struct ScriptAction {
  // End: the time the last line ends at, waits included; the script runs out there.
  // Pause: `tap Pause`, the session's pause in network play (nothing on one machine).
  enum class Kind { Press, Release, Tap, Pause, Snapshot, World, Quit, End };
  Kind What = Kind::Quit;
  PitTime At = 0;
  bool BeforeStart = false;  // no wait came before it: it acts before the program starts
  uint8_t Scan = 0;          // set-1 make code
  bool Extended = false;     // sent with an E0 prefix
  std::string Name;          // snapshot and world names
  int Line = 0;
};

// Parses a script; on a bad line returns false with "FILE:LINE: message".
bool ParseScript(std::string_view text, std::string_view fileName, std::vector<ScriptAction>& out,
                 std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error);
// The set-1 code of a key name of the script; false for an unknown name.
bool LookUpKey(std::string_view name, uint8_t& scan, bool& extended);
// The name LookUpKey knows a key by, as the README spells it; empty for a key without one.
std::string KeyNameOf(uint8_t scan, bool extended);

struct HostRunner;

// Plays a script into a PC at its wait points.
struct ScriptPlayer {
  std::vector<ScriptAction> Actions;
  size_t Next = 0;
  std::string OutDir;               // empty: keep snapshots in memory only
  std::map<std::string, std::string> Snapshots;  // name -> text snapshot, for tests
  std::string Problems;             // files that could not be written
  const struct WorldMap* World = nullptr;  // the program's world, for `world` lines
  // The script's keys are held as the window's are, so a tap lasts until a match's frame has read it.
  HeldKeys Keys;
  // The waits that passed while a network session stood paused: the lines'
  // times run that much ahead of the emulated clock.
  PitTime PausedFor = 0;

  bool Finished() const { return Next >= Actions.size(); }
  PitTime NextTime() const;
  // Key lines go through the runner's input route as a person's keys at this
  // machine: a key for a tank the computer drives does nothing.
  void ApplyBeforeStart(HostRunner& runner, Pc& pc);
  // Everything due by now; a quit sets the PC's stop request.
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now);
  // The game stands paused at `now`: the wait before the next line passes at
  // once (the waits after it as the game goes on). False when nothing comes.
  bool PassWaitAt(PitTime now);
};

void PressKey(Pc& pc, uint8_t scan, bool extended, bool down);
