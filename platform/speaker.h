#pragma once
#include <cstdint>

#include "platform/time.h"

// One change of what the speaker plays: a square wave of FrequencyHz (0 = silent).
struct ToneChange {
  PitTime Time = 0;
  uint32_t FrequencyMilliHz = 0;
};

// Timer channel 2 and the port 61h gate; every change of the resulting tone is
// recorded with its time for the host's audio.
struct PcSpeaker {
  uint8_t Port61 = 0;          // bit 0 timer 2 gate, bit 1 speaker data
  uint8_t Control = 0;         // last control byte for channel 2
  uint16_t Divisor = 0;        // 0 stands for 65536
  uint16_t PendingLow = 0;
  bool ExpectHighByte = false;
  uint32_t CurrentMilliHz = 0;  // what sounds now
  static constexpr int RingSize = 4096;
  ToneChange Ring[RingSize];
  uint32_t RingWrite = 0;      // total changes ever written; the host reads behind it
};

void SpeakerWritePort(PcSpeaker& s, uint16_t port, uint8_t value, PitTime now);
// The tone that the gate and divisor select now, in millihertz (0 when silent).
uint32_t SpeakerToneMilliHz(const PcSpeaker& s);
