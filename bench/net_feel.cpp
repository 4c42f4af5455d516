// How network play feels, for both modes over a link in memory at several
// round trips (a fixed delay each way) and losses: two sessions paced to the link's virtual clock (as
// windows are to the real one), each player changing its Up key on a script.
// Per link: the median ticks from a change to where the changer's machine
// ("own") and the other machine ("other") show it, and the rollback
// corrections per minute that moved the other tank where it is shown.
// Latencies count ticks beyond one machine's (a key shows there in the
// frame after it); "delay" is own keys' delay in a round as picked from the
// round trip measured at the start.
//   dredmole_net_feel [SECONDS]   seconds of key changes (default 30)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/state/program.h"
#include "netplay/rollback.h"
#include "support/paced_pair.h"

namespace {

constexpr double TickMs = 1000.0 * PitUnitsPerTick / PitHz;
constexpr uint32_t FirstChangeMs = 6000;

// A script that starts from the menu (BLUE starts the match), changes Up every `everyMs`, then ends (BLUE).
std::string Script(bool blue, uint32_t firstMs, uint32_t everyMs, uint32_t seconds, std::vector<PitTime>& changes) {
  std::string s = blue ? "wait 2000 ms\ntap f1\nwait " + std::to_string(firstMs - 2000) + " ms\n"
                       : "wait " + std::to_string(firstMs) + " ms\n";
  const char* key = blue ? "w" : "up";
  bool down = false;
  for (uint32_t at = firstMs; at < FirstChangeMs + seconds * 1000; at += everyMs) {
    changes.push_back(PitFromMilliseconds(at));
    down = !down;
    s += std::string(down ? "press " : "release ") + key + "\nwait " + std::to_string(everyMs) + " ms\n";
  }
  if (down) s += std::string("release ") + key + "\n";
  s += blue ? "wait 1000 ms\ntap esc\nwait 1500 ms\ntap esc\nwait 2000 ms\n" : "wait 100000 ms\n";
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Feel {
  double Own[2] = {}, Other[2] = {};
  double SnapsPerMinute = 0;
  uint32_t Delay = 0;  // own keys' delay in a round's frames, in ticks, as picked from the round trip measured
  bool Ok = false;
};

// Player p's changes as its own machine and the other showed them, in ticks.
void Latency(const KeyChanges& mine, const KeyChanges& theirs, int p, double& own, double& other) {
  std::vector<double> a, b;
  for (size_t k = 0; k < mine.ChangedMs.size(); ++k) {
    if (k < mine.SeenMs[p].size()) a.push_back((double(mine.SeenMs[p][k]) - mine.ChangedMs[k]) / TickMs);
    if (k < theirs.SeenMs[p].size()) b.push_back((double(theirs.SeenMs[p][k]) - mine.ChangedMs[k]) / TickMs);
  }
  own = Median(a);
  other = Median(b);
}

Feel Measure(bool lockstep, uint32_t roundTripMs, uint32_t lossPercent, uint32_t seconds) {
  std::vector<PitTime> changes[2];
  const std::string blueScript = Script(true, FirstChangeMs, 600, seconds, changes[0]);
  const std::string greenScript = Script(false, FirstChangeMs + 350, 700, seconds, changes[1]);
  const uint32_t half = std::max(1u, roundTripMs / 2);
  MemoryWire wire(MemoryWire::Faults{half, 0, lossPercent, 11});
  PairSide blue, green;
  PlayPacedPair(blue, green, wire, lockstep, blueScript, changes[0], greenScript, changes[1]);
  Feel f;
  f.Ok = blue.Status == 0 && green.Status == 0;
  if (!f.Ok) std::fprintf(stderr, "%s%s%s%s", blue.Error.c_str(), blue.Host.ErrorText.c_str(), green.Error.c_str(),
                          green.Host.ErrorText.c_str());
  const PairSide* sides[2] = {&blue, &green};
  if (blue.Net.Mode) f.Delay = blue.Net.Mode->DelayIn(ProgramPhase::RoundFrame);
  for (int p = 0; p < 2; ++p) Latency(sides[p]->Keys, sides[1 - p]->Keys, p, f.Own[p], f.Other[p]);
  uint64_t snaps = 0;
  for (const PairSide* side : sides)
    if (const Rollback* r = side->Net.Mode->Guesses()) snaps += r->SnapBacks;
  f.SnapsPerMinute = double(snaps) / 2 / (seconds / 60.0);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t seconds = argc > 1 ? uint32_t(std::max(5, std::atoi(argv[1]))) : 30;
  std::printf("%-9s %6s %5s %5s | %-9s %-9s | %-9s %-9s | %s\n", "mode", "rtt ms", "loss", "delay", "own BLUE", "own GREEN",
              "oth BLUE", "oth GREEN", "snap-backs/min");
  int failed = 0;
  for (bool lockstep : {true, false})
    for (uint32_t loss : {0u, 20u})
      for (uint32_t rtt : {0u, 50u, 150u, 300u}) {
        const Feel f = Measure(lockstep, rtt, loss, seconds);
        failed += f.Ok ? 0 : 1;
        std::printf("%-9s %6u %4u%% %5u | %-9.1f %-9.1f | %-9.1f %-9.1f | %.1f%s\n", lockstep ? "lockstep" : "rollback", rtt,
                    loss, f.Delay, f.Own[0], f.Own[1], f.Other[0], f.Other[1], f.SnapsPerMinute, f.Ok ? "" : "  (session failed)");
        std::fflush(stdout);
      }
  return failed == 0 ? 0 : 1;
}
