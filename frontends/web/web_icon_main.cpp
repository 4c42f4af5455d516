// Writes the program's icon as SVG, for the page and its manifest: one square
// per pixel of the window's own icon, scalable to any size, on stdout.
#include <cstdio>

#include "session/output/icon.h"

int main() {
  std::FILE* out = stdout;
  uint32_t pixels[IconSize * IconSize];
  IconPixels(pixels, 1);
  std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
              IconSize, IconSize);
  for (int y = 0; y < IconSize; ++y)
    for (int x = 0; x < IconSize; ++x)
      std::fprintf(out, "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%06x\"/>\n", x, y,
                  unsigned(pixels[y * IconSize + x] & 0xFFFFFFu));
  std::fprintf(out, "</svg>\n");
  return std::fflush(out) == 0 ? 0 : 4;
}
