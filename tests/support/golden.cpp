/*
 * Compares a test's output with a stored file and returns an empty string on a match, or a message
 * naming the first differing line. After SetUpdateGolden(true) it writes the file instead and
 * reports a match.
 */
#include "support/golden.h"

#include <fstream>
#include <sstream>

namespace {
bool updateGolden = false;
}

void SetUpdateGolden(bool on) { updateGolden = on; }

std::string CompareGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(DREDMOLE_GOLDEN_DIR) + "/" + name;
  if (updateGolden) {
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing golden file " + path + " (run dredmole_tests --update-golden)";
  std::stringstream expected;
  expected << in.rdbuf();
  const std::string e = expected.str();
  if (e == actual) return {};
  std::istringstream el(e), al(actual);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool more1 = bool(std::getline(el, a)), more2 = bool(std::getline(al, b));
    if (!more1 && !more2) break;
    // Comparing more1 with more2 catches a text that ends early, even where the extra line is
    // empty.
    if (a != b || more1 != more2)
      return path + ":" + std::to_string(line) + " differs\n  expected: " + a + "\n  actual:   " + b;
  }
  // Reached when the bytes differ but no line does, as when only one text ends in a newline.
  return path + " differs";
}
