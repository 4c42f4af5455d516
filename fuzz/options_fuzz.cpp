// Any argument list into the option parser: no crash, and an error always has a message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "session/options.h"

// Cuts the fuzz input into words at NUL bytes, puts a fixed program name in front and hands the
// list to the parser as argc and argv. The option ranges are checked just for a Run outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments are separated by NUL bytes.
  std::vector<std::string> words{"dredmole"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  // Bytes after the last NUL form a final word; an empty tail is dropped, while empty words
  // between two NULs stay as empty arguments.
  if (!current.empty()) words.push_back(current);
  std::vector<const char*> argv;
  // These pointers borrow from the strings, so the word list must be complete by now.
  for (const std::string& w : words) argv.push_back(w.c_str());
  HostOptions options;
  std::string error;
  const ParseOutcome outcome = ParseOptions(int(argv.size()), argv.data(), options, error);
  if (outcome == ParseOutcome::Error && error.empty()) std::abort();
  if (outcome == ParseOutcome::Run) {
    if (options.Machine.FreeMemory > MaxFreeMemory || options.Volume < 0 || options.Volume > 100 || options.Scale < 0 ||
        options.Scale > MaxScale)
      std::abort();
    if (options.Headless && options.ScriptPath.empty() && options.ReplayPath.empty()) std::abort();
    if (options.InputDelay < -1 || options.InputDelay > MaxRoundInputDelay) std::abort();
  }
  return 0;
}
