#include "game/display/low_res.h"

#include <cstring>

#include "game/display/adapter.h"
#include "game/state/program.h"

namespace {

using namespace Adapter;

constexpr uint16_t CrtcIndexPort = 0x3D4;
constexpr uint16_t CrtcDataPort = 0x3D5;
constexpr uint16_t ModeControlPort = 0x3D8;

// 150 rows of 160 bytes: more than the 117 rows an EGA shows at 3 lines a row.
constexpr size_t ClearedBytes = 24000;

void VideoService(Program& p, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r;
  r.AX = ax;
  r.BX = bx;
  r.CX = cx;
  r.DX = dx;
  Intr(p.pc, 0x10, r);
}

// 16 background colours instead of blinking.
void BlinkOff(Program& p) { VideoService(p, 0x1003, 0x0000); }

// Two scan lines a row, 100 rows shown of 128.
void SetCgaStyleRows(Program& p) {
  SetCrtcRegister(p, 4, 127);
  SetCrtcRegister(p, 6, 100);
  SetCrtcRegister(p, 7, 112);
  SetCrtcRegister(p, 9, 1);
}

}  // namespace

void SetCrtcRegister(Program& p, uint8_t index, uint8_t value) {
  OutPort(p.pc, CrtcIndexPort, index);
  OutPort(p.pc, CrtcDataPort, value);
}

void SetModeControl(Program& p, uint8_t enable) {
  const int16_t a = p.Display.LowResAdapter;
  if (a != Cga && a != Mcga && a != Vga) return;
  // Bit 0: 80 columns; bit 3: video on; bit 5 (blink) clear.
  OutPort(p.pc, ModeControlPort, uint8_t(1 + 8 * enable));
}

void SetDacRegister(Program& p, uint8_t reg, uint8_t red, uint8_t green, uint8_t blue) {
  VideoService(p, 0x1010, reg, Registers::Pack(green, blue), Registers::Pack(red, 0));
}

void LoadLowResPalette(Program& p) {
  for (uint8_t i = 0; i < 16; ++i) {
    const uint8_t reg = p.Display.LowResAdapter == Vga ? DefaultPaletteRegisters[i] : i;
    SetDacRegister(p, reg, LowResPalette[i][0], LowResPalette[i][1], LowResPalette[i][2]);
  }
}

void EnterLowRes(Program& p) {
  // The pixel operations always address the colour text memory at B800h.
  SetTextMode(p.pc, 3);
  std::memset(p.pc.Mem.TextScreen(), 0, ClearedBytes);
  p.Display.LowResActive = true;
  p.Display.LowResAdapter = DetectAdapter(p);
  switch (p.Display.LowResAdapter) {
    case Cga:
    case Mcga:
    case Att400:
      SetModeControl(p, 0);
      SetCgaStyleRows(p);
      SetModeControl(p, 1);
      break;
    case Vga:
      SetModeControl(p, 0);
      SetCrtcRegister(p, 9, 3);
      BlinkOff(p);
      SetModeControl(p, 1);
      break;
    case Ega:
    case Ega64:
      SetModeControl(p, 0);
      SetCrtcRegister(p, 9, 2);
      BlinkOff(p);
      SetModeControl(p, 1);
      break;
    default:
      break;
  }
  // Cursor to row 35, column 0 of page 0.
  VideoService(p, 0x0200, 0x0000, 0, Registers::Pack(35, 0));
  if (p.Display.LowResAdapter == Mcga || p.Display.LowResAdapter == Vga) LoadLowResPalette(p);
}

void LeaveLowRes(Program& p) {
  if (!p.Display.LowResActive) return;
  VideoService(p, 0x0004);
  SetTextMode(p.pc, p.pc.Console.LastMode);
  p.Display.LowResActive = false;
}
