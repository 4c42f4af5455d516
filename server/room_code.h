#pragma once
#include <cstddef>
#include <cstdint>

#include "meet/meet_message.h"

namespace meet {

// Bytes from the operating system's random source.
void RandomBytes(uint8_t* out, size_t size);
// A fresh code, each letter drawn evenly from the alphabet; the first is
// `server` when given (a named server's codes start with its name).
void NewCode(char (&out)[CodeLength + 1], char server = 0);
uint32_t RandomToken();

}  // namespace meet
