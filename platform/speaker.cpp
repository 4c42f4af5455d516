#include "platform/speaker.h"

namespace {

bool Enabled(uint8_t port61) { return (port61 & 0x03) == 0x03; }

void Record(PcSpeaker& s, PitTime time, uint32_t tone) {
  s.CurrentMilliHz = tone;
  ScheduleTone(s.Schedule, time, tone);
}

void WriteGate(PcSpeaker& s, uint8_t value, PitTime now) {
  SettleSpeaker(s);
  const uint8_t old = s.Port61;
  s.Port61 = value;
  if (Enabled(value) && !Enabled(old)) {
    // Programs open the gate and then load the count: wait for it.
    s.OnPending = true;
    s.OnPendingTime = now;
  } else if ((value & 0x03) != (old & 0x03) || value == old) {
    Record(s, now, SpeakerToneMilliHz(s));
  }
  // Otherwise only other bits moved (the keyboard's acknowledge pulse): no setting.
}

void LoadCount(PcSpeaker& s, uint16_t divisor, PitTime now) {
  s.Divisor = divisor;
  s.ExpectHighByte = false;
  s.OnPending = false;
  if (Enabled(s.Port61)) Record(s, now, SpeakerToneMilliHz(s));
}

void WriteCount(PcSpeaker& s, uint8_t value, PitTime now) {
  switch ((s.Control >> 4) & 3) {
    case 1: LoadCount(s, value, now); break;
    case 2: LoadCount(s, uint16_t(value << 8), now); break;
    default:
      if (!s.ExpectHighByte) {
        s.PendingLow = value;
        s.ExpectHighByte = true;
      } else {
        LoadCount(s, uint16_t(s.PendingLow | (value << 8)), now);
      }
      break;
  }
}

}  // namespace

uint32_t SpeakerToneMilliHz(const PcSpeaker& s) {
  // The speaker follows timer channel 2 only while both the gate and the data bit are set.
  if (!Enabled(s.Port61)) return 0;
  const uint64_t divisor = s.Divisor == 0 ? 65536 : s.Divisor;
  return uint32_t(PitHz * 1000 / divisor);
}

void SettleSpeaker(PcSpeaker& s) {
  if (!s.OnPending) return;
  s.OnPending = false;
  Record(s, s.OnPendingTime, SpeakerToneMilliHz(s));
}

void SpeakerWritePort(PcSpeaker& s, uint16_t port, uint8_t value, PitTime now) {
  switch (port) {
    case 0x43:
      // Only channel 2 matters here; a new control byte restarts the low/high sequence.
      if ((value >> 6) == 2) {
        s.Control = value;
        s.ExpectHighByte = false;
      }
      break;
    case 0x42: WriteCount(s, value, now); break;
    case 0x61: WriteGate(s, value, now); break;
    default: break;
  }
}
