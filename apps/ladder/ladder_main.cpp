// dredmole_ladder [WORLDS] [THREADS] [FIRST] [LEVEL]: plays the computer
// levels against each other and against the scripted players on seeded
// worlds FIRST .. FIRST+WORLDS-1 (by default 40 worlds the levels were not
// tuned on) and prints the table; with LEVEL, only the lines where that
// level is the subject (LEVEL:AGAINST, only that line); then how long the computer's decisions took, all of
// them in every match.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "apps/ladder/ladder.h"

int main(int argc, char** argv) {
  const int worlds = argc > 1 ? std::atoi(argv[1]) : 40;
  const int threads = argc > 2 ? std::atoi(argv[2]) : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const int first = argc > 3 ? std::atoi(argv[3]) : HeldOutFirst;
  std::vector<Pairing> pairings = FullLadder();
  if (argc > 4) {
    // LEVEL, or LEVEL:AGAINST for one line.
    const char* colon = std::strchr(argv[4], ':');
    const std::string level(argv[4], colon ? size_t(colon - argv[4]) : std::strlen(argv[4]));
    std::erase_if(pairings, [&](const Pairing& p) {
      const char* against = p.Opponent.Level != ComputerLevel::None ? ComputerLevelName(p.Opponent.Level) : ScriptName(p.Opponent.Kind);
      return level != ComputerLevelName(p.Subject.Level) || (colon && std::strcmp(colon + 1, against) != 0);
    });
  }
  if (worlds < 1 || worlds > 1000 || threads < 1 || threads > 64 || first < 0 || first > 100000 || pairings.empty() ||
      argc > 5) {
    std::fprintf(stderr, "usage: dredmole_ladder [WORLDS 1..1000] [THREADS 1..64] [FIRST 0..100000] [LEVEL[:AGAINST]]\n");
    return 2;
  }
  auto timing = std::make_unique<DecisionClock>();
  PrintLadder(stdout, pairings, PlayLadder(pairings, first, worlds, threads, timing.get()), first, worlds);
  std::printf("decisions %llu: p99 %d us, p99.9 %d us, p99.99 %d us, worst %u us (%d threads at once)\n",
              static_cast<unsigned long long>(timing->Decisions), DecisionPercentile(*timing, 0.99),
              DecisionPercentile(*timing, 0.999), DecisionPercentile(*timing, 0.9999), timing->WorstNanos / 1000,
              threads);
  return 0;
}
