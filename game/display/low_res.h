#pragma once
#include <cstdint>

struct Program;

// Attribute palette registers of an EGA/VGA in colour text mode.
inline constexpr uint8_t DefaultPaletteRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The game's 16 colours as 6-bit red, green, blue.
inline constexpr uint8_t LowResPalette[16][3] = {
    {0, 0, 0},   {0, 0, 45},  {0, 42, 0},   {0, 42, 42},  {46, 0, 0},   {46, 0, 46},  {48, 30, 12}, {38, 38, 38},
    {46, 22, 1}, {11, 11, 63}, {0, 63, 0},  {10, 60, 60}, {63, 13, 2},  {25, 25, 25}, {60, 58, 7},  {63, 63, 63},
};

// 160 x 100 pixels made from the colour text mode: 100 rows of 80 cells, no blink.
void EnterLowRes(Program& p);
void LeaveLowRes(Program& p);
void SetCrtcRegister(Program& p, uint8_t index, uint8_t value);
void SetModeControl(Program& p, uint8_t enable);
void SetDacRegister(Program& p, uint8_t reg, uint8_t red, uint8_t green, uint8_t blue);
void LoadLowResPalette(Program& p);
