// dredmole_ladder [WORLDS] [THREADS] [FIRST] [LEVEL]: plays the computer
// levels against each other and against the scripted players on seeded
// worlds FIRST .. FIRST+WORLDS-1 (by default 40 worlds the levels were not
// tuned on) and prints the table; with LEVEL, only the lines where that
// level is the subject.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tools/ladder/ladder.h"

int main(int argc, char** argv) {
  const int worlds = argc > 1 ? std::atoi(argv[1]) : 40;
  const int threads = argc > 2 ? std::atoi(argv[2]) : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const int first = argc > 3 ? std::atoi(argv[3]) : HeldOutFirst;
  std::vector<Pairing> pairings = FullLadder();
  if (argc > 4) {
    std::erase_if(pairings, [&](const Pairing& p) { return std::strcmp(ComputerLevelName(p.Subject.Level), argv[4]) != 0; });
  }
  if (worlds < 1 || worlds > 1000 || threads < 1 || threads > 64 || first < 0 || first > 100000 || pairings.empty() ||
      argc > 5) {
    std::fprintf(stderr, "usage: dredmole_ladder [WORLDS 1..1000] [THREADS 1..64] [FIRST 0..100000] [easy|normal|hard]\n");
    return 2;
  }
  PrintLadder(stdout, pairings, PlayLadder(pairings, first, worlds, threads), first, worlds);
  return 0;
}
