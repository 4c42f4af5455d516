#include "platform/video.h"

#include <cstring>

namespace {

// BIOS data the mode set writes besides what memory.h names.
namespace Bios {
constexpr uint32_t PageSize = 0x0044C;
constexpr uint32_t PageOffset = 0x0044E;
constexpr uint32_t ActivePage = 0x00462;
constexpr uint32_t CrtcPort = 0x00463;
constexpr uint32_t ModeControl = 0x00465;
constexpr uint32_t CgaPalette = 0x00466;
constexpr uint32_t Rows = 0x00484;       // EGA and later: rows on screen less one
constexpr uint32_t CharHeight = 0x00485;  // EGA and later: scan lines per character
}  // namespace Bios

constexpr uint8_t ModeControlText80 = 0x29;  // 80 columns, video on, blink
constexpr uint8_t ModeControlGraphics = 0x2A;  // 320 x 200 graphics, video on, blink

// CRT controller values of BIOS mode 3, registers 0-24 (the 6845 has 0-17).
constexpr uint8_t CgaText80Crtc[32] = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                       0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t EgaText80Crtc[32] = {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F, 0x00,
                                       0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2B,
                                       0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF};
constexpr uint8_t VgaText80Crtc[32] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                       0x0F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                       0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
// Mode 7: 25 rows of 14 lines, cursor on lines 11-12 (MDA and Hercules; the EGA's own CRTC).
constexpr uint8_t MdaText80Crtc[32] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                       0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t EgaMonoText80Crtc[32] = {0x60, 0x4F, 0x56, 0x3A, 0x51, 0x60, 0x70, 0x1F, 0x00,
                                           0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2E,
                                           0x5D, 0x28, 0x0D, 0x5E, 0x6E, 0xA3, 0xFF};
// BIOS mode 4 on a CGA: 40 character clocks of 2 scan lines, 100 rows.
constexpr uint8_t CgaGraphicsCrtc[32] = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70,
                                         0x02, 0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};

constexpr uint8_t DefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Colour number 0..15 as a CGA monitor shows it: dark yellow's green is halved
// to make brown, intensity adds a third to all three guns.
void Rgbi(uint8_t colour, uint8_t rgb[3]) {
  const uint8_t bright = (colour & 8) ? 0x55 : 0x00;
  rgb[0] = uint8_t(((colour & 4) ? 0xAA : 0x00) + bright);
  rgb[1] = uint8_t(((colour & 2) ? 0xAA : 0x00) + bright);
  rgb[2] = uint8_t(((colour & 1) ? 0xAA : 0x00) + bright);
  if (colour == 6) rgb[1] = 0x55;
}

// A 6-bit colour register (rgbRGB, primary bits worth 2/3, secondary 1/3) in
// steps of 0..3 per gun.
void EgaLevels(uint8_t reg, uint8_t levels[3]) {
  levels[0] = uint8_t(((reg >> 2) & 1) * 2 + ((reg >> 5) & 1));
  levels[1] = uint8_t(((reg >> 1) & 1) * 2 + ((reg >> 4) & 1));
  levels[2] = uint8_t(((reg >> 0) & 1) * 2 + ((reg >> 3) & 1));
}

void SetDefaultColours(VideoAdapter& v) {
  std::memcpy(v.PaletteRegisters, DefaultPalette, sizeof DefaultPalette);
  std::memset(v.Dac, 0, sizeof v.Dac);
  if (v.Code == AdapterCode::Vga) {
    for (uint8_t i = 0; i < 64; ++i) {
      uint8_t levels[3];
      EgaLevels(i, levels);
      for (int c = 0; c < 3; ++c) v.Dac[i][c] = uint8_t(levels[c] * 21);
    }
  } else if (v.Code == AdapterCode::Mcga) {
    // The MCGA's attribute colours go straight to the DAC, loaded with the CGA colours.
    for (uint8_t i = 0; i < 16; ++i) {
      uint8_t rgb[3];
      Rgbi(i, rgb);
      for (int c = 0; c < 3; ++c) v.Dac[i][c] = uint8_t(rgb[c] / 0x55 * 21);
    }
  }
}

