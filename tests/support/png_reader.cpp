#include "support/png_reader.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
}  // namespace

uint32_t Png::At(uint32_t x, uint32_t y) const {
  const uint8_t* p = Rgb.data() + (size_t(y) * Width + x) * 3;
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool ReadPng(const std::string& path, Png& out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = Big32(file, at);
    const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
    if (type == "IHDR") {
      out.Width = Big32(file, at + 8);
      out.Height = Big32(file, at + 12);
    }
    if (type == "IDAT") packed.insert(packed.end(), file.begin() + long(at) + 8, file.begin() + long(at + 8 + length));
    at += 12 + length;
  }
  std::vector<uint8_t> raw(size_t(out.Height) * (out.Width * 3 + 1));
  uLongf size = uLongf(raw.size());
  if (uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size()) return false;
  for (uint32_t y = 0; y < out.Height; ++y) {
    const uint8_t* line = raw.data() + size_t(y) * (out.Width * 3 + 1);
    if (line[0] != 0) return false;
    out.Rgb.insert(out.Rgb.end(), line + 1, line + 1 + out.Width * 3);
  }
  return true;
}
