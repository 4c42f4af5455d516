// Writes the program's icon as a Windows .ico: make_ico FILE.ico. Each size is
// an uncompressed 32-bit bitmap of the same art, which every Windows reads.
#include <cstdio>
#include <string>
#include <vector>

#include "session/output/icon.h"

namespace {

constexpr int Scales[] = {1, 2, 3, 4, 8};  // 16 to 128 pixels

void Put16(std::string& out, unsigned v) {
  out += char(v & 0xff);
  out += char(v >> 8 & 0xff);
}
void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// One image: the bitmap header (twice the height: the colours, then the
// transparency mask), the pixels from the bottom row up, a mask of all opaque.
std::string Image(int scale) {
  const int size = IconSize * scale;
  std::vector<uint32_t> pixels(size_t(size) * size);
  IconPixels(pixels.data(), scale);
  std::string out;
  Put32(out, 40);
  Put32(out, unsigned(size));
  Put32(out, unsigned(size * 2));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) Put32(out, pixels[size_t(y * size + x)] | 0xff000000u);
  const int maskRow = (size + 31) / 32 * 4;
  out.append(size_t(maskRow * size), '\0');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr int count = int(sizeof Scales / sizeof Scales[0]);
  std::string head, body;
  Put16(head, 0);
  Put16(head, 1);
  Put16(head, count);
  unsigned offset = 6 + 16 * count;
  for (int scale : Scales) {
    const std::string image = Image(scale);
    const int size = IconSize * scale;
    head += char(size >= 256 ? 0 : size);
    head += char(size >= 256 ? 0 : size);
    head += '\0';  // no palette
    head += '\0';
    Put16(head, 1);
    Put16(head, 32);
    Put32(head, unsigned(image.size()));
    Put32(head, offset);
    offset += unsigned(image.size());
    body += image;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  const bool written = f && std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
                       std::fwrite(body.data(), 1, body.size(), f) == body.size();
  if (!f || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
    return 4;
  }
  return 0;
}
