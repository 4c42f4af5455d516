#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/video.h"

// Command-line options of both hosts.
struct HostOptions {
  bool Headless = false;
  std::string ScriptPath;
  std::string OutDir = ".";
  std::string WavPath;
  std::string RecordPath;      // --record: write the session to a replay file
  std::string ReplayPath;      // --replay: play one back (its settings come from the file)
  std::string ReplayInfoPath;  // --replay-info: describe one and stop
  AdapterCode Adapter = AdapterCode::Vga;
  uint32_t FreeMemory = 573440;
  bool ClockGiven = false;
  DateTime Clock;
  bool Fullscreen = false;
  int Scale = 0;  // 0: pick one that fits the desktop
  bool Aspect = true;
  bool Mute = false;
  int Volume = 40;  // percent
  bool Help = false;
  bool Version = false;
};

enum class ParseOutcome { Run, ShowHelp, ShowVersion, Error };

ParseOutcome ParseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);
const char* UsageText();
// The --adapter name of an adapter code; null for a code no PC has.
const char* AdapterNameOf(AdapterCode code);
// The clock a headless run starts from unless --clock says otherwise, so runs repeat.
DateTime DefaultHeadlessClock();
