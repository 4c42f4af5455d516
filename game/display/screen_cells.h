#pragma once
#include <cstdint>

struct Program;

// Colour byte ranges of PutLowResPixel: plain, XOR, onto black only, erase.
constexpr uint8_t LowResXor = 16;
constexpr uint8_t LowResOntoBlack = 32;
constexpr uint8_t LowResErase = 48;

// Cells of the colour text screen memory: 80 per 160-byte row.
void FillCells(Program& p, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t character,
               uint8_t background, uint8_t foreground);
void PutCell(Program& p, int16_t column, int16_t row, uint8_t character, uint8_t attribute);
// Low-res pixel (x, y) is a nibble of the attribute byte of cell (x div 2, y).
uint8_t GetLowResPixel(Program& p, uint8_t x, uint8_t y);
void PutLowResPixel(Program& p, uint8_t x, uint8_t y, uint8_t colour);
