#pragma once
#include "session/runner.h"

struct WebHost;

// Tells the page whether a match is running: it then asks before the page is
// closed and leaves F11 and Alt+Enter to the game.
struct MatchWatcher : SessionWatcher {
  bool InMatch = false;
  void Waited(HostRunner& runner, Pc& pc) override;
};

// keylog=1: every byte the keyboard controller takes, for the page's tests.
struct KeyLogWatcher : SessionWatcher {
  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner& runner, uint8_t byte) override;
};

// script=TEXT: where the script ends the page holds the picture of that
// moment, emulated time standing still, so a test can compare it.
struct ScriptHold : TimedInput {
  WebHost& Host;
  PitTime At = PitNever;
  explicit ScriptHold(WebHost& host, PitTime at) : Host(host), At(at) {}
  PitTime NextTime() const override { return At; }
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
};
