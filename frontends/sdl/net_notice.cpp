/*
 * Paints boxes of wrapped text into the presenter's Frame, the host's copy of the picture, and has
 * ShowWholeFrame put that copy in the window. WrapForPicture turns text into lines, DrawTextBox
 * sizes and paints the box, and DrawNotice shows the result. The box overwrites picture pixels, so
 * KeepNotice has to be told when a new picture has replaced them and the box must be drawn again.
 */
#include "frontends/sdl/net_notice.h"

#include <algorithm>
#include <vector>

#include "frontends/sdl/presenter.h"
#include "platform/font.h"

namespace {

constexpr uint32_t Ink = 0xFFFFFF, Paper = 0x000000, Edge = 0xAAAAAA;
constexpr int Margin = 8;

// Breaks greedily at spaces: at width 10, "waiting for player" becomes "waiting" and "for player".
// A word longer than `width` keeps only its first `width` characters, and empty text gives no
// lines.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, space - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word, 0, width);
    at = space + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void Fill(Picture& pic, int x0, int y0, int w, int h, uint32_t colour) {
  for (int y = std::max(0, y0); y < std::min(pic.Height, y0 + h); ++y)
    std::fill(pic.Pixels + y * Picture::MaxWidth + std::max(0, x0),
              pic.Pixels + y * Picture::MaxWidth + std::min(pic.Width, x0 + w), colour);
}

// Sets only the lit pixels of the character, so the background must be filled first. Unlike Fill
// it does not clip: the whole cell has to lie inside the picture.
void Glyph(Picture& pic, int x0, int y0, uint8_t c, bool tall, uint32_t ink) {
  const int rows = tall ? 16 : 8;
  for (int y = 0; y < rows; ++y) {
    const uint8_t bits = tall ? Font8x16[c][y] : Font8x8[c][y];
    for (int x = 0; x < 8; ++x)
      if (bits & (0x80 >> x)) pic.Pixels[(y0 + y) * Picture::MaxWidth + x0 + x] = ink;
  }
}

bool TallRows(const Picture& pic) { return pic.Height >= 350; }

}  // namespace

std::vector<std::string> WrapForPicture(const Picture& pic, const std::string& text) {
  // A picture 320 pixels wide gives 36 columns. The floor of 1 keeps a very narrow picture from
  // becoming a huge size_t.
  return Wrap(text, size_t(std::max(1, pic.Width / 8 - 4)));
}

BoxPlace DrawTextBox(Picture& pic, const std::vector<std::string>& lines, int inverse, bool centred) {
  BoxPlace at;
  if (pic.Width < 64 || pic.Height < 32 || lines.empty()) return at;
  const bool tall = TallRows(pic);
  at.RowHeight = tall ? 16 : 8;
  const int h = int(lines.size()) * at.RowHeight + 2 * Margin;
  size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  const int w = std::min(int(widest) * 8 + 2 * Margin, pic.Width - 2);
  const int x0 = (pic.Width - w) / 2;
  const int y0 = std::max(0, centred ? (pic.Height - h) / 2 : pic.Height - h - 2 * at.RowHeight);
  Fill(pic, x0 - 1, y0 - 1, w + 2, h + 2, Edge);
  Fill(pic, x0, y0, w, h, Paper);
  at.Y = y0 + Margin;
  // The box may have been cut to the picture's width, so longer lines lose their ends here instead
  // of running past the border.
  const size_t fits = size_t((w - 2 * Margin) / 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = at.Y + int(i) * at.RowHeight;
    if (int(i) == inverse) Fill(pic, x0 + Margin / 2, y, w - Margin, at.RowHeight, Ink);
    for (size_t k = 0; k < std::min(lines[i].size(), fits); ++k)
      Glyph(pic, x0 + Margin + int(k) * 8, y, uint8_t(lines[i][k]), tall, int(i) == inverse ? Paper : Ink);
  }
  return at;
}


void DrawNotice(Presenter& p, SDL_Window* window, const std::string& text) {
  DrawTextBox(*p.Frame, WrapForPicture(*p.Frame, text), -1, false);
  ShowWholeFrame(p, window);
  // The next picture from the PC is drawn in full, over the box.
  p.HaveShown = false;
}

void ShowNoticeAlone(Presenter& p, SDL_Window* window, PictureSize size, const std::string& text) {
  Picture& pic = *p.Frame;
  pic.Width = size.Width;
  pic.Height = size.Height;
  Fill(pic, 0, 0, pic.Width, pic.Height, Paper);
  DrawNotice(p, window, text);
}

void KeepNotice(NoticeOverlay& o, Presenter& p, SDL_Window* window, const char* text, bool drew) {
  // The same text is drawn again only over a new picture. Empty text draws nothing, so the old box
  // stays until that picture comes.
  if (o.Shown == text && !(drew && *text)) return;
  o.Shown = text;
  if (*text) DrawNotice(p, window, o.Shown);
}
