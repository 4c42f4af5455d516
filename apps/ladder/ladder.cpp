/*
 * Plays each pairing over a run of seeded worlds and turns the match results into one score per
 * pairing. FullLadder builds the list, PlayLadder spreads it over worker threads as jobs,
 * ScoreMatch folds each match into its pairing's score, and PrintLadder writes the table. Workers
 * draw jobs from one shared counter and write to separate result slots, and scoring waits until
 * they have all joined, so ScoreMatch needs no lock. Scores stay index for index with the
 * pairings, which PrintLadder relies on.
 */
#include "apps/ladder/ladder.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

struct Job {
  int Pairing, World, SubjectSeat;
};

const char* SeatName(const Player& s) { return s.Level != ComputerLevel::None ? ComputerLevelName(s.Level) : ScriptName(s.Kind); }

// 18.2 frames make a second, so 5460 frames print as 300 s.
double Seconds(uint64_t frames) { return double(frames) / 18.2; }

}  // namespace

void ScoreMatch(PairingScore& s, const Pairing& pairing, int world, int subjectSeat, const ComputerMatch& m) {
  // Seats are numbered 1 and 2, so 3 minus one gives the other.
  const int other = 3 - subjectSeat;
  ++s.Matches;
  const bool finished = m.Wins[1] == 3 || m.Wins[2] == 3;
  s.Unfinished += !finished;
  s.Wins += m.Wins[subjectSeat] == 3;
  bool byHits = true;
  for (const ComputerRound& r : m.Rounds) {
    s.MatchFrames += r.Frames;
    // The limit works out to 5460 frames, 300 s; a round of exactly that length is not counted.
    s.LongRounds += r.Frames > 5 * 60 * 182 / 10;
    // The strict comparison keeps the first of equally long rounds, so the world and seat shown
    // depend on the order of the calls.
    if (r.Frames > s.LongestRound) s.LongestRound = r.Frames, s.LongestRoundWorld = world, s.LongestRoundSeat = subjectSeat;
    for (int p = 1; p <= 2; ++p) {
      const Player& seat = p == subjectSeat ? pairing.Subject : pairing.Opponent;
      if (seat.Level != ComputerLevel::None) s.LongestStill = std::max(s.LongestStill, r.LongestStill[p]);
    }
    // One lost round, or one won other than by hits, clears this for good: 3-0 with a dry round is
    // a win but no sweep.
    byHits &= r.Winner == subjectSeat && r.EndedBy == RoundEnd::Hits;
    if (r.EndedBy == RoundEnd::Hits) (r.Winner == subjectSeat ? s.RoundsWonByHits : s.RoundsLostByHits) += 1;
    if (r.EndedBy == RoundEnd::Dry) (r.Winner == subjectSeat ? s.OpponentDry : s.SubjectDry) += 1;
  }
  s.Sweeps += m.Wins[subjectSeat] == 3 && m.Wins[other] == 0 && byHits;
}

