#pragma once
#include <string>

#include "session/replay/replay_format.h"

// What --replay-info prints: the header, the length and the match results the file knows.
std::string DescribeReplay(const ReplayFile& file, const std::string& path);
