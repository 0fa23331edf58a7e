// Where the font sheets in docs/ put each glyph, for t3100_font_sheets, which
// draws them, and for the tests that check a sheet's glyphs. Screen
// coordinates at zoom 1, world = screen.
#pragma once
#include <string_view>

namespace fontsheet {

struct Place {
    int x, y;
};

// The bitmap font's sheet: codes 0x20 to 0x7F, 16 to a line.
inline constexpr int kBitmapFirstCode = 0x20;
inline constexpr int kBitmapGlyphs = 96;
// Where DrawText puts glyph g (code 0x20 + g), its bottom-left pixel: cells
// of 12 x 14 after a margin of 4, the glyph's top row on the margin.
constexpr Place bitmapGlyphPlace(int g) { return {4 + (g % 16) * 12, 4 + 7 + (g / 16) * 14}; }

// The stroke font's sheet: one cell per glyph, its code in the bitmap font
// above the glyph at size 2. First screen: the standard glyphs 0x00 to 0x7F;
// second screen: the alternate glyphs 0x00 to 0x1F, then the samples.
struct Cell {
    int x, y, width;  // top-left corner; every cell is kCellHeight rows
};
inline constexpr int kCellHeight = 50;
inline constexpr int kStandardGlyphs = 128;
inline constexpr int kAlternateGlyphs = 32;
inline constexpr int kStrokeGlyphSize = 2;
constexpr Cell standardCell(int code) { return {(code % 16) * 40, (code / 16) * 50, 40}; }
constexpr Cell alternateCell(int code) { return {(code % 8) * 80, (code / 8) * 50, 80}; }
constexpr Place labelPlace(const Cell& c) { return {c.x + 1, c.y + 7}; }
constexpr Place strokeGlyphPlace(const Cell& c) { return {c.x + 2, c.y + 34}; }

// Text below the alternate glyphs: sizes 2, 3 and 4, overbars (bit 7 set)
// and a negative size, which stacks the characters downwards.
struct Sample {
    std::string_view codes;
    int x, y, size;
};
inline constexpr Sample kSamples[] = {
    {"Quick brown fox, jumps; {lazy} dog?", 4, 240, 2},
    {"0123456789 #$%&*+-/<=>@[\\]^_`|~", 4, 275, 2},
    {"\xCF\xD6\xC5\xD2\xC2\xC1\xD2" "red", 4, 325, 3},
    {"Size 4: Ag", 4, 385, 4},
    {"Stack", 610, 230, -2},
};

}  // namespace fontsheet
