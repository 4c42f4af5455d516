#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Decodes the code point at text[pos] and moves pos past it; malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
// Appends without allocating when out has the capacity; returns the bytes written (1-4).
size_t EncodeUtf8(char32_t cp, char out[4]);
