#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Steps between two places for a tank, which moves diagonally as fast as straight.
inline int Sign(int v) { return (v > 0) - (v < 0); }
inline int16_t Cheb(int dx, int dy) { return int16_t(std::max(std::abs(dx), std::abs(dy))); }
