// Writes the program's icon as a PNG for the desktop: make_icon FILE SCALE.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/icon.h"
#include "host/png.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int scale = std::atoi(argv[2]);
  if (scale < 1 || scale > 64) return 2;
  std::vector<uint32_t> pixels(size_t(IconSize * scale) * IconSize * scale);
  IconPixels(pixels.data(), scale);
  if (!WritePng(argv[1], IconSize * scale, IconSize * scale, IconSize * scale, pixels.data())) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 4;
  }
  return 0;
}
