#pragma once
#include <cstdint>

#include "platform/speaker_schedule.h"
#include "platform/time.h"

// Timer channel 2 and the port 61h gate. Every setting of the speaker is
// recorded with its time, also one that repeats the tone already sounding:
// the round loop sets it once per slot of its sound queue, and each slot is
// to be heard. A setting is an "off" (bits 0-1 of 61h cleared, or 61h written
// again unchanged), an "on" (both bits set), or a count loaded while the
// speaker is on. An "on" that a count load follows at once is one setting.
struct PcSpeaker {
  uint8_t Port61 = 0;          // bit 0 timer 2 gate, bit 1 speaker data
  uint8_t Control = 0;         // last control byte for channel 2
  uint16_t Divisor = 0;        // 0 stands for 65536
  uint16_t PendingLow = 0;
  bool ExpectHighByte = false;
  bool OnPending = false;      // the gate opened; the count load that usually follows completes the setting
  PitTime OnPendingTime = 0;
  uint32_t CurrentMilliHz = 0;  // what the last recorded setting plays
  SpeakerSchedule Schedule;    // every setting, at the time it is to be heard
};

// How many settings the program has made so far.
inline uint64_t SettingsMade(const PcSpeaker& s) { return s.Schedule.Written.load(std::memory_order_acquire); }

void SpeakerWritePort(PcSpeaker& s, uint16_t port, uint8_t value, PitTime now);
// The tone that the gate and divisor select now, in millihertz (0 when silent).
uint32_t SpeakerToneMilliHz(const PcSpeaker& s);
// Records an "on" still waiting for its count load; hosts may call it when the program waits.
void SettleSpeaker(PcSpeaker& s);
