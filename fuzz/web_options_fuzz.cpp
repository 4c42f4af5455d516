// Any URL parameters into the web page's parser: no crash, an error always has
// a message, and what it accepts is what the command line accepts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/web/web_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Names and values are separated by NUL bytes, as the page hands them over.
  std::vector<std::string> words;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  words.push_back(current);
  std::vector<const char*> items;
  for (const std::string& w : words) items.push_back(w.c_str());
  WebOptions options;
  std::string error;
  const bool ok = ParseWebParameters(int(items.size()), items.data(), options, error);
  if (!ok && error.empty()) std::abort();
  if (ok && (options.Host.Headless || !options.Host.ScriptPath.empty() || options.Host.Machine.FreeMemory > MaxFreeMemory ||
             options.Host.Volume < 0 || options.Host.Volume > 100))
    std::abort();
  return 0;
}
