// Test entry point. --update-golden rewrites the golden snapshot files in
// tests/golden instead of comparing against them.
#include <gtest/gtest.h>

#include <cstring>

#include "support/golden.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--update-golden") == 0) SetUpdateGolden(true);
  return RUN_ALL_TESTS();
}
