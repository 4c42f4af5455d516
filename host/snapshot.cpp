/*
 * Dumps the PC's screen and world memory to files, as text and as PNG pictures. SnapshotText only
 * builds a string; WriteSnapshotFiles takes its text from the caller, writes it, then has
 * WritePicturePng render the picture from the same PC. The writers stop at the first failure, so a
 * false result can leave earlier or partial files behind.
 */
#include "host/snapshot.h"

#include <cstdio>
#include <memory>

#include "display/low_res.h"
#include "host/png.h"
#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/utf8.h"
#include "state/world_map.h"

namespace {
// Rows a snapshot holds: 25 in text mode, 100 in low-res mode.
int ShownTextRows(const Pc& pc) { return LayoutOf(pc.Video).Rows > 25 ? 100 : 25; }
}  // namespace

std::string SnapshotText(const Pc& pc) {
  const int rows = ShownTextRows(pc);
  const uint8_t* screen = pc.Mem.TextScreen();
  std::string out = rows > 25 ? "mode lowres rows 100" : "mode text rows 25";
  out += " cursor " + std::to_string(pc.Mem.Byte(Address::CursorPositions)) + " " +
         std::to_string(pc.Mem.Byte(Address::CursorPositions + 1)) + "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      // A cell is two bytes, character then attribute, so a row of 80 takes 160 bytes: row 2,
      // column 3 is at offset 326.
      const uint8_t ch = screen[r * 160 + c * 2];
      AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode[ch]);
    }
    out += '\n';
  }
  static constexpr char Hex[] = "0123456789abcdef";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      // The odd byte of the cell, high nibble first: 0x1F becomes "1f", so these lines are 160
      // digits long.
      const uint8_t a = screen[r * 160 + c * 2 + 1];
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
  // Closing comes first in the test so that the file is closed even after a short write; buffered
  // data may fail only here.
  if (std::fclose(f) != 0 || !textOk) return false;
  return WritePicturePng(pc, now, basePath + ".png");
}

bool WritePicturePng(const Pc& pc, PitTime now, const std::string& path) {
  auto picture = std::make_unique<Picture>();
  RenderPicture(pc.Video, pc.Mem, PhaseAt(MillisecondsFromPit(now)), *picture);
  return WritePng(path, picture->Width, picture->Height, picture->Pixels);
}

bool WriteWorldFiles(const Pc& pc, const std::string& basePath) {
  // The world rows are the first blocks the heap handed out, back to back.
  if (pc.Heap.Next - Address::HeapStart < WorldBytes) return false;
  const uint8_t* world = pc.Mem.At(Address::HeapStart);
  FILE* f = std::fopen((basePath + "-world.bin").c_str(), "wb");
  if (!f) return false;
  const bool rawOk = std::fwrite(world, 1, WorldBytes, f) == WorldBytes;
  if (std::fclose(f) != 0 || !rawOk) return false;
  uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = 0;
    for (int k = 0; k < 3; ++k) rgb = (rgb << 8) | DacTo8Bit(LowResPalette[c][k]);
    colours[c] = rgb;
  }
  auto pixels = std::make_unique<uint32_t[]>(size_t(WorldWidth) * WorldHeight);
  for (uint32_t i = 0; i < WorldBytes; ++i) {
    // Each byte holds two pixels, low nibble on the left: 0x2A gives colour 10, then colour 2.
    pixels[2 * i] = colours[world[i] & 0x0F];
    pixels[2 * i + 1] = colours[world[i] >> 4];
  }
  return WritePng(basePath + "-world.png", WorldWidth, WorldHeight, pixels.get());
}
