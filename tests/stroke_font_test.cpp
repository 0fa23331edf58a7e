// The stored stroke font against the properties the font is built to have:
// hand-checked glyphs word for word, the pen ends, the drawn extents, the
// shared glyphs, and a hand-decoded sample of glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "driver/text/stroke_font.hpp"

namespace {

using namespace drv::font;

// Copies from first up to and including the end word, so an expected list must end in 0x0000. The
// loop relies on the glyph having an end word, which EveryReferenceStartsAWholeGlyph checks.
std::vector<uint16_t> glyphWords(uint16_t first) {
    std::vector<uint16_t> words;
    for (uint16_t i = first; kStrokeWords[i] != kGlyphEnd; ++i) words.push_back(kStrokeWords[i]);
    words.push_back(kGlyphEnd);
    return words;
}

struct Walk {
    int penX = 0, penY = 0;                   // where the last step leaves the pen
    // The limits start inverted, so the first drawn stroke sets all four; a glyph that draws
    // nothing keeps minimum 99 above maximum -99.
    int minX = 99, maxX = -99, minY = 99, maxY = -99;  // over drawn stroke ends
    bool drawsSomething = false;
};

// Follows the relative strokes from (0, 0). A move shifts the pen but widens nothing; a drawn
// stroke counts both its ends. For the exclamation mark, 0x0002 moves to (2, 0), 0xFF00 draws to
// (2, -1), 0x7F00 moves to (2, -2), 0xFB00 draws to (2, -7) and 0x0706 moves to (8, 0), giving x
// from 2 to 2 and y from -7 to 0.
Walk walkGlyph(uint16_t first) {
    Walk w;
    for (uint16_t i = first; kStrokeWords[i] != kGlyphEnd; ++i) {
        const uint16_t word = kStrokeWords[i];
        const int x2 = w.penX + strokeDx(word), y2 = w.penY + strokeDy(word);
        if (strokeDraws(word)) {
            w.drawsSomething = true;
            for (auto [x, y] : {std::pair{w.penX, w.penY}, std::pair{x2, y2}}) {
                w.minX = std::min(w.minX, x), w.maxX = std::max(w.maxX, x);
                w.minY = std::min(w.minY, y), w.maxY = std::max(w.maxY, y);
            }
        }
        w.penX = x2, w.penY = y2;
    }
    return w;
}

// In a stroke word the low byte is a signed dx, bits 8 to 14 are a signed seven-bit dy and bit 15
// says whether the stroke is drawn. 0xFF00 thus splits into dx 0, dy 0x7F, which is -1, and a set
// draw bit. The cases include the extremes 127, -128, 63 and -64.
TEST(StrokeFont, DecodesStrokeWordFields) {
    struct Case { uint16_t word; int dx, dy; bool draws; };
    const Case cases[] = {
        {0x0008, 8, 0, false},    {0xFF00, 0, -1, true},   {0x7F00, 0, -1, false},
        {0x0706, 6, 7, false},    {0x80FC, -4, 0, true},   {0x3F7F, 127, 63, false},
        {0x4080, -128, -64, false}, {0xC080, -128, -64, true}, {0xBF7F, 127, 63, true},
        {0x8000, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
        EXPECT_EQ(strokeDx(c.word), c.dx);
        EXPECT_EQ(strokeDy(c.word), c.dy);
        EXPECT_EQ(strokeDraws(c.word), c.draws);
    }
}

// Glyphs as stored, word for word: hand-checked glyphs and a sample decoded by
// hand from their stroke lists.
TEST(StrokeFont, SampleGlyphsWordForWord) {
    struct Case { const char* name; bool alternate; uint8_t code; std::vector<uint16_t> words; };
    const Case cases[] = {
        {"blank", false, 0x20, {0x0008, 0x0000}},
        {"exclamation", false, 0x21, {0x0002, 0xFF00, 0x7F00, 0xFB00, 0x0706, 0x0000}},
        {"A", false, 0x41,
         {0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00, 0x80FC, 0x0308, 0x0000}},
        {"hash", false, 0x23,
         {0x7E00, 0x8004, 0x01FF, 0xFC00, 0x0101, 0x80FC, 0x7F01, 0x8400, 0x0107, 0x0000}},
        {"g", false, 0x67,
         {0x0201, 0x8002, 0xFF01, 0xFB00, 0x80FD, 0x81FF, 0x8200, 0x8101, 0x8003, 0x0004, 0x0000}},
        {"spiral", false, 0x7F,
         {0xF900, 0x8006, 0x8700, 0x80FB, 0xFA00, 0x8004, 0x8500, 0x80FD, 0xFC00, 0x8002,
          0x8300, 0x80FF, 0xFE00, 0x0405, 0x0000}},
        {"symbol 0x04", false, 0x04,
         {0x0008, 0xFDF8, 0xFD08, 0x0002, 0x8308, 0x83F8, 0x7D08, 0x80EE, 0x0000}},
        {"large symbol 0x00", true, 0x00, {0x800C, 0xFAF4, 0x8600, 0x0000}},
        {"summation", true, 0x19,
         {0x7F07, 0x8100, 0x80F9, 0xFD03, 0xFDFD, 0x8007, 0x8100, 0x0000}},
        {"alternate blank", true, 0x1F, {0x0008, 0x0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t first = c.alternate ? kAlternateGlyphTable[c.code] : kStandardGlyphTable[c.code];
        EXPECT_EQ(glyphWords(first), c.words);
    }
}

// Where the walk ends is where the following character starts: 8 units right on the same baseline,
// or 9 after a comma or semicolon.
TEST(StrokeFont, PrintableGlyphsEndAtTheNextCharacter) {
    for (int code = 0x21; code <= 0x7F; ++code) {
        const Walk w = walkGlyph(kStandardGlyphTable[code]);
        const int expectedX = (code == 0x2C || code == 0x3B) ? 9 : 8;  // comma, semicolon
        EXPECT_EQ(w.penX, expectedX) << "code 0x" << std::hex << code;
        EXPECT_EQ(w.penY, 0) << "code 0x" << std::hex << code;
    }
}

TEST(StrokeFont, PrintableGlyphsStayInTheirCell) {
    for (int code = 0x21; code <= 0x7F; ++code) {
        const Walk w = walkGlyph(kStandardGlyphTable[code]);
        // Default cell: columns 0 to 4 and rows -7 to 0, y growing downwards. Only the listed
        // codes may go beyond it: the underscore and the spiral to the right, g, j, p, q and y
        // down to row 2.
        int maxX = 4, maxY = 0;
        if (code == 0x5F) maxX = 8;  // underscore
        if (code == 0x7F) maxX = 6;  // square spiral
        if (code == 0x67 || code == 0x6A || code == 0x70 || code == 0x71 || code == 0x79) maxY = 2;
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
        EXPECT_TRUE(w.drawsSomething);
        EXPECT_GE(w.minX, 0);
        EXPECT_LE(w.maxX, maxX);
        EXPECT_GE(w.minY, code == 0x5F ? 0 : -7);
        EXPECT_LE(w.maxY, maxY);
        if (code == 0x5F) {
            // With the limits above this forces the bar to run from 0 to 8, the full advance, so
            // that neighbouring underscores join.
            EXPECT_EQ(w.maxX - w.minX, 8);
        }
        if (maxY == 2) {
            EXPECT_EQ(w.maxY, 2);  // the descender reaches row +2
        }
    }
}

TEST(StrokeFont, BlankCodesShareOneGlyphAndOthersOwnTheirs) {
    const uint16_t blank = kStandardGlyphTable[0x20];
    std::vector<uint16_t> seen;
    for (int code = 0; code < 128; ++code) {
        const bool isBlank = code >= 0x16 && code <= 0x20;
        EXPECT_EQ(kStandardGlyphTable[code] == blank, isBlank) << "standard 0x" << std::hex << code;
        if (!isBlank) seen.push_back(kStandardGlyphTable[code]);
    }
    for (int code = 0; code < 32; ++code) {
        const bool isBlank = code >= 0x1B;
        EXPECT_EQ(kAlternateGlyphTable[code] == blank, isBlank) << "alternate 0x" << std::hex << code;
        if (!isBlank) seen.push_back(kAlternateGlyphTable[code]);
    }
    // Sorting puts equal references side by side, so looking at neighbours is enough. Both tables
    // feed the same list, hence an alternate glyph may not reuse a standard one either.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two codes share a glyph";
}

// Every reference starts a glyph (right after an end word), every glyph ends
// inside the word list, and no glyph holds a zero-length draw.
TEST(StrokeFont, EveryReferenceStartsAWholeGlyph) {
    const uint16_t total = static_cast<uint16_t>(std::size(kStrokeWords));
    auto check = [&](uint16_t first, const char* table, int code) {
        SCOPED_TRACE(testing::Message() << table << " 0x" << std::hex << code);
        // The assertion returns from the lambda alone, so the remaining codes are still checked,
        // and it keeps the reads below inside the table.
        ASSERT_LT(first, total);
        EXPECT_TRUE(first == 0 || kStrokeWords[first - 1] == kGlyphEnd);
        uint16_t i = first;
        while (i < total && kStrokeWords[i] != kGlyphEnd) {
            EXPECT_NE(kStrokeWords[i], 0x8000);
            ++i;
        }
        // Reaching total means that the words ran out before an end word came.
        EXPECT_LT(i, total);
    };
    for (int c = 0; c < 128; ++c) check(kStandardGlyphTable[c], "standard", c);
    for (int c = 0; c < 32; ++c) check(kAlternateGlyphTable[c], "alternate", c);
}

}  // namespace
