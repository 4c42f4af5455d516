#include "game/display/views.h"

#include "game/display/adapter.h"

#include "game/display/screen_cells.h"
#include "game/rules.h"
#include "game/state/round_state.h"
#include "game/state/program.h"

namespace {

constexpr int16_t ScreenRowBytes = 160;

// The panels are grey where the palette has one (MCGA, VGA), dirt-brown elsewhere.
uint8_t PanelColour(const Program& p) {
  const int16_t a = p.Display.LowResAdapter;
  return (a == Adapter::Mcga || a == Adapter::Vga) ? 13 : 8;
}

// Meters count whole steps of 256: the high byte, taken unsigned.
int16_t Steps(int16_t value) { return int16_t(uint16_t(value) >> 8); }

// A raised frame: light top and left edges, dark bottom and right ones.
void DrawFrame(Program& p, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t P) {
  FillCells(p, left, top, right, top, 176, P, 7);
  FillCells(p, left, bottom, right, bottom, 177, 0, P);
  for (int16_t row = int16_t(top + 1); row < bottom; ++row) {
    PutCell(p, left, row, 176, uint8_t(16 * P + 7));
    PutCell(p, right, row, 177, P);
  }
}

void DrawOnePanel(Program& p, int16_t b, uint8_t P) {
  FillCells(p, int16_t(b + 3), 74, int16_t(b + 36), 98, 221, P, P);
  DrawFrame(p, int16_t(b + 3), 74, int16_t(b + 36), 98, P);
  FillCells(p, int16_t(b + 12), 79, int16_t(b + 32), 82, 221, 0, 0);
  FillCells(p, int16_t(b + 12), 90, int16_t(b + 32), 93, 221, 0, 0);
  // The two well frames: both top edges, then both bottom edges, then the sides.
  FillCells(p, int16_t(b + 9), 77, int16_t(b + 34), 77, 176, P, 7);
  FillCells(p, int16_t(b + 9), 88, int16_t(b + 34), 88, 176, P, 7);
  FillCells(p, int16_t(b + 9), 84, int16_t(b + 34), 84, 177, 0, P);
  FillCells(p, int16_t(b + 9), 95, int16_t(b + 34), 95, 177, 0, P);
  for (int16_t first : {int16_t(78), int16_t(89)})
    for (int16_t row = first; row <= first + 5; ++row) {
      PutCell(p, int16_t(b + 9), row, 176, uint8_t(16 * P + 7));
      PutCell(p, int16_t(b + 34), row, 177, P);
    }
  // "E" and "S" beside the wells, bar by bar.
  const uint8_t x0 = uint8_t(2 * b + 10);
  for (uint8_t j = 0; j <= 2; ++j)
    for (uint8_t k = 0; k <= 5; ++k) {
      PutLowResPixel(p, uint8_t(x0 + k), uint8_t(79 + 2 * j), 14);
      PutLowResPixel(p, uint8_t(x0 + k), uint8_t(90 + 2 * j), 11);
    }
  PutLowResPixel(p, x0, 80, 14);
  PutLowResPixel(p, x0, 91, 11);
  PutLowResPixel(p, x0, 82, 14);
  PutLowResPixel(p, uint8_t(x0 + 5), 93, 11);
}

void PaintMeterColumn(Program& p, int16_t player, int16_t meter, int16_t i, uint8_t colour) {
  const uint8_t x = uint8_t(21 + i + 80 * (player - 1));
  const uint8_t top = meter == 1 ? 79 : 90;
  for (uint8_t y = top; y < top + 4; ++y) PutLowResPixel(p, x, y, colour);
}

}  // namespace

void DrawPanel(Program& p) {
  const uint8_t P = PanelColour(p);
  FillCells(p, 0, 0, 79, 99, 176, 0, 1);
  FillCells(p, 1, 2, 38, 72, 221, 0, 0);
  FillCells(p, 41, 2, 78, 72, 221, 0, 0);
  DrawOnePanel(p, 0, P);
  DrawOnePanel(p, 40, P);
}

void CopyView(Program& p, int16_t column, int16_t top, int16_t offset, bool staticNoise) {
  uint8_t* const screen = p.pc.Mem.TextScreen() + offset;
  if (staticNoise) {
    // Noise: whatever lies in the machine's lowest 64 KB, from a random place.
    const uint32_t start = uint32_t(Random(p, 30000));
    for (int32_t r = 0; r < ViewRows; ++r)
      for (int32_t k = 0; k < ViewBytes; ++k)
        screen[ScreenRowBytes * r + 2 * k] = *p.pc.Mem.At((start + uint32_t(r * WorldRowBytes + k)) & 0xFFFF);
    return;
  }
  const uint8_t* const world = WorldRow(p.World, top) + column;
  for (int32_t r = 0; r < ViewRows; ++r) {
    const uint8_t* src = world + r * WorldRowBytes;
    uint8_t* dst = screen + ScreenRowBytes * r;
    for (int32_t k = 0; k < ViewBytes; ++k) dst[2 * k] = src[k];
  }
}

void DrawMeter(Program& p, RoundState& r, int16_t player, int16_t meter) {
  Tank& t = r.Tanks[player];
  const int16_t value = meter == 1 ? t.Energy : t.Shield;
  int16_t& shown = meter == 1 ? t.ShownEnergy : t.ShownShield;
  const int16_t now = Steps(value);
  int16_t before = Steps(shown);
  shown = value;
  // KEPT: columns 1-2 fall on the panel face left of the well, as the meter is built.
  if (before < 1) before = 1;
  const uint8_t colour = meter == 1 ? 14 : 11;
  if (now > before) {
    for (int16_t i = before; i <= now; ++i) PaintMeterColumn(p, player, meter, i, colour);
  } else {
    for (int16_t i = int16_t(now + 1); i <= before; ++i) PaintMeterColumn(p, player, meter, i, 0);
  }
}

void UpdateEnergyMeters(Program& p, RoundState& r) {
  r.MeterPhase = int16_t(r.MeterPhase + 1);
  if (r.MeterPhase > 2) r.MeterPhase = 1;
  const Tank& t = r.Tanks[r.MeterPhase];
  if (Steps(t.Energy) != Steps(t.ShownEnergy)) DrawMeter(p, r, r.MeterPhase, 1);
}
