#pragma once
#include <cstdint>

#include "platform/video.h"

struct Program;

// The adapter codes the program keys on, as the detection delivers them.
namespace Adapter {
constexpr int16_t Cga = int16_t(AdapterCode::Cga);
constexpr int16_t Mcga = int16_t(AdapterCode::Mcga);
constexpr int16_t Ega = int16_t(AdapterCode::Ega);
constexpr int16_t Ega64 = int16_t(AdapterCode::Ega64);
constexpr int16_t Att400 = int16_t(AdapterCode::Att400);
constexpr int16_t Vga = int16_t(AdapterCode::Vga);
}  // namespace Adapter

// The graphics library's detection of the display hardware: its adapter code.
int16_t DetectAdapter(Program& p);
