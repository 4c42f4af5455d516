/*
 * Puts the launcher's menu over the running program and feeds it the window's events. Opening lets
 * go of held keys, pauses the program and starts text input; closing ends the menu's pause and
 * shows the program's picture again. While the menu is open, TakeMenuEvent takes keys, text,
 * clicks and pad input, and Follow acts on the outcome the launcher returns. To start or quit,
 * Ending records the choice and QuitRequested asks the session to stop. Without host.Launch none
 * of the public functions does anything.
 */
#include "frontends/sdl/launcher_screen.h"

#include <SDL.h>

#include <cstdio>

#include "frontends/sdl/key_input.h"
#include "frontends/sdl/key_map.h"
#include "frontends/sdl/key_remap.h"
#include "frontends/sdl/launch_state.h"
#include "frontends/sdl/pause.h"
#include "frontends/sdl/presenter.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"
#include "platform/pc.h"
#include "platform/screen_changes.h"

namespace {

bool IsOpen(const SdlHost& host) { return host.Launch && host.Launch->Menu.Open; }

// The menu's heading is what the player reads first; scripts read it here, once a page.
void Tell(LaunchState& launch, const std::string& heading) {
  if (heading == launch.Told) return;
  launch.Told = heading;
  std::fprintf(stderr, "dredmole: menu: %s\n", heading.c_str());
}

// The program's own picture afresh, then the menu's page over it (not over the last page).
void Draw(SdlHost& host, const Pc& pc) {
  LaunchState& launch = *host.Launch;
  Picture& pic = *host.Screen.Frame;
  const DisplayPhase phase = PhaseAt(MillisecondsFromPit(host.Clock));
  DirtyRows all;
  FindChangedRows(nullptr, pc, phase, all);
  RenderRows(pc.Video, pc.Mem, phase, all, pic);
  const LauncherView view = ViewOf(launch.Menu);
  Tell(launch, view.Heading);
  std::vector<std::string> lines = WrapForPicture(pic, view.Heading);
  lines.push_back("");
  // Counted after the wrapped heading and the blank line, so this is the index of the first menu
  // row among the drawn lines. RowAt subtracts it again to turn a click into a row.
  launch.FirstRow = int(lines.size());
  for (const std::string& row : view.Rows) lines.push_back("  " + row);
  launch.Place = DrawTextBox(pic, lines, launch.FirstRow + view.Selected, true);
  ShowWholeFrame(host.Screen, host.Window.Window);
  // The next picture from the PC is drawn in full, under the menu.
  host.Screen.HaveShown = false;
}

bool RequestEnd(SdlHost& host, Pc& pc, LauncherOutcome ending) {
  CloseMenu(host, pc);
  // The ending is recorded even if a quit was already requested; the return value is true only
  // when this call made the request.
  host.Launch->Ending = ending;
  if (pc.QuitRequested) return false;
  pc.QuitRequested = true;
  return true;
}

void ApplySettings(SdlHost& host) {
  LaunchState& launch = *host.Launch;
  std::string error;
  SaveLauncherSettings(launch, error);
  if (!error.empty()) {
    std::fprintf(stderr, "dredmole: %s\n", error.c_str());
    launch.Menu.Message = "The settings could not be written: " + error;
  } else {
    launch.Menu.Message = "Settings saved.";
  }
  // The keys and the volume hold at once; the adapter and the scale from the next start.
  host.Settings = launch.Settings;
  // After a failed save launch.Settings is unchanged, so the old bindings stay in force; the
  // volume below comes from the menu either way.
  BuildKeyRemap(host.Remap, host.Settings);
  host.Volume = launch.Menu.Values.Volume;
  if (host.Audio) SetAudioVolume(*host.Audio, host.Volume);
}

// What a choice in the menu does to the session; true when it was input for the PC (an end).
bool Follow(SdlHost& host, Pc& pc, LauncherOutcome outcome) {
  switch (outcome) {
    case LauncherOutcome::None: break;
    // CloseMenu has already presented the program's picture, so nothing is drawn here. The
    // outcomes that leave the switch by break redraw the menu, because even None can mean a new
    // row, page or message.
    case LauncherOutcome::Closed: CloseMenu(host, pc); return false;
    case LauncherOutcome::Start:
    case LauncherOutcome::Quit: return RequestEnd(host, pc, outcome);
    case LauncherOutcome::SaveSettings: ApplySettings(host); break;
  }
  if (IsOpen(host)) Draw(host, pc);
  return false;
}

bool MenuKeyOf(SDL_Scancode s, MenuKey& key) {
  switch (s) {
    case SDL_SCANCODE_UP: key = MenuKey::Up; return true;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_TAB: key = MenuKey::Down; return true;
    case SDL_SCANCODE_LEFT: key = MenuKey::Left; return true;
    case SDL_SCANCODE_RIGHT: key = MenuKey::Right; return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: key = MenuKey::Enter; return true;
    case SDL_SCANCODE_ESCAPE: key = MenuKey::Back; return true;
    case SDL_SCANCODE_BACKSPACE: key = MenuKey::Erase; return true;
    default: return false;
  }
}

bool PadKeyOf(Uint8 button, MenuKey& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = MenuKey::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = MenuKey::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = MenuKey::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = MenuKey::Right; return true;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: key = MenuKey::Enter; return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: key = MenuKey::Back; return true;
    default: return false;
  }
}

