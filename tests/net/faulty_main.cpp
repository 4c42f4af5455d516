// The program with network faults planted, for the tests that must see them
// caught; the shipped program has no way to plant them.
//   DREDMOLE_TEST_NET_VERSION=V   this side announces version V in the handshake
//   DREDMOLE_TEST_DESYNC_TICK=N   this side's screen changes as tick N begins
//   DREDMOLE_TEST_WAIT_MS=MS      a headless host on a meeting server waits MS for its joiner
//   DREDMOLE_TEST_DROP=FILE       F6 in the window drops FILE on it, as a file manager would
//                                 (xdotool cannot drag and drop)
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "apps/dredmole/run_program.h"
#include "platform/pc.h"

namespace {

struct Desync {
  uint32_t Tick = UINT32_MAX;
};

void ChangeScreenAt(void* context, Pc& pc, uint32_t tick) {
  if (tick == static_cast<const Desync*>(context)->Tick) pc.Mem.TextScreen()[0] ^= 0x01;
}

int DropOnF6(void* file, SDL_Event* e) {
  if (e->type != SDL_KEYDOWN || e->key.keysym.scancode != SDL_SCANCODE_F6 || e->key.repeat) return 1;
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup(static_cast<const char*>(file));
  drop.drop.windowID = e->key.windowID;
  SDL_PushEvent(&drop);
  return 1;
}

const char* Given(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  NetFaults faults;
  Desync desync;
  faults.Version = Given("DREDMOLE_TEST_NET_VERSION");
  if (const char* tick = Given("DREDMOLE_TEST_DESYNC_TICK")) {
    desync.Tick = uint32_t(std::strtoul(tick, nullptr, 10));
    faults.AtTick = ChangeScreenAt;
    faults.Context = &desync;
  }
  if (const char* wait = Given("DREDMOLE_TEST_WAIT_MS")) faults.HeadlessWaitMs = uint32_t(std::strtoul(wait, nullptr, 10));
  if (const char* file = Given("DREDMOLE_TEST_DROP")) SDL_AddEventWatch(DropOnF6, const_cast<char*>(file));
  return RunProgram(argc, argv, faults);
}
