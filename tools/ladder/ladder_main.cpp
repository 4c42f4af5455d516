// dredmole_ladder [WORLDS] [THREADS]: plays the computer levels against each
// other and against the scripted players on seeded worlds and prints the table.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tools/ladder/ladder.h"

int main(int argc, char** argv) {
  const int worlds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int threads = argc > 2 ? std::atoi(argv[2]) : int(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
  if (worlds < 1 || worlds > 1000 || threads < 1 || threads > 64) {
    std::fprintf(stderr, "usage: dredmole_ladder [WORLDS 1..1000] [THREADS 1..64]\n");
    return 2;
  }
  const std::vector<Pairing> pairings = FullLadder();
  PrintLadder(stdout, pairings, PlayLadder(pairings, worlds, threads), worlds);
  return 0;
}
