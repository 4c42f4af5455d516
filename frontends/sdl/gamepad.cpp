#include "frontends/sdl/gamepad.h"

#include <SDL.h>

#include <cctype>
#include <string>
#include <utility>

#include "frontends/sdl/pause.h"
#include "frontends/sdl/sdl_host.h"

namespace {

Pad* PadOf(Gamepads& pads, int32_t instance) {
  for (Pad& p : pads.Pads)
    if (p.Controller && p.Instance == instance) return &p;
  return nullptr;
}

bool Contains(const char* name, const std::string& part) {
  if (part.empty() || !name) return false;
  std::string n(name), q(part);
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : q) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n.find(q) != std::string::npos;
}

bool SideTaken(const Gamepads& pads, int side) {
  for (const Pad& p : pads.Pads)
    if (p.Controller && p.Side == side) return true;
  return false;
}

PadReading Read(SDL_GameController* c) {
  PadReading r;
  r.StickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  r.StickY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
  r.Trigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  constexpr std::pair<SDL_GameControllerButton, PadControl> buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
      {SDL_CONTROLLER_BUTTON_A, PadFire},         {SDL_CONTROLLER_BUTTON_START, PadStart},
      {SDL_CONTROLLER_BUTTON_BACK, PadBack}};
  for (const auto& [button, control] : buttons)
    if (SDL_GameControllerGetButton(c, button)) r.Buttons |= 1u << control;
  return r;
}

bool Update(SdlHost& host, Pc& pc, Pad& pad) {
  return HoldPadControls(pad.Held, host, pc, pad.Side, PadControlBits(Read(pad.Controller)), IsPaused(host));
}

// A new pad: its pinned side, else the first free one in order, of the tanks
// that people at this machine drive (not a computer's, not the other machine's).
int SideFor(const Gamepads& pads, const HostSettings& s, const SessionSeats& seats, const char* name) {
  Seat mine[TankSeats];
  const int count = PersonSeats(seats, mine);
  int order[TankSeats];
  for (int i = 0; i < count; ++i) order[i] = int(mine[i]);
  if (count == 2 && s.SwapPads) std::swap(order[0], order[1]);
  for (int i = 0; i < count; ++i)
    if (Contains(name, s.PinnedPad[order[i]]) && !SideTaken(pads, order[i])) return order[i];
  for (int i = 0; i < count; ++i)
    if (!SideTaken(pads, order[i]) && s.PinnedPad[order[i]].empty()) return order[i];
  for (int i = 0; i < count; ++i)
    if (!SideTaken(pads, order[i])) return order[i];
  return -1;
}

bool Added(SdlHost& host, int deviceIndex) {
  Gamepads& pads = host.Pads;
  const int32_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (PadOf(pads, instance)) return false;  // told twice at start-up
  for (Pad& p : pads.Pads) {
    if (p.Controller) continue;
    p.Controller = SDL_GameControllerOpen(deviceIndex);
    if (!p.Controller) return false;
    p.Instance = instance;
    p.Side = SideFor(pads, host.Settings, host.Route.Seats, SDL_GameControllerName(p.Controller));
    return false;
  }
  return false;
}

bool Removed(SdlHost& host, Pc& pc, int32_t instance) {
  Pad* pad = PadOf(host.Pads, instance);
  if (!pad) return false;
  const bool sent = LetGoOfPadHold(pad->Held, host, pc);
  const int side = pad->Side;
  SDL_GameControllerClose(pad->Controller);
  *pad = Pad{};
  // A pad beyond two takes the side that came free.
  for (Pad& p : host.Pads.Pads)
    if (p.Controller && p.Side < 0 && side >= 0) {
      p.Side = side;
      break;
    }
  return sent;
}

}  // namespace

void OpenGamepads(Gamepads& pads) {
  // Pads already plugged in arrive as events too.
  pads.Open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void CloseGamepads(Gamepads& pads) {
  if (!pads.Open) return;
  for (Pad& p : pads.Pads)
    if (p.Controller) SDL_GameControllerClose(p.Controller);
  pads = Gamepads{};
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool HandlePadEvent(SdlHost& host, Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: return Added(host, e.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED: return Removed(host, pc, e.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = PadOf(host.Pads, e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which);
      return pad && Update(host, pc, *pad);
    }
    default: return false;
  }
}

void LetGoOfPads(Gamepads& pads) {
  for (Pad& p : pads.Pads) ForgetPadHold(p.Held);
}

void RumbleSide(Gamepads& pads, int side, uint16_t strength, uint32_t milliseconds) {
  for (Pad& p : pads.Pads)
    if (p.Controller && p.Side == side) SDL_GameControllerRumble(p.Controller, strength, strength, milliseconds);
}