void SetText80Registers(VideoAdapter& v) {
  const AdapterTraits t = TraitsOf(v.Code);
  const uint8_t* crtc = CgaText80Crtc;
  if (!t.CgaStyleCrtc && t.HasAttributePalette) crtc = v.Code == AdapterCode::Vga ? VgaText80Crtc : EgaText80Crtc;
  std::memcpy(v.Crtc, crtc, sizeof v.Crtc);
  v.CrtcIndex = 0;
  v.ModeControl = ModeControlText80;
  v.AttributeBlink = true;
  SetDefaultColours(v);
}

void SetMono80Registers(VideoAdapter& v) {
  std::memcpy(v.Crtc, v.Code == AdapterCode::Hercules ? MdaText80Crtc : EgaMonoText80Crtc, sizeof v.Crtc);
  v.CrtcIndex = 0;
  v.ModeControl = ModeControlText80;
  v.AttributeBlink = true;
  SetDefaultColours(v);
}

void ClearText(uint8_t* screen) {
  for (uint32_t i = 0; i < Address::TextScreenSize; i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
}

void WriteModeBiosData(const VideoAdapter& v, Memory& m, uint8_t mode, uint16_t columns, uint16_t pageSize) {
  const AdapterTraits t = TraitsOf(v.Code);
  m.SetByte(Address::VideoMode, mode);
  m.SetWord(Address::VideoColumns, columns);
  m.SetWord(Bios::PageSize, pageSize);
  m.SetWord(Bios::PageOffset, 0);
  for (uint32_t i = 0; i < 16; ++i) m.SetByte(Address::CursorPositions + i, 0);
  // Cursor start line (high byte) and end line, as the mode's CRTC has them.
  m.SetWord(Address::CursorShape, t.MonoText ? 0x0B0C : 0x0607);
  m.SetByte(Bios::ActivePage, 0);
  m.SetWord(Bios::CrtcPort, t.MonoText ? 0x3B4 : 0x3D4);
  m.SetByte(Bios::ModeControl, v.ModeControl);
  m.SetByte(Bios::CgaPalette, 0x30);
  if (!t.CgaStyleCrtc || v.Code == AdapterCode::Mcga) {
    m.SetByte(Bios::Rows, 24);
    m.SetWord(Bios::CharHeight, t.GlyphHeight);
  }
}

}  // namespace

AdapterTraits TraitsOf(AdapterCode code) {
  switch (code) {
    case AdapterCode::Vga:
      return {400, 16, 9, 1, false, false, true, true, true, false};
    case AdapterCode::Ega:
    case AdapterCode::Ega64:
      return {350, 14, 8, 1, false, false, true, false, true, false};
    case AdapterCode::Cga:
      return {200, 8, 8, 1, true, true, false, false, true, false};
    case AdapterCode::Att400:
      return {400, 16, 8, 2, true, true, false, false, true, false};
    case AdapterCode::Mcga:
      return {400, 16, 8, 2, true, true, false, true, true, false};
    // A Hercules card is an MDA (a 6845 and its mode control port) as far as text goes.
    case AdapterCode::Hercules:
      return {350, 14, 9, 1, true, true, false, false, false, true};
    case AdapterCode::EgaMono:
      return {350, 14, 9, 1, false, false, true, false, false, true};
    default:
      return {400, 16, 8, 1, false, false, false, false, false, false};
  }
}

void ResetAdapter(VideoAdapter& v, AdapterCode code) {
  v.Code = code;
  if (TraitsOf(code).MonoText) {
    v.Mode = 7;
    SetMono80Registers(v);
  } else {
    v.Mode = 3;
    SetText80Registers(v);
  }
}

uint32_t ScreenAddress(const VideoAdapter& v) { return v.Mode == 7 ? 0xB0000 : Address::TextScreen; }

