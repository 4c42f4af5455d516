#pragma once
#include <cstdint>
#include <string_view>

// The text console the program draws its text screens with: windows, cursor,
// colours with blink, wrap and scroll, number fields, key test and read.
// Columns and rows are 1-based and relative to the window, as the program uses them.
struct TextConsole {
  uint8_t WindowLeft = 0, WindowTop = 0, WindowRight = 79, WindowBottom = 24;  // 0-based screen cells
  uint8_t TextAttr = 0x07;
  uint8_t NormAttr = 0x07;   // the attribute found at start-up
  uint16_t LastMode = 3;
  bool CheckBreak = true;
  bool HasPendingScan = false;
  uint8_t PendingScan = 0;
  bool MirrorToErrorStream = false;  // also send written text to the host's stderr
};

struct Pc;
void InitConsole(Pc& pc);
void SetWindow(Pc& pc, int left, int top, int right, int bottom);
void GotoXY(Pc& pc, int column, int row);
int WhereX(Pc& pc);
int WhereY(Pc& pc);
// 0..15 plain; 16 or more: (value and 15) plus blink.
void TextColor(Pc& pc, uint8_t colour);
void TextBackground(Pc& pc, uint8_t colour);
void ClrScr(Pc& pc);
// Writes UTF-8 text, each character turned into its code page 437 byte.
void WriteText(Pc& pc, std::string_view utf8);
void WriteLine(Pc& pc, std::string_view utf8 = {});
// A decimal number right-aligned in a field of the given width (0: no padding).
void WriteNumber(Pc& pc, int32_t value, int width = 0);
void WriteCodePage(Pc& pc, uint8_t character);  // one raw code page 437 byte
void SetTextMode(Pc& pc, uint16_t mode);
void ReadLine(Pc& pc);  // reads and echoes up to Enter; the text is discarded
bool KeyPressed(Pc& pc);
uint8_t ReadKey(Pc& pc);
void Delay(Pc& pc, uint32_t milliseconds);
