// dredmole_soak [MATCHES] [SEED]: plays whole matches with random keys and
// checks the match state after every frame.
#include <cstdio>
#include <cstdlib>

#include "apps/soak/soak.h"

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 1000;
  const uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
  const SoakResult r = RunSoak(seed, matches);
  std::printf("matches %d frames %llu hash %016llx status %d\n", r.Matches, static_cast<unsigned long long>(r.Frames),
              static_cast<unsigned long long>(r.FinalHash), r.Status);
  if (!r.Problem.empty()) {
    std::printf("problem: %s\n", r.Problem.c_str());
    return 1;
  }
  return r.Status == 0 && r.Matches >= matches ? 0 : 1;
}
