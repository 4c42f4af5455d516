/*
 * Builds the text that describes a recording from its decoded records alone, without running the
 * program. DescribeReplay writes the header, the length, the inputs and how the recording ended,
 * then walks the scores in order and has DescribeScore print each. A score holds running totals,
 * so the walk keeps the previous record to tell who won a round.
 */
#include "session/replay/replay_info.h"

#include <cstdio>

#include "session/options.h"
#include "session/replay/replay_player.h"

namespace {

std::string Ticks(PitTime at, const char* before = "tick ", const char* after = "") {
  char text[96];
  // Whole tenths, rounded down: 2.59 s gives 25, printed as 2.5.
  const uint64_t tenths = at * 10 / PitHz;
  std::snprintf(text, sizeof text, "%s%llu%s (%llu.%llu s)", before, static_cast<unsigned long long>(at / PitUnitsPerTick),
                after, static_cast<unsigned long long>(tenths / 10), static_cast<unsigned long long>(tenths % 10));
  return text;
}

// Who won the round, from the wins before and after it.
const char* RoundWinner(const MatchRecord& before, const MatchRecord& after) {
  // Wins are totals, so a side won this round if its count rose. From 1-1 to 2-1 player 1 won;
  // from 1-1 to 2-2 both counts rose.
  const bool one = after.Wins[1] > before.Wins[1], two = after.Wins[2] > before.Wins[2];
  if (one && two) return "both destroyed";
  if (one || two) return one ? "player 1 won" : "player 2 won";
  return "no winner";
}

// Players are numbered from 1, so element 0 is left out.
std::string Pair(const char* what, const int16_t (&v)[3]) {
  return std::string(what) + " " + std::to_string(v[1]) + "/" + std::to_string(v[2]);
}

void DescribeScore(std::string& out, const MatchRecord& before, const ReplayScore& s) {
  const MatchRecord& m = s.Match;
  // The record counts the round being played: the one scored is the one before.
  const std::string rounds = std::to_string(m.RoundNumber - 1);
  if (!s.MatchOver) {
    out += "  round " + rounds + " over at " + Ticks(s.At) + ": " + RoundWinner(before, m) +
           ", wins " + std::to_string(m.Wins[1]) + "-" + std::to_string(m.Wins[2]) + "\n";
    return;
  }
  out += "  match over at " + Ticks(s.At) + " after " + rounds + " rounds: wins " +
         std::to_string(m.Wins[1]) + "-" + std::to_string(m.Wins[2]) + "\n";
  out += "    player 1/2: " + Pair("shots fired", m.ShotsFired) + ", " + Pair("hits", m.ShotsHit) + ", " +
         Pair("meters dug", m.MetersDug) + ", " + Pair("travelled", m.MetersTravelled) + "\n";
}

}  // namespace

std::string DescribeReplay(const ReplayFile& f, const std::string& path) {
  const ReplayHeader& h = f.Header;
  std::string out = path + ": DREDMOLE replay, format " + std::to_string(h.FormatVersion) + ", recorded by dredmole " +
                    h.ProgramVersion + "\n";
  out += std::string("  adapter ") + AdapterNameOf(h.Config.Adapter) + ", " + std::to_string(h.Config.FreeMemory) +
         " bytes free, clock " + FormatDateTime(h.Config.Clock) + "\n";
  size_t keys = 0;
  // Keeps the first stop only; every input that is not a stop counts as one key byte.
  const ReplayInput* stop = nullptr;
  for (const ReplayInput& in : f.Inputs) {
    keys += in.Stop ? 0 : 1;
    if (in.Stop && stop == nullptr) stop = &in;
  }
  const PitTime length = LastRecordTime(f);
  out += "  length " + Ticks(length, "", " ticks") + ", " + std::to_string(keys) + " key bytes, " +
         std::to_string(f.Checkpoints.size()) + " checkpoints\n";
  if (stop != nullptr) out += stop->BeforeStart ? "  stop requested before the start\n"
                                                : "  stop requested at " + Ticks(stop->At) + "\n";
  out += f.Complete ? "  ended with status " + std::to_string(f.EndStatus) + "\n"
                    : std::string("  cut short: no end record; it replays all it holds\n");
  int match = 0;
  // True while the last score seen left its match unfinished. The next score then belongs to the
  // same match; otherwise it starts a new one, compared with an empty record.
  bool open = false;
  MatchRecord before;
  for (const ReplayScore& s : f.Scores) {
    if (!open) {
      out += "match " + std::to_string(++match) + "\n";
      before = MatchRecord{};
    }
    DescribeScore(out, before, s);
    // Must follow DescribeScore, which needs the earlier totals.
    before = s.Match;
    open = !s.MatchOver;
  }
  // RoundNumber already counts the round being played, so it is printed as it stands here, not
  // less one.
  if (open && !f.Complete)
    out += "  round " + std::to_string(before.RoundNumber) + " was under way when the recording was cut\n";
  if (match == 0) out += "no round was played\n";
  return out;
}
