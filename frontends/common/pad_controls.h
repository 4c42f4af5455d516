#pragma once
#include <cstdint>

#include "game/rules.h"

struct HostRunner;
struct Pc;

// A game controller as the window and the page read it: D-pad and left stick
// are the player's direction keys, A or the right trigger fire, Start is F1 and
// Back Esc. The first five controls are a tank's actions, each at its Action.
// Each front end reads its pads into a PadReading (SDL's game
// controllers, the page's Gamepad API); what the reading holds, and the keys it
// presses through the input route, are decided here for both.
enum PadControl {
  PadUp = int(Action::Up), PadDown = int(Action::Down), PadLeft = int(Action::Left), PadRight = int(Action::Right),
  PadFire = int(Action::Fire), PadStart = TankActions, PadBack, PadControls
};
constexpr int PadControlOf(Action a) { return int(a); }

constexpr int StickDeadZone = 10000;     // of 32767
constexpr int TriggerThreshold = 16384;  // of 32767

struct PadReading {
  int StickX = 0, StickY = 0;  // the left stick, -32768..32767, y growing downwards
  int Trigger = 0;             // the right trigger, 0..32767
  uint32_t Buttons = 0;        // D-pad, A, Start and Back as 1 << PadUp..PadBack (A as PadFire)
};

// The stick's eight directions: up, down, left, right as PadUp..PadRight.
void StickDirections(int x, int y, bool out[4]);
// The controls a reading holds, as 1 << PadControl.
uint32_t PadControlBits(const PadReading& reading);
// The key a control sends from a pad that drives `side` (Blue, Green, or -1:
// a pad that drives no tank has only Start and Back).
PcKey PadControlKey(int side, int control);

// What one pad's controls hold down (the routed keys).
struct PadHold {
  PcKey Keys[PadControls] = {};
};

// The pad now holds the controls in `bits`: what it no longer holds is let go
// of, and what is new pressed, through the input route as the keyboard's keys,
// so both mix and release cleanly. A paused game takes no new presses. True
// when bytes went to the keyboard.
bool HoldPadControls(PadHold& hold, HostRunner& runner, Pc& pc, int side, uint32_t bits, bool paused);
// Lets go of everything the pad holds (it went away); true when bytes went.
bool LetGoOfPadHold(PadHold& hold, HostRunner& runner, Pc& pc);
// Forgets what the pad holds (the keys themselves were let go of).
void ForgetPadHold(PadHold& hold);