void SetVideoMode(VideoAdapter& v, Memory& m, uint8_t mode) {
  uint8_t* screen = m.TextScreen();
  if (TraitsOf(v.Code).MonoText) {
    // The BIOS sees the monochrome display in the equipment word and sets
    // mode 7 whatever mode was asked for.
    SetMono80Registers(v);
    v.Mode = 7;
    ClearText(m.At(ScreenAddress(v)));
    WriteModeBiosData(v, m, 7, 80, 0x1000);
  } else if (mode <= 3) {
    // The 40-column modes are shown as mode 3: the program only uses 80 columns.
    SetText80Registers(v);
    v.Mode = mode;
    ClearText(screen);
    WriteModeBiosData(v, m, mode, 80, 0x1000);
  } else if (mode == 4) {
    SetText80Registers(v);
    v.Mode = 4;
    if (TraitsOf(v.Code).CgaStyleCrtc) std::memcpy(v.Crtc, CgaGraphicsCrtc, sizeof v.Crtc);
    else v.Crtc[9] = 1;
    v.ModeControl = ModeControlGraphics;
    std::memset(screen, 0, Address::TextScreenSize);
    WriteModeBiosData(v, m, mode, 40, 0x4000);
  }
  // Mode 7 needs a monochrome display and the rest are not used: ignored, as
  // a BIOS ignores a mode its adapter lacks.
}

namespace {
// The adapter's ports answer at 3Dxh, or at 3Bxh on a monochrome display;
// elsewhere, no port of it: -1.
int PortRegister(const VideoAdapter& v, uint16_t port) {
  const uint16_t base = TraitsOf(v.Code).MonoText ? 0x3B0 : 0x3D0;
  return port >= base && port < base + 16 ? port - base : -1;
}
}  // namespace

void VideoOutPort(VideoAdapter& v, uint16_t port, uint8_t value) {
  switch (PortRegister(v, port)) {
    case 4: v.CrtcIndex = value & 31; break;
    case 5: v.Crtc[v.CrtcIndex & 31] = value; break;
    case 8: v.ModeControl = value; break;
    default: break;
  }
}

uint8_t VideoInPort(const VideoAdapter& v, uint16_t port) {
  switch (PortRegister(v, port)) {
    case 4: return v.CrtcIndex;
    case 5: return v.Crtc[v.CrtcIndex & 31];
    // Status: vertical retrace (bit 3) and display inactive (bit 0), so that
    // waiting for the retrace to begin ends at once.
    case 10: return 0x09;
    default: return 0xFF;
  }
}

bool BlinkEnabled(const VideoAdapter& v) {
  if (!TraitsOf(v.Code).CgaStyleCrtc) return v.AttributeBlink;
  // MENDED: the AT&T's 400-line display does not blink in rows of at most two CRTC
  // lines: the program's low-res layout (max scan line 1) shows its 16
  // background colours there without writing the mode control port, which
  // it leaves alone on that adapter. Its ordinary text rows blink as a CGA's.
  if (v.Code == AdapterCode::Att400 && RowHeightInCrtcLines(v) <= 2) return false;
  return (v.ModeControl & 0x20) != 0;
}

bool VideoEnabled(const VideoAdapter& v) {
  return TraitsOf(v.Code).HasModeControl ? (v.ModeControl & 0x08) != 0 : true;
}

uint8_t RowHeightInCrtcLines(const VideoAdapter& v) { return uint8_t((v.Crtc[9] & 31) + 1); }

void ColourOf(const VideoAdapter& v, uint8_t colour, uint8_t rgb[3]) {
  colour &= 15;
  switch (v.Code) {
    case AdapterCode::Vga: {
      const uint8_t* dac = v.Dac[v.PaletteRegisters[colour] & 63];
      for (int c = 0; c < 3; ++c) rgb[c] = DacTo8Bit(dac[c]);
      return;
    }
    case AdapterCode::Mcga: {
      const uint8_t* dac = v.Dac[colour];
      for (int c = 0; c < 3; ++c) rgb[c] = DacTo8Bit(dac[c]);
      return;
    }
    case AdapterCode::Ega:
    case AdapterCode::Ega64: {
      uint8_t levels[3];
      EgaLevels(v.PaletteRegisters[colour] & 63, levels);
      for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(levels[c] * 0x55);
      return;
    }
    default:
      Rgbi(colour, rgb);
      return;
  }
}

uint8_t DacTo8Bit(uint8_t six) { return uint8_t((uint32_t(six & 63) * 255 + 31) / 63); }
