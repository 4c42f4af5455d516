#pragma once
#include <cstdint>

#include "platform/memory.h"

// Adapter codes as the graphics library's detection reports them.
enum class AdapterCode : int16_t {
  Cga = 1,
  Mcga = 2,
  Ega = 3,
  Ega64 = 4,
  EgaMono = 5,
  Hercules = 7,
  Att400 = 8,
  Vga = 9,
  Pc3270 = 10,
  None = -2,
};

// How an adapter turns its registers into scan lines.
struct AdapterTraits {
  uint16_t ScanLines;     // lines of the picture in its text mode
  uint8_t GlyphHeight;    // font cell height it shows
  uint8_t CellWidth;      // dots of a text cell: 9 on VGA and monochrome displays, 8 elsewhere
  uint8_t LinesPerCrtcLine;  // 2 where a CGA-style CRTC drives a 400-line display
  bool CgaStyleCrtc;      // vertical total/displayed/sync/max scan line set the rows
  bool HasModeControl;    // port 3D8h shows its video enable and blink bits
  bool HasAttributePalette;  // EGA/VGA attribute controller palette registers
  bool HasDac;            // colour registers of 6-bit red, green, blue
  bool ColourText;        // a colour text display exists at all
  bool MonoText;          // a monochrome display in mode 7 (text at B000h, ports 3Bxh)
};

AdapterTraits TraitsOf(AdapterCode code);

// The video adapter's registers. Rendering (render.h) is a pure function of
// these and the screen memory.
struct VideoAdapter {
  AdapterCode Code = AdapterCode::Vga;
  uint8_t Mode = 3;
  uint8_t CrtcIndex = 0;
  uint8_t Crtc[32] = {};
  uint8_t ModeControl = 0x29;         // port 3D8h
  bool AttributeBlink = true;         // EGA/VGA attribute mode control bit 3
  uint8_t PaletteRegisters[16] = {};  // EGA/VGA: colour number -> 6-bit colour register
  uint8_t Dac[256][3] = {};           // VGA/MCGA: 6-bit red, green, blue
};

void ResetAdapter(VideoAdapter& v, AdapterCode code);

// Where the text of the mode in force lies: B000h in mode 7, B800h otherwise.
uint32_t ScreenAddress(const VideoAdapter& v);
// The byte offset of a text cell (character, then attribute) in screen
// memory, which wraps at 32 KB.
constexpr uint32_t CellOffset(uint32_t row, uint32_t column) {
  return (row * 160 + column * 2) & (Address::TextScreenSize - 1);
}

// BIOS mode set: registers for the mode, cleared screen memory, cursor home.
// A monochrome display only has mode 7, which every mode set then gives.
void SetVideoMode(VideoAdapter& v, Memory& m, uint8_t mode);

// Port writes and reads of the CRT controller and the mode control register:
// at 3D4h/3D5h/3D8h, or 3B4h/3B5h/3B8h on a monochrome display.
void VideoOutPort(VideoAdapter& v, uint16_t port, uint8_t value);
uint8_t VideoInPort(const VideoAdapter& v, uint16_t port);

// Whether blinking (rather than 16 background colours) is in effect.
bool BlinkEnabled(const VideoAdapter& v);
// Whether the adapter currently shows a picture at all (video enable).
bool VideoEnabled(const VideoAdapter& v);
// Text rows of (max scan line + 1) CRTC lines.
uint8_t RowHeightInCrtcLines(const VideoAdapter& v);
// A 6-bit colour level 0..63 as an 8-bit one (0 -> 0, 63 -> 255).
uint8_t DacTo8Bit(uint8_t six);
// The 8-bit RGB of attribute colour number 0..15 as the adapter shows it.
void ColourOf(const VideoAdapter& v, uint8_t colour, uint8_t rgb[3]);
