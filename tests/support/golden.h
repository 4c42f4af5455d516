#pragma once
#include <string>

void SetUpdateGolden(bool on);
// Compares text with tests/golden/NAME, or rewrites that file under --update-golden.
// Returns an empty string when they match, else a description of the first difference.
std::string CompareGolden(const std::string& name, const std::string& actual);
