/*
 * Opens and closes controllers as SDL reports them, gives each a tank's side where one is free,
 * and turns its state into key presses. A button or axis event makes the pad's whole state be read
 * again, and only the differences from the keys it already holds go through the input route. The
 * pad table in the host is the shared state: a slot with a Controller is in use, one without is
 * free. OpenGamepads has to run before pad events can arrive, and CloseGamepads empties the table.
 */
#include "frontends/sdl/gamepad.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "frontends/sdl/pause.h"
#include "frontends/sdl/sdl_host.h"

namespace {

constexpr PcKey F1{0x3B, false}, Esc{0x01, false};

// The instance id stays with a pad while it is connected, whereas device indexes shift as others
// come and go.
Pad* PadOf(Gamepads& pads, int32_t instance) {
  for (Pad& p : pads.Pads)
    if (p.Controller && p.Instance == instance) return &p;
  return nullptr;
}

bool Contains(const char* name, const std::string& part) {
  // An empty part has to be refused here, because find would report it in any name and an unset
  // pin would match every pad.
  if (part.empty() || !name) return false;
  std::string n(name), q(part);
  // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte in a name
  // can be.
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : q) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n.find(q) != std::string::npos;
}

bool SideTaken(const Gamepads& pads, int side) {
  for (const Pad& p : pads.Pads)
    if (p.Controller && p.Side == side) return true;
  return false;
}

// What a pad's controls should hold now.
void Wanted(const Pad& pad, PcKey out[PadControls]) {
  SDL_GameController* c = pad.Controller;
  bool on[PadControls] = {};
  StickDirections(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                  SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), on);
  // Added to what the stick gave, so D-pad and stick work together.
  on[PadControlOf(Action::Up)] |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
  on[PadControlOf(Action::Down)] |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
  on[PadControlOf(Action::Left)] |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
  on[PadControlOf(Action::Right)] |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
  on[PadControlOf(Action::Fire)] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0 ||
                                   SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TriggerThreshold;
  on[PadStart] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START) != 0;
  on[PadBack] = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK) != 0;
  for (int i = 0; i < PadControls; ++i) out[i] = PcKey{};
  for (int a = 0; a < TankActions; ++a) {
    const int control = PadControlOf(Action(a));
    if (on[control] && pad.Side >= 0) out[control] = KeyOf(Seat(pad.Side), Action(a));
  }
  if (on[PadStart]) out[PadStart] = F1;
  if (on[PadBack]) out[PadBack] = Esc;
}

bool Update(SdlHost& host, Pc& pc, Pad& pad) {
  PcKey want[PadControls];
  Wanted(pad, want);
  bool sent = false;
  for (int i = 0; i < PadControls; ++i) {
    // An unchanged control sends nothing, so the many events of a moving stick do not repeat its
    // key.
    if (pad.Holding[i] == want[i]) continue;
    sent |= RouteLetGo(host, pc, pad.Holding[i]);
    pad.Holding[i] = PcKey{};
    // A paused game takes no new presses, as from the keyboard.
    const PcKey key = IsPaused(host) ? PcKey{} : RoutedKey(host, KeySource::Pad, want[i]);
    if (key.Make == 0) continue;
    // The routed key is kept, not the wanted one, so that the later release names the key that was
    // really pressed.
    pad.Holding[i] = key;
    sent |= RouteHold(host, pc, key);
  }
  return sent;
}

bool LetGoOfPad(SdlHost& host, Pc& pc, Pad& pad) {
  bool sent = false;
  for (PcKey& k : pad.Holding) {
    sent |= RouteLetGo(host, pc, k);
    k = PcKey{};
  }
  return sent;
}

// A new pad: its pinned side, else the first free one in order, of the tanks
// that people at this machine drive (not a computer's, not the other machine's).
int SideFor(const Gamepads& pads, const HostSettings& s, const SessionSeats& seats, const char* name) {
  Seat mine[TankSeats];
  const int count = PersonSeats(seats, mine);
  int order[TankSeats];
  for (int i = 0; i < count; ++i) order[i] = int(mine[i]);
  // With both tanks driven by people here, swapping makes the first unpinned pad take the second
  // seat in the list.
  if (count == 2 && s.SwapPads) std::swap(order[0], order[1]);
  for (int i = 0; i < count; ++i)
    if (Contains(name, s.PinnedPad[order[i]]) && !SideTaken(pads, order[i])) return order[i];
  // Sides pinned to some other pad are passed over, so that pad still finds its side free if it
  // arrives later.
  for (int i = 0; i < count; ++i)
    if (!SideTaken(pads, order[i]) && s.PinnedPad[order[i]].empty()) return order[i];
  // With only pinned sides left, a pad that matches none takes one rather than driving no tank.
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
    // The slot already has its Controller, but its Side is still -1, so the pad does not count as
    // holding a side against itself.
    p.Side = SideFor(pads, host.Settings, host.Route.Seats, SDL_GameControllerName(p.Controller));
    return false;
  }
  return false;
}

bool Removed(SdlHost& host, Pc& pc, int32_t instance) {
  Pad* pad = PadOf(host.Pads, instance);
  if (!pad) return false;
  // The keys must be let go of before the slot is cleared, or nothing would remember them and they
  // would stay down. The side is saved for the same reason.
  const bool sent = LetGoOfPad(host, pc, *pad);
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

void StickDirections(int x, int y, bool out[4]) {
  const int64_t ax = std::llabs(x), ay = std::llabs(y);
  // The dead zone is round, not per axis: x 6000 and y 7000 give 85,000,000, under 100,000,000, so
  // neither counts.
  if (ax * ax + ay * ay < int64_t(StickDeadZone) * StickDeadZone) return;
  // Eight sectors of 45 degrees: an axis counts where it is more than tan 22.5 degrees of the other.
  if (ax * 1000 > ay * 414) out[PadControlOf(x < 0 ? Action::Left : Action::Right)] = true;
  if (ay * 1000 > ax * 414) out[PadControlOf(y < 0 ? Action::Up : Action::Down)] = true;
}

void OpenGamepads(Gamepads& pads) {
  // Pads already plugged in arrive as events too.
  pads.Open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void CloseGamepads(Gamepads& pads) {
  if (!pads.Open) return;
  for (Pad& p : pads.Pads)
    if (p.Controller) SDL_GameControllerClose(p.Controller);
  // Resetting the table also clears Open, so a second call returns at once.
  pads = Gamepads{};
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool HandlePadEvent(SdlHost& host, Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    // Here the event carries a device index; in the other pad events it is an instance id.
    case SDL_CONTROLLERDEVICEADDED: return Added(host, e.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED: return Removed(host, pc, e.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = PadOf(host.Pads, e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which);
      // A pad that found no free slot has no entry, and its events are ignored.
      return pad && Update(host, pc, *pad);
    }
    default: return false;
  }
}

// Sends no releases, unlike LetGoOfPad. A control still down differs from its emptied slot, so the
// pad's next button or axis event can press it again.
void LetGoOfPads(Gamepads& pads) {
  for (Pad& p : pads.Pads)
    for (PcKey& k : p.Holding) k = PcKey{};
}

void RumbleSide(Gamepads& pads, int side, uint16_t strength, uint32_t milliseconds) {
  // Both motors get the same strength, and a new pulse replaces one still running.
  for (Pad& p : pads.Pads)
    if (p.Controller && p.Side == side) SDL_GameControllerRumble(p.Controller, strength, strength, milliseconds);
}
