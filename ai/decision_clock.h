#pragma once
#include <cstdint>

// How long the computer's decisions took, in whole microseconds (the last
// bucket holds everything longer): filled by a tool that asks for it, never
// by the game.
struct DecisionClock {
  static constexpr int Buckets = 1024;
  uint64_t Count[Buckets] = {};
  uint64_t Decisions = 0;
  uint32_t WorstNanos = 0;
};

inline void AddDecision(DecisionClock& c, uint32_t nanos) {
  const uint32_t us = nanos / 1000;
  ++c.Count[us < DecisionClock::Buckets ? us : DecisionClock::Buckets - 1];
  ++c.Decisions;
  if (nanos > c.WorstNanos) c.WorstNanos = nanos;
}
inline void MergeDecisions(DecisionClock& into, const DecisionClock& from) {
  for (int i = 0; i < DecisionClock::Buckets; ++i) into.Count[i] += from.Count[i];
  into.Decisions += from.Decisions;
  if (from.WorstNanos > into.WorstNanos) into.WorstNanos = from.WorstNanos;
}
// The microseconds within which the given share (0..1) of the decisions took.
inline int DecisionPercentile(const DecisionClock& c, double share) {
  uint64_t seen = 0;
  for (int i = 0; i < DecisionClock::Buckets; ++i)
    if ((seen += c.Count[i]) >= uint64_t(share * double(c.Decisions))) return i + 1;
  return DecisionClock::Buckets;
}
