#pragma once
#include <cstddef>
#include <cstdint>

#include "server/meet_message.h"

namespace meet {

// Bytes from the operating system's random source.
void RandomBytes(uint8_t* out, size_t size);
// A fresh code, each letter drawn evenly from the alphabet.
void NewCode(char (&out)[CodeLength + 1]);
uint32_t RandomToken();

}  // namespace meet
