// Any text into the script parser: no crash, and every refusal says FILE:LINE: message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptAction> actions;
  std::string error;
  if (ParseScript(text, "fuzz.txt", actions, error)) {
    PitTime last = 0;
    for (const ScriptAction& a : actions) {
      if (a.At < last) std::abort();  // times never go backwards
      last = a.At;
      if ((a.What == ScriptAction::Kind::Snapshot || a.What == ScriptAction::Kind::World) &&
          (a.Name.empty() || a.Name.find('/') != std::string::npos || a.Name[0] == '.'))
        std::abort();  // names stay plain file names
    }
    return 0;
  }
  // "fuzz.txt:" then a line number, ": " and a message.
  if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
  size_t i = 9;
  if (i >= error.size() || error[i] < '1' || error[i] > '9') std::abort();
  while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
  if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2) std::abort();
  return 0;
}
