#include "game/round/sound.h"

#include "platform/pc.h"
#include "game/state/round_state.h"
#include "game/state/program.h"

namespace {

constexpr uint16_t SpeakerGatePort = 0x61, TimerControlPort = 0x43, Timer2Port = 0x42;
constexpr uint8_t Timer2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint32_t TimerClock = 1193181;
constexpr uint16_t LowestTone = 18;         // the divisor of 18 Hz or less does not fit 16 bits

// Slot c + k of the ring, c the slot sounding now.
uint16_t& Ahead(RoundState& r, int32_t k) { return r.SoundQueue[uint32_t(r.SoundCursor + k) & (SoundSlots - 1)]; }

// A rising run of tones: the 16-bit accumulator's high byte is the slot offset.
void Sweep(RoundState& r, uint16_t step, int tones, uint16_t base, uint16_t rise) {
  uint16_t acc = 256;
  for (int m = 1; m <= tones; ++m) {
    Ahead(r, acc >> 8) = uint16_t(rise * m + base);
    acc = uint16_t(acc + step);
  }
}

}  // namespace

void QueueSound(Program& p, RoundState& r, uint8_t kind) {
  switch (kind) {
    case SoundWallHit:
      for (int k = 1; k <= 4; ++k) Ahead(r, 2 * k) = uint16_t(20 * k + 50);
      break;
    case SoundDig:
      Ahead(r, 1) = 40;
      break;
    case SoundTankHit:
      for (int sweep = 0; sweep < 4; ++sweep) Sweep(r, uint16_t(Random(p, 848)), 7, 40, 15);
      Ahead(r, 1) = 1000;
      break;
    case SoundExplosion:
      for (int sweep = 0; sweep < 40; ++sweep) {
        const uint16_t s = uint16_t(Random(p, 1024));
        Sweep(r, s, 22, 40, uint16_t(s / 128));
      }
      Ahead(r, 1) = 1000;
      break;
    case SoundFire:
      Ahead(r, 1) = 5000;
      break;
    case SoundBump:
      for (int k = 1; k <= 3; ++k) {
        Ahead(r, 2 * k) = 40;
        Ahead(r, 2 * k + 1) = 45;
      }
      break;
    default:
      break;
  }
}

void PlaySoundStep(Program& p, RoundState& r) {
  r.SoundQueue[r.SoundCursor & (SoundSlots - 1)] = 0;
  r.SoundCursor = uint16_t((r.SoundCursor + 1) & (SoundSlots - 1));
  if (!r.SoundOn) return;
  const uint16_t f = r.SoundQueue[r.SoundCursor];
  if (f != 0)
    SpeakerTone(p, f);
  else
    SpeakerOff(p);
}

void SpeakerTone(Program& p, uint16_t frequency) {
  if (frequency <= LowestTone) return;
  const uint8_t gate = InPort(p.pc, SpeakerGatePort);
  // KEPT: the timer is set up only when both gate bits are clear.
  if ((gate & 3) == 0) {
    OutPort(p.pc, SpeakerGatePort, uint8_t(gate | 3));
    OutPort(p.pc, TimerControlPort, Timer2SquareWave);
  }
  const uint16_t divisor = uint16_t(TimerClock / frequency);
  OutPort(p.pc, Timer2Port, uint8_t(divisor & 0xFF));
  OutPort(p.pc, Timer2Port, uint8_t(divisor >> 8));
}

void SpeakerOff(Program& p) { OutPort(p.pc, SpeakerGatePort, uint8_t(InPort(p.pc, SpeakerGatePort) & 0xFC)); }
