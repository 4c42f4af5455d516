#include "world/world_gen.h"

#include "shell/program.h"

// Stand-in until the generator exists: the world is complete at once.
void GenerateWorld(Program& p) {
  if (p.Shell.WorldGenPhase == -2) p.Shell.WorldGenPhase = -1;
}

void StampRockBlob(Program&, int16_t, int16_t, int16_t) {}
