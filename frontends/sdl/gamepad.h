#pragma once
#include <SDL_events.h>

#include <cstdint>

#include "frontends/common/pad_controls.h"

struct Pc;
struct SdlHost;
struct HostSettings;
typedef struct _SDL_GameController SDL_GameController;

// Game controllers through SDL's game controller API, with hot-plug. The
// first pad drives BLUE, the second GREEN (the settings swap or pin them);
// each is read into the shared PadReading, which says what it holds.
struct Pad {
  SDL_GameController* Controller = nullptr;
  int32_t Instance = -1;  // SDL's joystick instance id
  int Side = -1;          // the Seat it drives, or -1: a pad beyond two only has Start and Back
  PadHold Held;
};

struct Gamepads {
  static constexpr int MaxPads = 4;
  Pad Pads[MaxPads];
  bool Open = false;
};

void OpenGamepads(Gamepads& pads);
void CloseGamepads(Gamepads& pads);
// Pad arrivals, departures, buttons and axes; true when bytes went to the keyboard.
bool HandlePadEvent(SdlHost& host, Pc& pc, const SDL_Event& e);
// Forgets what the pads hold (the keys themselves were let go of).
void LetGoOfPads(Gamepads& pads);
// A pulse on the pads of one side, when they can rumble.
void RumbleSide(Gamepads& pads, int side, uint16_t strength, uint32_t milliseconds);
