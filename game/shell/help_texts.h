#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// The texts of the two help pages, in UTF-8; the console turns them into code
// page 437. Widths are counted in characters (code points), not bytes.

constexpr int HelpTextWidth(std::string_view utf8) {
  int count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

template <size_t N>
constexpr bool HelpLinesFit(const std::string_view (&lines)[N], int width) {
  for (const std::string_view line : lines)
    if (HelpTextWidth(line) > width) return false;
  return true;
}

// ---- Instructions page ----

inline constexpr std::string_view InstructionsTitle = "INSTRUCTIONS";  // yellow, from column 34 of row 1
inline constexpr int InstructionsTitleColumn = 34;

// One coloured piece of a row; the last piece of a row has EndsRow set.
// A row of a full 80 characters is left without a line end: the console has
// already wrapped to the next row.
struct HelpPiece {
  uint8_t Colour;
  std::string_view Text;
  bool EndsRow;
};

// Rows 2 to 23, in order.
inline constexpr HelpPiece InstructionsBody[] = {
    {3, "", true},
    {3, "DREDMOLE is a two player game.  The objective of the game is to be the first to", true},
    {3, "win three rounds.  A round continues until one tank blows up (from being shot or", true},
    {3, "simply running out of energy).", true},
    {3, "", true},
    {11, "The display:  ", false},
    {3, "Each player has a view screen and an instrument panel with two", true},
    {3, "meters.  The view screen shows your surroundings from above (about 1% of the", true},
    {3, "entire \"world\").  The two meters indicate the player's energy and shield", true},
    {3, "condition.", true},
    {3, "", true},
    {11, "The controls:  ", false},
    {9, "BLUE", false},
    {3, " player:            ·               ", false},
    {10, "GREEN", false},
    {3, " player:", true},
    {3, "        <W> up                         ·", true},
    {3, "left <A>   <D> right   <CTRL> fires    ·       arrow keys       <ENTER> fires", true},
    {3, "        <X> down                       ·", true},
    {3, "Hold two direction keys at once to move diagonally.  <F1>, <F2> sound on, off", true},
    {3, "", true},
    {11, "The game:  ", false},
    {3, "Players can move in one of 8 directions.  Movement in tunnels is", true},
    {3, "three times as fast as normal digging.  Fast digging can be accomplished by", true},
    {3, "firing the tank's cannon while moving.  Various actions use up different amounts", true},
    {3, "of energy: moving costs some energy, digging costs more, and shooting costs the", true},
    {3, "most.  Shields are damaged when hit by the other player's cannon.  Players can", true},
    {3, "refuel at either base but can repair their shields only at their own bases.", true},
};

// Rows 2-23 must come to 22 rows of at most 80 characters, so that the page
// never scrolls and exactly rows 4 and 20 (the full ones) wrap by themselves.
constexpr bool InstructionsBodyFits() {
  int rows = 0, width = 0, fullRows = 0;
  for (const HelpPiece& piece : InstructionsBody) {
    width += HelpTextWidth(piece.Text);
    if (width > 80) return false;
    if (piece.EndsRow) {
      if (width == 80) ++fullRows;
      ++rows;
      width = 0;
    }
  }
  return rows == 22 && width == 0 && fullRows == 2;
}
static_assert(InstructionsBodyFits());

// ---- Information page ----

inline constexpr std::string_view InformationTitle = "INFORMATION";  // light green, column 34 of row 1

// A: about the program.
inline constexpr std::string_view AboutLines[] = {
    "DREDMOLE draws its game in a reprogrammed color text mode: 100 rows of 80",
    "half-block cells make a picture of 160 x 100 pixels in 16 colors.  On VGA and",
    "MCGA adapters it loads a palette of its own.  This rebuilt DREDMOLE runs in a",
    "window on today's machines (or headless, without one) and needs very little",
    "computer: the game is paced by the 18.2 Hz timer tick, one frame per tick.",
    "The world is generated in the background while the menu is shown.  On slow",
    "machines of old that took a while; here it takes milliseconds.",
};

// B: copying and contributions; the last line leads to the contact block.
inline constexpr std::string_view CopyingLines[] = {
    "DREDMOLE is free software under the MIT License (see the LICENSE file): you",
    "may copy it, change it and give it away, as long as the license notice stays.",
    "Contributions (fixes, ideas, bug reports) are welcome through the project's",
    "issue tracker.  Write to:",
};

// C: the contact name and the two addresses, chosen by the date. The program
// has no web address of its own: the tracker and the repository are those of
// the project it came from, which the README's section says how to reach.
inline constexpr std::string_view ContactName = "The DREDMOLE project";
inline constexpr std::string_view FirstAddress[] = {
    "Issue tracker: reports, ideas",
    "Repository: the source, fixes",
};
inline constexpr std::string_view ContactSection = "Problems and contributions";  // a heading of README.md
inline constexpr std::string_view SecondAddress[] = {
    "README.md of your copy, see",
    "\"Problems and contributions\"",
};

// D: heading of the offers.
inline constexpr std::string_view OffersHeading = "What the DREDMOLE project gives away:";

// E: the first offer, the source code.
inline constexpr std::string_view FirstOfferName[] = {
    "The complete",
    "source code",
    "of DREDMOLE",
};
inline constexpr std::string_view FirstOfferPrice = "free";
inline constexpr std::string_view FirstOfferText[] = {
    "Every line of this program: the shell, the display, the world",
    "generator, the rounds and the emulated PC it runs on, in C++20,",
    "built with CMake and covered by its own tests.  Read it, change",
    "it and build your own version; the MIT License allows it, as",
    "long as the license notice stays with the copies.",
};

// F: the second offer, the issue tracker.
inline constexpr std::string_view SecondOfferName[] = {
    "Help and the",
    "issue tracker",
};
inline constexpr std::string_view SecondOfferPrice = "free";
inline constexpr std::string_view SecondOfferText[] = {
    "Found a fault, or a key that does not do what these pages say?",
    "Report it on the project's issue tracker, with the steps that",
    "lead to it; a headless script (--headless --script) that shows",
    "it is best of all.  Questions, ideas and fixes are welcome there",
    "too.  The tracker is also the place to look for known problems",
    "and for what is being worked on.",
};

// Line counts and widths keep every line inside its row (a full row would wrap
// and push the rest down) and column 15 blank between names and descriptions.
static_assert(std::size(AboutLines) == 7 && HelpLinesFit(AboutLines, 79));
static_assert(std::size(CopyingLines) == 4 && HelpLinesFit(CopyingLines, 79));
static_assert(HelpTextWidth(ContactName) <= 29);
static_assert(std::size(FirstAddress) == 2 && HelpLinesFit(FirstAddress, 29));
static_assert(std::size(SecondAddress) == 2 && HelpLinesFit(SecondAddress, 29));
static_assert(SecondAddress[1].substr(1, ContactSection.size()) == ContactSection);
static_assert(HelpTextWidth(OffersHeading) <= 79);
static_assert(std::size(FirstOfferName) == 3 && HelpLinesFit(FirstOfferName, 14));
static_assert(HelpTextWidth(FirstOfferPrice) <= 14);
static_assert(std::size(FirstOfferText) == 5 && HelpLinesFit(FirstOfferText, 64));
static_assert(std::size(SecondOfferName) == 2 && HelpLinesFit(SecondOfferName, 14));
static_assert(HelpTextWidth(SecondOfferPrice) <= 14);
static_assert(std::size(SecondOfferText) == 6 && HelpLinesFit(SecondOfferText, 64));
