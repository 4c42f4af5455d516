/*
 * Decodes a PNG through libpng's simplified API into tightly packed RGB bytes, which At then
 * indexes by row and column.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstring>

uint32_t Png::At(uint32_t x, uint32_t y) const {
  // Needs x and y inside the image; with Width 10, pixel (2, 1) starts at byte 36.
  const uint8_t* p = Rgb.data() + (size_t(y) * Width + x) * 3;
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

bool ReadPng(const std::string& path, Png& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.Width = image.width;
  out.Height = image.height;
  out.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.Rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}
