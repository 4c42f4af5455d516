#include "host/replay/session_hash.h"

#include "round/state_hash.h"
#include "state/program.h"

namespace {

// One step of splitmix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t h, uint64_t v) {
  uint64_t z = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t SessionHash(const Program& program, PitTime clock) {
  const uint64_t match = HashMatchState(program, program.ActiveRound);
  return Mix(Mix(match, program.Rng.State), clock);
}
