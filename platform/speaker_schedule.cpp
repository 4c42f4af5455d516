#include "platform/speaker_schedule.h"

#include <algorithm>

PitTime ScheduleTone(SpeakerSchedule& s, PitTime made, uint32_t milliHz) {
  const uint64_t n = s.Written.load(std::memory_order_relaxed);
  made = std::max(made, s.LastMade);
  PitTime at = made;
  if (n > 0) at = std::max(made, s.LastAt + ToneSpacing);
  // A backlog never holds a setting back more than a tick: the ones still
  // waiting then collapse into this one. Every entry keeps within a tick of
  // its own time, so this never goes before the previous entry.
  at = std::min(at, made + LongestToneDelay);
  s.LastMade = made;
  s.LastAt = at;

  // The slot may still be read by a reader a whole ring behind; the fence
  // lets such a reader see that the count moved on before it trusts the slot.
  std::atomic_thread_fence(std::memory_order_release);
  SpeakerSchedule::Slot& slot = s.Slots[n % SpeakerSchedule::Size];
  slot.At.store(at, std::memory_order_relaxed);
  slot.MilliHz.store(milliHz, std::memory_order_relaxed);
  s.Written.store(n + 1, std::memory_order_release);
  return at;
}

namespace {

// False while the writer is correcting; after a correction, moves the reader
// past what was written again for times it has heard already.
bool FollowRewrite(const SpeakerSchedule& s, ScheduleReader& r, PitTime now) {
  const uint32_t n = s.Rewrites.load(std::memory_order_acquire);
  if (n == r.Rewrites) return true;
  if (n & 1u) return false;
  r.Rewrites = n;
  r.Next = std::min(r.Next, s.RewrittenFrom.load(std::memory_order_relaxed));
  ScheduledTone passed;
  while (TakeDueTone(s, r, now, passed)) {
  }
  return true;
}

}  // namespace

void StartRewrite(SpeakerSchedule& s) {
  const uint64_t from = s.Written.load(std::memory_order_relaxed);
  const uint32_t n = s.Rewrites.load(std::memory_order_relaxed);
  if (n & 1u) {
    s.RewrittenFrom.store(std::min(from, s.RewrittenFrom.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    return;
  }
  s.RewrittenFrom.store(from, std::memory_order_relaxed);
  s.Rewrites.store(n + 1, std::memory_order_release);
}

void FinishRewrite(SpeakerSchedule& s) {
  const uint32_t n = s.Rewrites.load(std::memory_order_relaxed);
  if (n & 1u) s.Rewrites.store(n + 1, std::memory_order_release);
}

bool TakeDueTone(const SpeakerSchedule& s, ScheduleReader& r, PitTime now, ScheduledTone& out) {
  if (!FollowRewrite(s, r, now)) return false;
  for (;;) {
    const uint64_t written = s.Written.load(std::memory_order_acquire);
    if (r.Next >= written) return false;
    if (written - r.Next > SpeakerSchedule::Size) {
      r.Missed += written - SpeakerSchedule::Size - r.Next;
      r.Next = written - SpeakerSchedule::Size;
    }
    const SpeakerSchedule::Slot& slot = s.Slots[r.Next % SpeakerSchedule::Size];
    const ScheduledTone tone{slot.At.load(std::memory_order_relaxed), slot.MilliHz.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    // Once the writer has reached a whole ring past this entry, the slot may
    // already hold a newer one: skip ahead and try again.
    if (s.Written.load(std::memory_order_relaxed) - r.Next >= SpeakerSchedule::Size) {
      ++r.Missed;
      ++r.Next;
      continue;
    }
    if (tone.At > now) return false;
    ++r.Next;
    r.MilliHz = tone.MilliHz;
    out = tone;
    return true;
  }
}

bool NextToneTime(const SpeakerSchedule& s, const ScheduleReader& r, PitTime& at) {
  // After a correction the reader's next look sorts out where it stands.
  const uint32_t rewrites = s.Rewrites.load(std::memory_order_acquire);
  if (rewrites != r.Rewrites) {
    at = 0;
    return (rewrites & 1u) == 0;
  }
  const uint64_t written = s.Written.load(std::memory_order_acquire);
  if (r.Next >= written) return false;
  at = written - r.Next >= SpeakerSchedule::Size ? 0
                                                 : s.Slots[r.Next % SpeakerSchedule::Size].At.load(std::memory_order_relaxed);
  return true;
}

uint32_t ToneAt(const SpeakerSchedule& s, ScheduleReader& r, PitTime now) {
  ScheduledTone tone;
  while (TakeDueTone(s, r, now, tone)) {
  }
  return r.MilliHz;
}

PitTime ScheduleEnd(const SpeakerSchedule& s) { return s.LastAt; }

void CopySchedule(const SpeakerSchedule& from, SpeakerSchedule& to) {
  // Every member by name, so one added fails to build here until it is copied
  // or said not to be. A correction's count stays the copy's: readers follow it.
  const auto& [slots, written, rewrites, rewrittenFrom, lastMade, lastAt] = from;
  for (uint32_t i = 0; i < SpeakerSchedule::Size; ++i) {
    const auto& [at, milliHz] = slots[i];
    to.Slots[i].At.store(at.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.Slots[i].MilliHz.store(milliHz.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  to.LastMade = lastMade;
  to.LastAt = lastAt;
  to.Written.store(written.load(std::memory_order_acquire), std::memory_order_release);
}

void ResyncReader(const SpeakerSchedule& s, ScheduleReader& r, uint32_t milliHz) {
  r.Next = s.Written.load(std::memory_order_acquire);
  r.MilliHz = milliHz;
  r.Rewrites = s.Rewrites.load(std::memory_order_acquire) & ~1u;
}

SpeakerSchedule& SpeakerSchedule::operator=(const SpeakerSchedule& from) {
  CopySchedule(from, *this);
  return *this;
}
