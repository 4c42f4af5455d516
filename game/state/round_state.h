#pragma once
#include <cstdint>

#include "game/rules.h"

// Headings: 0 up, clockwise in 45-degree steps.
using Direction = uint8_t;
inline constexpr int16_t DirectionDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int16_t DirectionDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

constexpr int ShotSlots = 6;
constexpr int BurstSlots = 30;
constexpr int ParticlesPerBurst = 40;
constexpr int SoundSlots = 256;

struct Tank {
  int16_t X = 0, Y = 0;
  int16_t Direction = 0;
  int16_t Energy = 0, Shield = 0;
  int16_t ShownEnergy = 0, ShownShield = 0;
  int16_t BaseX = 0, BaseY = 0;
  int16_t DigPause = -1;
  bool DirectionHeld = false;
  int16_t FireCooldown = 0;
  int16_t StaticFrames = 0;
};

struct Shot {
  int16_t X = -1;  // -1: a free slot
  int16_t Y = 0;
  uint8_t Direction = 0;
};

// Position in 1/32 pixel; X = -1 (FFFFh) marks a stopped particle.
struct Particle {
  int16_t X = -1, Y = 0;
  int16_t VX = 0, VY = 0;
};

struct DebrisBurst {
  bool Active = false;
  int16_t ParticleCount = 0;
  int16_t Lifetime = 0;
  int16_t Age = 0;
  Particle Particles[ParticlesPerBurst + 1];  // 1..40
};

// Everything a running match holds; one instance lives inside PlayMatch.
// Players, shot slots, bursts and particles count from 1, so index 0 is unused.
struct RoundState {
  Tank Tanks[3];
  Shot Shots[3][ShotSlots + 1];
  DebrisBurst Bursts[BurstSlots + 1];
  int16_t BurstCount = 0;
  uint16_t SoundQueue[SoundSlots] = {};
  uint16_t SoundCursor = 0;
  bool SoundOn = true;
  bool RoundOver = false;
  bool MatchOver = false;
  int16_t EndCountdown = -1;
  int16_t MeterPhase = 2;
  uint16_t LastTick = 0;
  uint16_t TickMarker = 160;
};
