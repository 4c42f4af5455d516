#pragma once
#include <cstdint>

// Emulated time is counted in periods of the PC's timer input clock, so a BIOS
// tick is exactly 65536 units and nothing drifts.
using PitTime = uint64_t;

constexpr uint64_t PitHz = 1193182;
constexpr uint64_t PitUnitsPerTick = 65536;
constexpr PitTime PitNever = UINT64_MAX;
// Ticks per day as the BIOS counts them (the count wraps at midnight).
constexpr uint32_t TicksPerDay = 0x1800B0;

constexpr PitTime PitFromMilliseconds(uint64_t ms) { return ms * PitHz / 1000; }
constexpr uint64_t MillisecondsFromPit(PitTime t) { return t * 1000 / PitHz; }
constexpr uint64_t MicrosecondsFromPit(PitTime t) { return t * 1000000 / PitHz; }
