#include "platform/speaker.h"

namespace {

void RecordIfChanged(PcSpeaker& s, PitTime now) {
  const uint32_t tone = SpeakerToneMilliHz(s);
  if (tone == s.CurrentMilliHz) return;
  s.CurrentMilliHz = tone;
  s.Ring[s.RingWrite % PcSpeaker::RingSize] = ToneChange{now, tone};
  ++s.RingWrite;
}

}  // namespace

uint32_t SpeakerToneMilliHz(const PcSpeaker& s) {
  // The speaker follows timer channel 2 only while both the gate and the data bit are set.
  if ((s.Port61 & 0x03) != 0x03) return 0;
  const uint64_t divisor = s.Divisor == 0 ? 65536 : s.Divisor;
  return uint32_t(PitHz * 1000 / divisor);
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
    case 0x42: {
      const uint8_t access = (s.Control >> 4) & 3;
      if (access == 1) {
        s.Divisor = value;
      } else if (access == 2) {
        s.Divisor = uint16_t(value << 8);
      } else if (!s.ExpectHighByte) {
        s.PendingLow = value;
        s.ExpectHighByte = true;
        return;
      } else {
        s.Divisor = uint16_t(s.PendingLow | (value << 8));
        s.ExpectHighByte = false;
      }
      break;
    }
    case 0x61:
      s.Port61 = value;
      break;
    default:
      return;
  }
  RecordIfChanged(s, now);
}