// The window keys (fullscreen, screenshot, volume) still work under the menu.
bool WindowKeyUnderMenu(SDL_Scancode s) {
  return s == SDL_SCANCODE_F11 || s == SDL_SCANCODE_F12 || s == SDL_SCANCODE_F7 || s == SDL_SCANCODE_F8;
}

bool TakeMenuKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& k, bool& input) {
  Launcher& menu = host.Launch->Menu;
  // Releases are kept from the program as well, except those of the window keys, which go on to
  // their usual handling.
  if (k.type != SDL_KEYDOWN) return !WindowKeyUnderMenu(k.keysym.scancode);
  if (k.keysym.scancode == SDL_SCANCODE_F9) {
    if (!k.repeat) CloseMenu(host, pc);
    return true;
  }
  // Alt+Enter switches fullscreen here as in the program's menus.
  if (k.keysym.scancode == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT)) {
    if (!k.repeat) ToggleFullscreen(host.Window);
    return true;
  }
  // Escape is left out so that it goes on to PressMenuKey as Back, which ends the remapping.
  if (TakesKeys(menu) && k.keysym.scancode != SDL_SCANCODE_ESCAPE) {
    // Repeats are ignored, or a key held a little too long would be bound to the following actions
    // too.
    if (!k.repeat) BindKey(menu, PcKeyOf(k.keysym.scancode));
    Draw(host, pc);
    return true;
  }
  MenuKey key;
  if (MenuKeyOf(k.keysym.scancode, key)) {
    input = Follow(host, pc, PressMenuKey(menu, key));
    return true;
  }
  return !WindowKeyUnderMenu(k.keysym.scancode);
}

// The row under a click: the window's point in the picture's rows.
int RowAt(const SdlHost& host, int windowX, int windowY) {
  const LaunchState& launch = *host.Launch;
  const Picture& pic = *host.Screen.Frame;
  int w = 0, h = 0;
  SDL_GetWindowSize(host.Window.Window, &w, &h);
  const OutputRect r = PictureRect(w, h, pic.Width, pic.Height, host.Screen.Aspect);
  if (r.Height <= 0 || launch.Place.RowHeight == 0 || windowX < r.X || windowX >= r.X + r.Width) return -1;
  const int y = (windowY - r.Y) * pic.Height / r.Height;
  if (y < launch.Place.Y) return -1;
  // A click on the heading gives a negative number and one below the box a number too large;
  // ClickRow refuses both.
  return (y - launch.Place.Y) / launch.Place.RowHeight - launch.FirstRow;
}

}  // namespace

