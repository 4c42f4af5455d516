/*
 * Turns 32-bit pixels into an RGB PNG through libpng. WritePng owns the file and the row buffer,
 * and WriteRows only borrows them, so an error inside libpng still ends in an ordinary return that
 * frees both.
 */
#include "session/output/png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; everything it touches lives in plain
// locals, so the jump skips no destructor that matters.
bool WriteRows(std::FILE* f, int width, int height, int stride, const uint32_t* pixels, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first; an error in a later libpng call comes back here with a non-zero
  // value and takes the same way out as a missing info struct.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(stride) + size_t(x)];
      row[3 * x] = uint8_t(p >> 16);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, int stride, const uint32_t* pixels) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  const auto row = std::make_unique<uint8_t[]>(size_t(width) * 3);
  if (!WriteRows(f.get(), width, height, stride, pixels, row.get())) return false;
  // release() keeps FileCloser from closing the file a second time. Buffered bytes are flushed
  // here, so a full disk may show only in this result.
  return std::fclose(f.release()) == 0;
}
