#pragma once
#include <cstdint>


// The steps of one frame, noted in order when a test hands the round a trace.
enum class FrameStep : uint8_t {
  UpdateTank,
  SoundStep,
  DrawTank,
  MoveShots,
  DrawShots,
  UpdateStatic,
  CopyView,
  EraseTank,
  EraseShots,
  Countdown,
  UpdateDebris,
  ShieldMeter,
  EnergyMeters,
  TickWait,
  Marker,
};

struct FrameEvent {
  FrameStep Step;
  uint8_t Player;  // 0 for the steps that serve both players
  friend constexpr bool operator==(FrameEvent, FrameEvent) = default;
};

struct FrameTrace {
  static constexpr int Capacity = 64;
  FrameEvent Events[Capacity];
  int16_t Count = 0;
};

inline void NoteStep(FrameTrace* t, FrameStep step, uint8_t player = 0) {
  if (t != nullptr && t->Count < FrameTrace::Capacity) t->Events[t->Count++] = {step, player};
}
