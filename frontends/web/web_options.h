#pragma once
#include <string>
#include <vector>

#include "session/options.h"
#include "session/script.h"

// The page's URL parameters (?adapter=ega&clock=...&mute=1&computer=green:hard), checked as the
// command line's options are; replay=FILE is a file the page put in its own file
// system, pauseonblur=0 plays on while the page is hidden or without the focus,
// rumble=0 keeps the pads still;
// two are for tests: script=TEXT plays a script
// of the headless host's syntax, after which (unless it quits) the page holds the picture of
// that moment; keylog=1 lists every key byte the keyboard controller takes.
struct WebOptions {
  HostOptions Host;
  std::vector<ScriptAction> Script;
  bool HoldAtScriptEnd = false;
  bool KeyLog = false;
  bool PauseOnBlur = true;
  bool Rumble = true;
};

// Parameters come as name, value, name, value...; on a bad one returns false
// with a message for the page.
bool ParseWebParameters(int count, const char* const* nameValues, WebOptions& out, std::string& error);
