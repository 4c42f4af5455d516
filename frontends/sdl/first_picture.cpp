/*
 * Measures start-up on request: a line goes to stderr only for the exact value 1, and an unknown
 * start time is reported instead.
 */
#include "frontends/sdl/first_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "session/os/os.h"

void ReportFirstPicture() {
  const char* wanted = std::getenv("DREDMOLE_REPORT_FIRST_PICTURE");
  if (!wanted || std::strcmp(wanted, "1") != 0) return;
  double ms = 0;
  if (!MillisecondsSinceStart(ms)) {
    std::fputs("first picture: start time unknown\n", stderr);
    return;
  }
  std::fprintf(stderr, "first picture %.0f ms after start\n", ms);
}
