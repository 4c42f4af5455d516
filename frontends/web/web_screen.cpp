#include "frontends/web/web_screen.h"

#include "frontends/web/web_page.h"
#include "platform/pc.h"

namespace {

// 0x00RRGGBB to the bytes R, G, B, 255 that canvas image data holds.
constexpr uint32_t RgbaOf(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void ShowRows(WebScreen& s, RowSpan rows) {
  const Picture& p = *s.Frame;
  for (int y = rows.First; y < rows.End; ++y) {
    const uint32_t* from = p.Pixels + y * Picture::MaxWidth;
    uint32_t* to = s.Rgba.get() + y * p.Width;
    for (int x = 0; x < p.Width; ++x) to[x] = RgbaOf(from[x]);
  }
  web_show_rows(reinterpret_cast<const uint8_t*>(s.Rgba.get()), p.Width, p.Height, rows.First, rows.End);
}

}  // namespace

void ShowIfChanged(WebScreen& s, const Pc& pc, DisplayPhase phase) {
  const int width = s.Frame->Width, height = s.Frame->Height;
  DirtyRows rows;
  FindChangedRows(s.HaveShown ? s.Shown.get() : nullptr, pc, phase, rows);
  if (rows.Empty()) return;
  CaptureInputs(*s.Shown, pc, phase);
  s.HaveShown = true;
  RenderRows(pc.Video, pc.Mem, phase, rows, *s.Frame);
  // A picture of another size is a new canvas, drawn whole.
  if (s.Frame->Width != width || s.Frame->Height != height) {
    rows.Count = 0;
    rows.Add(RowSpan{0, s.Frame->Height});
  }
  for (int i = 0; i < rows.Count; ++i) ShowRows(s, rows.Spans[i]);
}
