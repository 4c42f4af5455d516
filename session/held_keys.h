#pragma once
#include "session/pc_key.h"
#include "platform/keyboard.h"
#include "platform/time.h"

struct HostRunner;

// The keys the program has been sent a make code for and no break code yet.
// Several holders (keyboard keys, pad buttons) may hold one PC key: its break
// goes out when the last lets go, so keyboard and pad mix cleanly, and every
// key can be let go on the program's behalf when the window loses the keyboard.
struct HeldKeys {
  uint8_t Holders[PcKeySlots] = {};
  bool Down[PcKeySlots] = {};
  PitTime MadeAt[PcKeySlots] = {};
  // Let go of before the program could read it: the break waits (see TapHold).
  bool BreakWaits[PcKeySlots] = {};
  // Held since before the match-end map: its repeats must not dismiss it.
  bool NoRepeat[PcKeySlots] = {};
};

// A match reads its key table once a tick: a key tapped faster than that is
// held for one tick, so the program sees every tap once.
constexpr PitTime TapHold = PitUnitsPerTick;

// These return true when bytes went to the keyboard controller.
// One more holder: the make code (again, for a key that is already down, as a
// second press is another keystroke to the BIOS).
bool Hold(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now);
// The keyboard's typematic repeat: the make code again, for a key still held.
bool Repeat(HeldKeys& held, KeyboardController& k, PcKey key);
// One holder fewer: the break code when it was the last (or later, see TapHold).
bool LetGo(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now);
// Every held key's break code, now; no holders remain.
bool ReleaseAll(HeldKeys& held, KeyboardController& k);
bool IsDown(const HeldKeys& held, PcKey key);
// For a source that is one holder (a script): a press of a key that is down
// is its make code again; a release lets go as LetGo does (a tap's break
// waits), or sends the break code of a key that is not down.
bool PressOnce(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now);
bool ReleaseOnce(HeldKeys& held, KeyboardController& k, PcKey key, PitTime now);

// When the next waiting break is due; PitNever for none.
PitTime NextWaitingBreak(const HeldKeys& held);
bool SendWaitingBreaks(HeldKeys& held, KeyboardController& k, PitTime now);
// In a host's wait: the waiting breaks that the paced clock has reached (`due`)
// go in as the host's input at `at`; true when any did.
bool TakeWaitingBreaks(HostRunner& runner, HeldKeys& held, KeyboardController& k, PitTime due, PitTime at);
// The keys held now send no more repeats until they are pressed anew.
void StopRepeats(HeldKeys& held);
