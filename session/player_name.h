#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A player's name, as the other player and spectators see it: plain text of
// at most MaxPlayerNameChars characters (printable ASCII or UTF-8, no
// control characters), so that any window title or page can show it as it came.
constexpr size_t MaxPlayerNameChars = 16;
constexpr size_t MaxPlayerNameBytes = 4 * MaxPlayerNameChars;  // UTF-8 takes up to four bytes a character

// True for a name that follows the rule; empty is "no name" and follows it.
bool ValidPlayerName(std::string_view name);
// The rule, for the messages about a name that breaks it.
std::string PlayerNameRule();
