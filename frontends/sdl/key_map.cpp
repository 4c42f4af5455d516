#include "frontends/sdl/key_map.h"

#include <SDL_scancode.h>

#include <array>

namespace {

// SDL numbers its scancodes by USB usage, as the shared table does.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_LCTRL == 0xE0);

struct Table {
  std::array<PcKey, SDL_NUM_SCANCODES> Keys{};
};

Table MakeTable() {
  Table t;
  const PhysicalKeyTable all = PhysicalKeys();
  for (int i = 0; i < all.Count; ++i) t.Keys[all.Keys[i].Usage] = all.Keys[i].Key;
  return t;
}

}  // namespace

PcKey PcKeyOf(int sdlScancode) {
  static const Table table = MakeTable();
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return PcKey{};
  return table.Keys[sdlScancode];
}
