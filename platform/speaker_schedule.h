#pragma once
#include <atomic>
#include <cstdint>

#include "platform/time.h"

// When each setting of the speaker is to be heard. The round loop sets the
// speaker a few times in quick succession and then waits most of a tick; heard
// as written, only the last setting of each burst would sound. So settings
// take turns: each starts no sooner than a third of a tick after the one
// before, and never later than one tick after it was made, so an "off" at the
// end of a round is heard within a tick.
//
// One writer (the program thread) and any number of readers, each with its own
// cursor; readers may run on other threads (the audio callback). No locks, no
// allocation: a fixed ring with an atomic count of entries written.
// MENDED: settings microseconds apart would otherwise never be heard.
constexpr PitTime ToneSpacing = PitUnitsPerTick / 3;
constexpr PitTime LongestToneDelay = PitUnitsPerTick;

struct ScheduledTone {
  PitTime At = 0;
  uint32_t MilliHz = 0;  // 0: silent
};

struct SpeakerSchedule {
  static constexpr uint32_t Size = 1024;  // 4 settings a tick at most: 14 s of backlog for a stalled reader
  struct Slot {
    std::atomic<PitTime> At{0};
    std::atomic<uint32_t> MilliHz{0};
  };
  Slot Slots[Size];
  std::atomic<uint64_t> Written{0};
  // Odd while the writer goes back and writes a stretch again (a correction);
  // not part of a copy, so a restored schedule keeps counting.
  std::atomic<uint32_t> Rewrites{0};
  std::atomic<uint64_t> RewrittenFrom{0};  // the first entry written again
  // Writer only.
  PitTime LastMade = 0;
  PitTime LastAt = 0;

  // CopySchedule, so that a saved state copies a speaker whole.
  SpeakerSchedule& operator=(const SpeakerSchedule& from);
};

// A setting of the speaker made at `made` (non-decreasing); returns when it is to be heard.
PitTime ScheduleTone(SpeakerSchedule& s, PitTime made, uint32_t milliHz);

struct ScheduleReader {
  uint64_t Next = 0;      // index of the next entry to read
  uint32_t MilliHz = 0;   // what sounds for this reader now
  uint64_t Missed = 0;    // entries overwritten before this reader got to them
  uint32_t Rewrites = 0;  // the writer's count this reader has followed
};

// Takes the next entry if it is due by `now`; false when there is none yet.
bool TakeDueTone(const SpeakerSchedule& s, ScheduleReader& r, PitTime now, ScheduledTone& out);
// When the next entry this reader has not taken is heard; false while none is
// written. A reader a whole ring behind gets 0: the next ToneAt sorts it out.
bool NextToneTime(const SpeakerSchedule& s, const ScheduleReader& r, PitTime& at);
// The tone this reader hears at `now`, after every entry due by then.
uint32_t ToneAt(const SpeakerSchedule& s, ScheduleReader& r, PitTime now);
// When the last entry written so far is heard (0 before any); on the writer's thread only.
PitTime ScheduleEnd(const SpeakerSchedule& s);

// The writer's copy of a whole schedule, for a saved state. Readers of `to`
// must be told (ResyncReader) once it has been restored into.
void CopySchedule(const SpeakerSchedule& from, SpeakerSchedule& to);
// A correction: the schedule was just restored to an earlier point and is
// written again from there. Until FinishRewrite readers take nothing (what
// they hear goes on); then each skips, unheard, what was written again for
// times it has passed and hears what that leaves sounding, so nothing plays
// twice and the sound follows the corrected settings.
void StartRewrite(SpeakerSchedule& s);
void FinishRewrite(SpeakerSchedule& s);
// Puts a reader at the end of what is written, hearing `milliHz` from now on.
void ResyncReader(const SpeakerSchedule& s, ScheduleReader& r, uint32_t milliHz);