void OpenMenuOver(SdlHost& host, Pc& pc, const std::string& message) {
  if (!host.Launch) return;
  LaunchState& launch = *host.Launch;
  // Cleared on any opening, so OpenMenuWhenDue does not open the menu a second time in this
  // session.
  launch.OpenAtProgramMenu = false;
  OpenLauncher(launch.Menu, message);
  // The volume in force now may differ from the one the menu last held, so the settings page
  // starts from it.
  launch.Menu.Values.Volume = host.Volume;
  // The open menu swallows key releases, so a key still held here would otherwise stay down for
  // the program.
  LetGoOfEverything(host, pc);
  PauseForMenu(host, true);
  // SDL_TEXTINPUT events, which fill the code, path, server and name fields, come only while text
  // input is on.
  SDL_StartTextInput();
  launch.Told.clear();  // each opening says so
  Draw(host, pc);
}

void CloseMenu(SdlHost& host, Pc& pc) {
  if (!host.Launch) return;
  host.Launch->Menu.Open = false;
  SDL_StopTextInput();
  PauseForMenu(host, false);
  // The program's own picture again, in full.
  host.Screen.HaveShown = false;
  // Open is already false, so KeepMenu adds no menu over this picture.
  PresentNow(host, pc);
}

void OpenMenuWhenDue(SdlHost& host, Pc& pc) {
  if (host.Launch && host.Launch->OpenAtProgramMenu && host.SeenPhase == ProgramPhase::Menu &&
      host.Screen.FirstPictureShown)
    OpenMenuOver(host, pc, host.Launch->Menu.Message);
}

void KeepMenu(SdlHost& host, const Pc& pc, bool drew) {
  // A newly drawn program picture has covered the menu, so the menu is drawn over it again; if
  // nothing was drawn, it still stands.
  if (drew && IsOpen(host)) Draw(host, pc);
}

// The return value tells whether the menu took the event; input tells whether it also ended the
// session, which counts as input for the PC.
bool TakeMenuEvent(SdlHost& host, Pc& pc, const SDL_Event& e, bool& input) {
  input = false;
  if (!host.Launch) return false;
  if (!IsOpen(host)) {
    // With the menu closed only a fresh press of F9 is taken; its repeats are passed on, so
    // holding the key does not open the menu again.
    if (e.type != SDL_KEYDOWN || e.key.keysym.scancode != SDL_SCANCODE_F9 || e.key.repeat) return false;
    OpenMenuOver(host, pc);
    return true;
  }
  Launcher& menu = host.Launch->Menu;
  MenuKey key;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return TakeMenuKey(host, pc, e.key, input);
    case SDL_TEXTINPUT:
      TypeText(menu, e.text.text);
      Draw(host, pc);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        input = Follow(host, pc, ClickRow(menu, RowAt(host, e.button.x, e.button.y)));
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (PadKeyOf(e.cbutton.button, key)) input = Follow(host, pc, PressMenuKey(menu, key));
      return true;
    case SDL_CONTROLLERBUTTONUP:
    // Stick movement and button releases do nothing in the menu, but are taken so that they do not
    // reach the program.
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
  }
}

bool TakeDroppedFile(SdlHost& host, Pc& pc, const char* path) {
  if (!host.Launch || !path) return false;
  Launcher& menu = host.Launch->Menu;
  // Works whether the menu is open or closed: the path is filled in and the arguments made here,
  // without going through the Replay page.
  menu.Answers.ReplayPath = path;
  menu.Arguments = LaunchArguments(LaunchChoice::Replay, menu.Answers);
  std::fprintf(stderr, "dredmole: playing the replay dropped on the window, %s\n", path);
  return RequestEnd(host, pc, LauncherOutcome::Start);
}
