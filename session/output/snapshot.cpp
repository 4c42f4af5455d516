/*
 * Saves what the emulated PC holds at one moment: the screen as text, the picture as a PNG, and
 * the world map as raw bytes and a PNG. The text comes straight from screen memory, while the
 * picture goes through the renderer and so depends on the time passed in. The writers stop at the
 * first failure and leave earlier files in place.
 */
#include "session/output/snapshot.h"

#include <cstdio>
#include <memory>

#include "game/display/low_res.h"
#include "session/output/png.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/utf8.h"
#include "game/state/world_map.h"

namespace {
// A snapshot holds 100 rows in the low-res mode and 25 in any other.
const char* ModeLine(const VideoAdapter& v) {
  if (ShowsLowResRows(v)) return "mode lowres rows 100";
  return v.Mode <= 3 || v.Mode == 7 ? "mode text rows 25" : "mode graphics rows 25";
}
}  // namespace

std::string SnapshotText(const Pc& pc) {
  const int rows = ShowsLowResRows(pc.Video) ? 100 : 25;
  const uint8_t* screen = pc.Mem.At(ScreenAddress(pc.Video));
  std::string out = ModeLine(pc.Video);
  out += " cursor " + std::to_string(pc.Mem.Byte(Address::CursorPositions)) + " " +
         std::to_string(pc.Mem.Byte(Address::CursorPositions + 1)) + "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      const uint8_t ch = screen[CellOffset(uint32_t(r), uint32_t(c))];
      AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode[ch]);
    }
    out += '\n';
  }
  static constexpr char Hex[] = "0123456789abcdef";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      // The attribute is the byte after the character. Its high half is written first, so 0x1E
      // becomes "1e".
      const uint8_t a = screen[CellOffset(uint32_t(r), uint32_t(c)) + 1];
      out += Hex[a >> 4];
      out += Hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool WriteSnapshotFiles(const Pc& pc, PitTime now, const std::string& basePath, const std::string& text) {
  FILE* f = std::fopen((basePath + ".txt").c_str(), "wb");
  if (!f) return false;
  const bool textOk = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the test so that the file is closed after a short write as well.
  if (std::fclose(f) != 0 || !textOk) return false;
  return WritePicturePng(pc, now, basePath + ".png");
}

bool WritePicturePng(const Pc& pc, PitTime now, const std::string& path) {
  auto picture = std::make_unique<Picture>();
  RenderPicture(pc.Video, pc.Mem, PhaseAt(MillisecondsFromPit(now)), *picture);
  // Rows lie MaxWidth pixels apart in Pixels however wide the picture is, so the stride is not
  // Width.
  return WritePng(path, picture->Width, picture->Height, Picture::MaxWidth, picture->Pixels);
}

bool WriteWorldFiles(const WorldMap& map, const std::string& basePath) {
  // The rows lie back to back from the first one, as start-up allocates them.
  if (map.Block == nullptr) return false;
  const uint8_t* world = map.Block;
  FILE* f = std::fopen((basePath + "-world.bin").c_str(), "wb");
  if (!f) return false;
  const bool rawOk = std::fwrite(world, 1, WorldBytes, f) == WorldBytes;
  if (std::fclose(f) != 0 || !rawOk) return false;
  uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = 0;
    // The first component ends up highest, which gives the 0x00RRGGBB that WritePng expects.
    for (int k = 0; k < 3; ++k) rgb = (rgb << 8) | DacTo8Bit(LowResPalette[c][k]);
    colours[c] = rgb;
  }
  auto pixels = std::make_unique<uint32_t[]>(size_t(WorldWidth) * WorldHeight);
  for (uint32_t i = 0; i < WorldBytes; ++i) {
    // Each byte holds two pixels, the low half on the left: 0x4E at i = 0 puts colour 14 in pixel
    // 0 and colour 4 in pixel 1. WorldBytes must therefore be half of WorldWidth * WorldHeight.
    pixels[2 * i] = colours[world[i] & 0x0F];
    pixels[2 * i + 1] = colours[world[i] >> 4];
  }
  return WritePng(basePath + "-world.png", WorldWidth, WorldHeight, WorldWidth, pixels.get());
}
