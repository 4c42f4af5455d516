#pragma once
#include <SDL_events.h>

#include <cstdint>

#include "frontends/common/pad_controls.h"
#include "session/pc_key.h"

struct Pc;
struct SdlHost;
struct HostSettings;
typedef struct _SDL_GameController SDL_GameController;

// Game controllers through SDL's game controller API, with hot-plug. The
// first pad drives BLUE, the second GREEN (the settings swap or pin them);
// D-pad and left stick are the player's direction keys, A or the right
// trigger fire, Start is F1 and Back Esc. They go through the same held keys
// as the keyboard, so both mix and release cleanly.

struct Pad {
  SDL_GameController* Controller = nullptr;
  int32_t Instance = -1;  // SDL's joystick instance id
  int Side = -1;          // the Seat it drives, or -1: a pad beyond two only has Start and Back
  PcKey Holding[PadControls] = {};
};

struct Gamepads {
  static constexpr int MaxPads = 4;
  Pad Pads[MaxPads];
  bool Open = false;
};

constexpr int StickDeadZone = 10000;     // of 32767
constexpr int TriggerThreshold = 16384;  // of 32767

// The stick's eight directions: the four direction controls held (by Action).
void StickDirections(int x, int y, bool out[4]);

void OpenGamepads(Gamepads& pads);
void CloseGamepads(Gamepads& pads);
// Pad arrivals, departures, buttons and axes; true when bytes went to the keyboard.
bool HandlePadEvent(SdlHost& host, Pc& pc, const SDL_Event& e);
// Forgets what the pads hold (the keys themselves were let go of).
void LetGoOfPads(Gamepads& pads);
// A pulse on the pads of one side, when they can rumble.
void RumbleSide(Gamepads& pads, int side, uint16_t strength, uint32_t milliseconds);
