// Writes the program's icon for the desktop: make_icon FILE.png SCALE, or
// make_icon FILE.svg for the scalable one (a square per pixel of the art).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session/output/icon.h"
#include "session/output/png.h"

namespace {

// Turns the art at scale 1 into one-unit-high rectangles, row by row, never joining rows. A run
// starting at x 4 with three equal pixels stops at end 7, giving width 3, and the next run starts
// at 7.
bool WriteSvg(const char* path) {
  std::vector<uint32_t> pixels(size_t(IconSize) * IconSize);
  IconPixels(pixels.data(), 1);
  // The view box is fixed at 16 units, so it fits the art only while IconSize is 16.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" width=\"256\" height=\"256\""
                    " shape-rendering=\"crispEdges\">\n";
  char rect[96];
  for (int y = 0; y < IconSize; ++y)
    for (int x = 0; x < IconSize;) {
      // A run of one colour is one rectangle.
      int end = x + 1;
      while (end < IconSize && pixels[size_t(y * IconSize + end)] == pixels[size_t(y * IconSize + x)]) ++end;
      std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y,
                    end - x, unsigned(pixels[size_t(y * IconSize + x)]));
      svg += rect;
      x = end;
    }
  svg += "</svg>\n";
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return std::fclose(f) == 0 && written;
}

bool WriteScaledPng(const char* path, int scale) {
  std::vector<uint32_t> pixels(size_t(IconSize * scale) * IconSize * scale);
  IconPixels(pixels.data(), scale);
  return WritePng(path, IconSize * scale, IconSize * scale, IconSize * scale, pixels.data());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view path = argc >= 2 ? argv[1] : "";
  // A bare ".svg" has no name before the ending and is not taken as one.
  const bool svg = path.size() > 4 && path.substr(path.size() - 4) == ".svg";
  if (argc != (svg ? 2 : 3)) return 2;
  // atoi gives 0 for text that is no number, which the range check turns away.
  const int scale = svg ? 1 : std::atoi(argv[2]);
  if (scale < 1 || scale > 64) return 2;
  if (!(svg ? WriteSvg(argv[1]) : WriteScaledPng(argv[1], scale))) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 4;
  }
  return 0;
}
