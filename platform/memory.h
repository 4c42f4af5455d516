#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

// A real-mode address.
struct FarPtr {
  uint16_t Segment = 0;
  uint16_t Offset = 0;
  constexpr uint32_t Linear() const { return (uint32_t(Segment) << 4) + Offset; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// Well-known places of the first megabyte.
namespace Address {
constexpr uint32_t InterruptVectors = 0x00000;
constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint32_t BiosData = 0x00400;
constexpr uint32_t ShiftFlags = 0x00417;
constexpr uint32_t KeyboardBufferHead = 0x0041A;
constexpr uint32_t KeyboardBufferTail = 0x0041C;
constexpr uint32_t KeyboardBufferStart = 0x0041E;  // 16 words
constexpr uint32_t KeyboardBufferEnd = 0x0043E;
constexpr uint32_t VideoMode = 0x00449;
constexpr uint32_t VideoColumns = 0x0044A;
constexpr uint32_t CursorPositions = 0x00450;  // 8 pages of (column, row)
constexpr uint32_t CursorShape = 0x00460;
constexpr uint32_t TickCount = 0x0046C;        // dword
constexpr uint32_t MidnightFlag = 0x00470;
constexpr uint32_t KeyboardStatus3 = 0x00496;  // bit 1: last byte was E0
constexpr uint16_t TextScreenSegment = 0xB800;
constexpr uint32_t TextScreen = 0xB8000;
constexpr uint32_t TextScreenSize = 0x8000;    // 32 KB of colour text memory
constexpr uint32_t ConventionalEnd = 0xA0000;
constexpr uint32_t HeapStart = 0x10000;        // above DOS and the program image
constexpr uint32_t Size = 0x100000;
}  // namespace Address

// The first megabyte of the emulated PC. Accesses wrap at 1 MB like an 8086's.
struct Memory {
  std::unique_ptr<uint8_t[]> Bytes{new uint8_t[Address::Size]()};

  uint8_t* At(uint32_t linear) { return Bytes.get() + (linear & (Address::Size - 1)); }
  const uint8_t* At(uint32_t linear) const { return Bytes.get() + (linear & (Address::Size - 1)); }
  uint8_t* At(FarPtr p) { return At(p.Linear()); }

  uint8_t Byte(uint32_t linear) const { return *At(linear); }
  void SetByte(uint32_t linear, uint8_t v) { *At(linear) = v; }
  uint16_t Word(uint32_t linear) const { return uint16_t(Byte(linear) | (Byte(linear + 1) << 8)); }
  void SetWord(uint32_t linear, uint16_t v) {
    SetByte(linear, uint8_t(v));
    SetByte(linear + 1, uint8_t(v >> 8));
  }
  uint32_t Dword(uint32_t linear) const { return Word(linear) | (uint32_t(Word(linear + 2)) << 16); }
  void SetDword(uint32_t linear, uint32_t v) {
    SetWord(linear, uint16_t(v));
    SetWord(linear + 2, uint16_t(v >> 16));
  }
  uint8_t* TextScreen() { return At(Address::TextScreen); }
  const uint8_t* TextScreen() const { return At(Address::TextScreen); }
};
