// Any bytes as a user-dirs file: no crash, and the pictures folder it names is
// empty or an absolute path of one line, without its quotes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/settings/user_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* home : {"", "/home/u"}) {
    const std::string found = PicturesInUserDirsText(text, home);
    if (!found.empty() && (found[0] != '/' || found.find_first_of("\"\n") != std::string::npos)) std::abort();
  }
  return 0;
}
