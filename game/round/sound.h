#pragma once
#include <cstdint>

struct Program;
struct RoundState;

enum SoundKind : uint8_t {
  SoundWallHit = 0,
  SoundDig = 1,
  SoundTankHit = 2,
  SoundExplosion = 3,
  SoundFire = 4,
  SoundBump = 5,
};

// Writes the kind's pattern of frequencies into the ring ahead of the cursor.
void QueueSound(Program& p, RoundState& r, uint8_t kind);
// Advances the ring one slot and sets the speaker to it while sound is on.
void PlaySoundStep(Program& p, RoundState& r);
void SpeakerTone(Program& p, uint16_t frequency);
void SpeakerOff(Program& p);