std::vector<PairingScore> PlayLadder(const std::vector<Pairing>& pairings, int first, int worlds, int threads,
                                     DecisionClock* timing) {
  std::vector<Job> jobs;
  for (int i = 0; i < int(pairings.size()); ++i)
    for (int w = first; w < first + worlds; ++w)
      for (int seat = 1; seat <= (pairings[size_t(i)].BothSeats() ? 2 : 1); ++seat) jobs.push_back(Job{i, w, seat});
  // Sized before the threads start, so no worker's write can move the vector under another.
  std::vector<ComputerMatch> results(jobs.size());
  std::atomic<size_t> next{0};
  const int workers = std::max(1, threads);
  // Empty without timing, so the merge loop below never dereferences a null pointer.
  std::vector<DecisionClock> clocks(timing ? size_t(workers) : 0);
  auto work = [&](int worker) {
    DecisionClock* clock = timing ? &clocks[size_t(worker)] : nullptr;
    // fetch_add hands each index to one worker; a worker stops when the index it draws is past the
    // end.
    for (size_t j; (j = next.fetch_add(1)) < jobs.size();) {
      const Job& job = jobs[j];
      const Pairing& p = pairings[size_t(job.Pairing)];
      const Player blue = job.SubjectSeat == 1 ? p.Subject : p.Opponent;
      const Player green = job.SubjectSeat == 1 ? p.Opponent : p.Subject;
      const ComputerRun run = RunSeats(blue, green, LadderWorld(job.World), 1, LadderMatchLimit, false, clock);
      if (!run.Matches.empty()) results[j] = run.Matches[0];
      if (getenv("LADDERDBG")) { const ComputerMatch& m = results[j]; fprintf(stderr, "w%d s%d %d-%d:", job.World, job.SubjectSeat, m.Wins[1], m.Wins[2]); for (auto& r : m.Rounds) fprintf(stderr, " %u/%d/%d", r.Frames/18, r.Winner, int(r.EndedBy)); fprintf(stderr, "\n"); }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < workers; ++t) pool.emplace_back(work, t);
  for (std::thread& t : pool) t.join();
  for (const DecisionClock& c : clocks) MergeDecisions(*timing, c);
  std::vector<PairingScore> scores(pairings.size());
  // Job order, not finishing order, so ties for the longest round go the same way whatever the
  // thread count.
  for (size_t j = 0; j < jobs.size(); ++j)
    ScoreMatch(scores[size_t(jobs[j].Pairing)], pairings[size_t(jobs[j].Pairing)], jobs[j].World, jobs[j].SubjectSeat,
               results[j]);
  return scores;
}

std::vector<Pairing> FullLadder() {
  const ComputerLevel levels[3] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard};
  std::vector<Pairing> out;
  // Three levels against 14 scripts give 42 lines, and the loops below add 6 level pairs, the
  // subject never below the opponent: 48 in all.
  for (ComputerLevel level : levels)
    for (int k = int(Script::Idle); k < ScriptCount; ++k) out.push_back(Pairing{Player{level, Script::None}, Player{ComputerLevel::None, Script(k)}});
  for (int a = 0; a < 3; ++a)
    for (int b = a; b >= 0; --b) out.push_back(Pairing{Player{levels[a], Script::None}, Player{levels[b], Script::None}});
  return out;
}

void PrintLadder(std::FILE* out, const std::vector<Pairing>& pairings, const std::vector<PairingScore>& scores,
                 int first, int worlds) {
  std::fprintf(out, "worlds %d..%d; both seats unless the levels are equal (then the first is BLUE)\n", first,
               first + worlds - 1);
  std::fprintf(out, "%-7s %-8s %5s %5s %5s %9s %9s %6s %5s %8s %8s %8s %8s\n", "level", "against", "games", "won",
               "3-0", "hits w/l", "dry o/t", "unfin", ">5m", "mean s", "round s", "at w/s", "still s");
  for (size_t i = 0; i < pairings.size(); ++i) {
    const PairingScore& s = scores[i];
    char hits[16], dry[16], at[24];
    std::snprintf(hits, sizeof hits, "%d/%d", s.RoundsWonByHits, s.RoundsLostByHits);
    std::snprintf(dry, sizeof dry, "%d/%d", s.SubjectDry, s.OpponentDry);
    std::snprintf(at, sizeof at, "%d/%d", s.LongestRoundWorld, s.LongestRoundSeat);
    std::fprintf(out, "%-7s %-8s %5d %5d %5d %9s %9s %6d %5d %8.0f %8.0f %8s %8.1f\n", SeatName(pairings[i].Subject),
                 SeatName(pairings[i].Opponent), s.Matches, s.Wins, s.Sweeps, hits, dry, s.Unfinished, s.LongRounds,
                 s.Matches ? Seconds(s.MatchFrames) / s.Matches : 0.0, Seconds(s.LongestRound), at,
                 Seconds(s.LongestStill));
  }
}
