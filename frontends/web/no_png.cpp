// The page writes no files: a script's snapshots are kept in memory only.
#include "session/output/png.h"

bool WritePng(const std::string&, int, int, int, const uint32_t*) { return false; }
