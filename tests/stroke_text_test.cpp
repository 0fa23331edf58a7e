// Stroke-font text on both builds: where the strokes land (against a plain
// model replayed through DrawLine), the marker call and the alternate
// glyphs, negative sizes, overbars, the bitmap fallback, the zero-terminated
// copies, the current position, and values outside the host's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/state/graphics_state.hpp"
#include "driver/text/stroke_font.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"
#include "tools/font_sheet_layout.hpp"

namespace {

using t3100test::Both;
using Bytes = std::vector<uint8_t>;

// Places in the host segment for strings. They are spaced so that a string of 255 codes with its
// length byte, 256 bytes, does not reach the next one; the marker has its own place so that a
// marker call can be made between storing a text and drawing it.
constexpr uint16_t kTextOffset = 0x100;
constexpr uint16_t kOtherTextOffset = 0x400;
constexpr uint16_t kMarkerOffset = 0x800;
// Maximum zoom passed when the display is opened; the cases then use zooms 1 to 3.
// ZoomWithoutAZoomTableDrawsNothing opens with 1 instead and does not go through prepare.
constexpr uint16_t kMaxZoomOpened = 4;

// Argument words keep the bit pattern of negative numbers: w(-20) is 0xFFEC.
uint16_t w(int v) { return static_cast<uint16_t>(v); }
// Reduces a wider result to what a 16-bit register would hold, read as signed: 40000 becomes
// -25536.
int16_t wrap16(int v) { return static_cast<int16_t>(v); }

Bytes codesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The count is a single byte, so at most 255 codes fit; an empty list gives the single byte 0.
Bytes lengthPrefixed(const Bytes& codes) {
    Bytes b{static_cast<uint8_t>(codes.size())};
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}
Bytes zeroTerminated(const Bytes& codes) {
    Bytes b = codes;
    b.push_back(0);
    return b;
}

// ---------------------------------------------------------------------------
// Reference model: the world lines a stroke string draws, in drawing order,
// from the stored glyphs. All sums and products wrap at 16 bits.

struct Line {
    int16_t x1, y1, x2, y2;
};

// altPending is both input and output: it selects the alternate table for the first character and
// is false on return, also for an empty string or size 0, as the driver's flag is expected to be.
// A caller drawing several strings therefore passes the same variable along.
std::vector<Line> strokeLines(const Bytes& codes, int16_t x0, int16_t y0, int16_t size, bool& altPending) {
    std::vector<Line> lines;
    if (!codes.empty() && size != 0) {
        // The absolute value of -32768 is 32768, which wraps back to -32768, so for that one size
        // the scale stays negative.
        const int16_t s = wrap16(std::abs(size));
        int16_t penX = x0, penY = y0;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (i > 0 && size < 0) {
                // Negative sizes stack the characters: the pen goes back over the 8-unit advance
                // and 10 units down. At size -2, A from (100, 200) ends at (116, 200) and B starts
                // at (100, 220). A comma advances 9 units, so what follows it sits one unit
                // further right.
                penX = wrap16(penX - 8 * s);
                penY = wrap16(penY + 10 * s);
            }
            const uint8_t code = codes[i];
            if (code & 0x80) {
                // The overbar lies 8 units above the pen and is as wide as the normal advance; it
                // comes before the glyph's own strokes and does not move the pen.
                const int16_t barY = wrap16(penY - 8 * s);
                lines.push_back({penX, barY, wrap16(penX + 8 * s), barY});
            }
            const uint8_t g = code & 0x7F;
            // The bar bit is gone from g, so 0x85 after a marker picks the alternate 0x05. The
            // flag is dropped after the first character whichever table served it, so a leading A
            // uses it up.
            const uint16_t first = altPending && g < 0x20 ? drv::font::kAlternateGlyphTable[g]
                                                          : drv::font::kStandardGlyphTable[g];
            altPending = false;
            for (uint16_t k = first; drv::font::kStrokeWords[k] != 0; ++k) {
                const uint16_t word = drv::font::kStrokeWords[k];
                // Each product wraps before it is added to the pen. At size 16384 a move of 8
                // units is 131072, which wraps to 0, so the pen stays in place.
                const int16_t dx = wrap16(drv::font::strokeDx(word) * s);
                const int16_t dy = wrap16(drv::font::strokeDy(word) * s);
                const int16_t x2 = wrap16(penX + dx), y2 = wrap16(penY + dy);
                // Moves change the pen without adding a line, so the list is empty for a string of
                // blanks without overbars.
                if (word & 0x8000) lines.push_back({penX, penY, x2, y2});
                penX = x2, penY = y2;
            }
        }
    }
    altPending = false;
    return lines;
}

// ---------------------------------------------------------------------------
// The screen set-up and the calls.

struct ScreenSetup {
    t3100test::View view;
    bool xorMode = false;
};

// Zoom 2 with the window that fills the screen.
constexpr ScreenSetup kZoom2{.view = {.xMax = 1279, .yMax = 799, .zoom = 2}};

void prepare(Both& both, const ScreenSetup& s) {
    ASSERT_EQ(t3100test::openDisplay(both, kMaxZoomOpened).status, 0);
    t3100test::applyView(both, s.view);
    if (s.xorMode) both.call("SetXorMode", {});
}

// Writes the video memory of both PCs directly, without a driver call, so the position, the view,
// the drawing mode and a pending marker survive. Both must be cleared, or the two builds would
// differ from here on.
void clearScreen(Both& both) {
    std::memset(both.native().memory().videoMemory(), 0, pc::kVideoBytes);
    std::memset(both.image().memory().videoMemory(), 0, pc::kVideoBytes);
    both.compare("clearing the screen");
}

Bytes screen(const Both& both) {
    const auto fb = both.frameBuffer();
    return Bytes(fb.begin(), fb.end());
}

int litPixels(const Both& both) {
    int n = 0;
    for (uint8_t b : both.frameBuffer()) n += __builtin_popcount(b);
    return n;
}

// Inclusive limits. The start values are inverted, so the first lit pixel sets all four, and a
// maxX still at -1 means that nothing was lit.
struct Box {
    int minX = 9999, minY = 9999, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};
Box litBox(const Both& both, int x0 = 0, int y0 = 0, int x1 = 639, int y1 = 399) {
    Box b;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (both.pixel(x, y)) {
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
                b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
            }
    return b;
}

// The first pixel in which the screen differs from an earlier picture.
std::string firstDifference(const Bytes& expected, const Both& both) {
    const auto fb = both.frameBuffer();
    int differing = 0;
    std::string first;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t off = static_cast<size_t>((y % 4) * 0x2000 + (y / 4) * 80 + x / 8);
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            const bool want = expected[off] & bit, got = fb[off] & bit;
            // The counter is advanced only for a differing pixel, and its old value 0 marks the
            // first one; the scan goes on to count the rest.
            if (want != got && differing++ == 0)
                first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") should be " +
                        (want ? "lit" : "dark");
        }
    return differing == 0 ? "" : first + ", " + std::to_string(differing) + " pixels differ";
}

void drawScaledText(Both& b, uint16_t off, int x, int y, int size) {
    b.call("DrawScaledText", {b.hostSeg(), off, w(x), w(y), w(size)});
}
void drawScaledTextRel(Both& b, uint16_t off, int dx, int dy, int size) {
    b.call("DrawScaledTextRel", {b.hostSeg(), off, w(dx), w(dy), w(size)});
}
// The zero-terminated forms take the maximum length ahead of the address. It acts as the highest
// index rather than a count: 3 admits four codes and 0 admits one, as the cases below expect.
void drawScaledTextZ(Both& b, int maxLength, uint16_t off, int x, int y, int size) {
    b.call("DrawScaledTextZ", {w(maxLength), b.hostSeg(), off, w(x), w(y), w(size)});
}
void drawScaledTextZRel(Both& b, int maxLength, uint16_t off, int dx, int dy, int size) {
    b.call("DrawScaledTextZRel", {w(maxLength), b.hostSeg(), off, w(dx), w(dy), w(size)});
}
// A length byte 0 followed by 0xFF is the marker: the absolute form then draws nothing, leaves the
// position alone despite the coordinates, and lets the first character of the next text call use
// the alternate table. DrawScaledTextRel treats the same bytes as an empty string.
void markerCall(Both& b) {
    b.poke(kMarkerOffset, {0x00, 0xFF});
    drawScaledText(b, kMarkerOffset, 0, 0, 2);
}
void replay(Both& b, const std::vector<Line>& lines) {
    for (const Line& l : lines) b.call("DrawLine", {w(l.x1), w(l.y1), w(l.x2), w(l.y2)});
}

// Whatever was just drawn must be exactly what the lines draw through
// DrawLine from a clear screen.
void expectDrawnAsLines(Both& b, const std::vector<Line>& lines, const std::string& what) {
    // The picture has to be taken first, because the replay uses the same screen. Afterwards the
    // screen holds the replayed lines. XOR mode, if on, applies to both drawings, so pixels where
    // strokes meet are toggled equally often.
    const Bytes drawn = screen(b);
    clearScreen(b);
    replay(b, lines);
    EXPECT_EQ(firstDifference(drawn, b), "") << what;
}

// DrawScaledText of `codes` at (x, y) and `size`: the pen stays where it was
// and the screen is what the string's strokes draw through DrawLine.
void expectStringDrawnAsItsStrokes(Both& b, const Bytes& codes, int x, int y, int size, const std::string& what) {
    b.poke(kTextOffset, lengthPrefixed(codes));
    drawScaledText(b, kTextOffset, x, y, size);
    EXPECT_EQ(drv::gs.curX, x) << what;
    EXPECT_EQ(drv::gs.curY, y) << what;
    bool pending = false;
    expectDrawnAsLines(b, strokeLines(codes, wrap16(x), wrap16(y), wrap16(size), pending), what);
}

// The pen on each side of the range [lo, hi] of pens whose glyphs go
// straight to the screen, and one unit either side of it (d = -1, 0, 1 past
// the range), for each code and size: the string stringOf(code) must draw
// what its strokes draw through DrawLine and leave the pen where it was.
struct PenRange {
    int xLo, yLo, xHi, yHi;
    int centreX, centreY;  // the pen on the sides not under test
    int centreStepPerSize;  // moved left by this much a size
};
void expectPensAroundRange(const std::string& setupName, const ScreenSetup& setup, const PenRange& r,
                           std::initializer_list<uint8_t> codes, std::initializer_list<int> sizes,
                           Bytes (*stringOf)(uint8_t)) {
    using drv::font::kFontStrokeBox;
    const char* sides[] = {"left", "right", "top", "bottom"};
    for (int side = 0; side < 4; ++side)
        for (const uint8_t code : codes)
            for (const int size : sizes)
                for (const int d : {-1, 0, 1}) {
                    int x = r.centreX - r.centreStepPerSize * size, y = r.centreY;
                    if (side == 0) x = r.xLo - d - size * kFontStrokeBox.minX;
                    if (side == 1) x = r.xHi + d - size * kFontStrokeBox.maxX;
                    if (side == 2) y = r.yLo - d - size * kFontStrokeBox.minY;
                    if (side == 3) y = r.yHi + d - size * kFontStrokeBox.maxY;
                    const std::string name = setupName + ", " + sides[side] + ", code " + std::to_string(code) +
                                             ", size " + std::to_string(size) + ", pen past the range by " +
                                             std::to_string(d);
                    SCOPED_TRACE(name);
                    Both both;
                    prepare(both, setup);
                    expectStringDrawnAsItsStrokes(both, stringOf(code), x, y, size, name);
                }
}

class StrokeText : public testing::Test {};

// ---------------------------------------------------------------------------
// Where the strokes land.

TEST_F(StrokeText, HandCheckedPlacementOfTwoLetters) {
    struct Case {
        int size;
        Box box;  // the lit pixels' extent at zoom 1
    };
    // A from (100, 200) and B 16 units right, or 20 units below at size -2;
    // both letters reach 14 units above their baselines and 8 units right.
    const Case cases[] = {{2, {100, 186, 124, 200}}, {-2, {100, 186, 108, 220}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        Both both;
        prepare(both, {});
        both.poke(kTextOffset, lengthPrefixed(codesOf("AB")));
        drawScaledText(both, kTextOffset, 100, 200, c.size);
        const Box b = litBox(both);
        EXPECT_EQ(b.minX, c.box.minX);
        EXPECT_EQ(b.minY, c.box.minY);
        EXPECT_EQ(b.maxX, c.box.maxX);
        EXPECT_EQ(b.maxY, c.box.maxY);
        // A's left leg rises from the start point; B's stem from its own.
        const int bx = c.size > 0 ? 116 : 100, by = c.size > 0 ? 200 : 220;
        // A's left leg is 6 units long, 12 at size 2, so it covers rows 188 to 200; the slanted
        // stroke above it leaves column 100.
        for (int y = 188; y <= 200; ++y) EXPECT_TRUE(both.pixel(100, y)) << "A's leg, row " << y;
        for (int y = by - 14; y <= by; ++y) EXPECT_TRUE(both.pixel(bx, y)) << "B's stem, row " << y;
        EXPECT_EQ(drv::gs.curX, 100);
        EXPECT_EQ(drv::gs.curY, 200);
        bool pending = false;
        expectDrawnAsLines(both, strokeLines(codesOf("AB"), 100, 200, wrap16(c.size), pending), "AB");
    }
}

TEST_F(StrokeText, HandCheckedOverbarAtZoomTwo) {
    // 0xC1 at size 1 and zoom 2 from (100, 200): the bar runs from (100, 192)
    // to (108, 192), screen row 96 from column 50 to 54; the A below it
    // reaches only to column 52, so columns 53 and 54 are the bar's alone.
    for (uint8_t code : {0xC1, 0x41}) {
        SCOPED_TRACE("code " + std::to_string(code));
        Both both;
        prepare(both, kZoom2);
        both.poke(kTextOffset, lengthPrefixed({code}));
        drawScaledText(both, kTextOffset, 100, 200, 1);
        const bool bar = code & 0x80;
        // At zoom 2 the top of the A, world row 193 from 101 to 103, falls on the same screen row
        // 96 as the bar but lights only columns 50 and 51. Column 52 and beyond thus need the
        // overbar.
        for (int x = 50; x <= 54; ++x) EXPECT_EQ(both.pixel(x, 96), bar || x <= 51) << "column " << x;
        EXPECT_FALSE(both.pixel(55, 96));
        EXPECT_FALSE(both.pixel(49, 96));
        EXPECT_TRUE(litBox(both, 0, 0, 639, 95).empty());
        EXPECT_EQ(litBox(both).maxY, 100);
    }
}

std::string allPrintable(int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(c);
    return s;
}

TEST_F(StrokeText, StringsDrawTheirGlyphStrokes) {
    struct Case {
        const char* name;
        ScreenSetup setup;
        Bytes codes;
        int x, y, size;
    };
    Bytes symbols;
    for (int c = 0; c <= 0x15; ++c) symbols.push_back(static_cast<uint8_t>(c));
    // The window of 1920 by 1200 world units is exactly the 640 by 400 screen at zoom 3.
    const ScreenSetup zoom3{.view = {.xMax = 1919, .yMax = 1199, .zoom = 3}};
    const ScreenSetup smallWindow{
        .view = {.xMin = 50, .yMin = 50, .xMax = 300, .yMax = 250, .originX = 10, .originY = 20}};
    // The window lies inside the screen with room on every side, so a stroke
    // past any window edge would still land on the screen if it were not clipped.
    const ScreenSetup roomAround{
        .view = {.xMin = 50, .yMin = 50, .xMax = 300, .yMax = 250, .originX = 200, .originY = 100}};
    // Outside the limits: strokes with an end off the screen are dropped whole.
    const ScreenSetup offLeft{.view = {.originX = -100}};
    const ScreenSetup offTop{.view = {.originY = -50}};
    const ScreenSetup offRight{.view = {.originX = 200}};
    const ScreenSetup offBottom{.view = {.originY = 60}};
    const ScreenSetup xorMode{.xorMode = true};
    const Case cases[] = {
        {"printable 0x21-0x3F at size 3", {}, codesOf(allPrintable(0x21, 0x3F)), 4, 60, 3},
        {"printable 0x40-0x5F at size 3", {}, codesOf(allPrintable(0x40, 0x5F)), 4, 140, 3},
        {"printable 0x60-0x7F at size 3", {}, codesOf(allPrintable(0x60, 0x7F)), 4, 220, 3},
        {"symbols 0x00-0x15 at size 2", {}, symbols, 4, 300, 2},
        {"stroke font at size 1, zoom 2", kZoom2, codesOf("Hello, world; gjpqy_"), 30, 400, 1},
        {"size 5 at zoom 3", zoom3, codesOf("Zoom3 %&@"), 100, 600, 5},
        {"overbars, also over a blank", {}, {0xC1, 0xE2, 0xA0, 0x43, 0xDF}, 200, 100, 3},
        {"stacked with overbars, comma and semicolon", {}, {0xC1, ',', ';', 0x85, 'g'}, 300, 60, -3},
        {"stacked at size -1", {}, codesOf("Wq"), 500, 40, -1},
        {"lone symbol 0x07 at size 1, zoom 1", {}, {0x07}, 300, 200, 1},
        {"clipped at every window edge", smallWindow, codesOf("Clip!"), 20, 80, 14},
        {"clipped at the left, top and right edges, screen around the window", roomAround, codesOf("Clip!"), 20, 80, 14},
        {"clipped at the left edge alone, screen around the window", roomAround, codesOf("Left"), 20, 200, 6},
        {"clipped at the bottom edge alone, screen around the window", roomAround, codesOf("gjpq"), 100, 240, 6},
        {"clipped at the right edge alone, screen around the window", roomAround, codesOf("Right"), 200, 200, 6},
        {"an origin that maps the window's left part off the screen", offLeft, codesOf("Off the left"), 10, 200, 4},
        {"an origin that maps the window's top part off the screen", offTop, codesOf("Above"), 100, 60, 4},
        {"an origin that maps the window's right part off the screen", offRight, codesOf("Off right"), 300, 200, 4},
        {"an origin that maps the window's bottom part off the screen", offBottom, codesOf("Below"), 100, 340, 4},
        {"XOR mode, strokes meeting at their ends", xorMode, codesOf("XOX#8"), 100, 300, 4},
        {"size 60, mostly outside the window", {}, codesOf("W"), -100, 600, 60},
        {"size 0 draws nothing", {}, codesOf("AB"), 100, 100, 0},
        {"the empty string draws nothing", {}, {}, 100, 100, 3},
        {"start far left of the window", {}, codesOf("offscreen left, visible right"), -300, 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both both;
        prepare(both, c.setup);
        both.poke(kTextOffset, lengthPrefixed(c.codes));
        drawScaledText(both, kTextOffset, c.x, c.y, c.size);
        EXPECT_EQ(drv::gs.curX, c.x);
        EXPECT_EQ(drv::gs.curY, c.y);
        EXPECT_EQ(drv::gs.altGlyphPending, 0);
        bool pending = false;
        const auto lines = strokeLines(c.codes, wrap16(c.x), wrap16(c.y), wrap16(c.size), pending);
        // Counted before expectDrawnAsLines clears the screen. Two dark screens would compare as
        // equal, so the last check demands ink exactly when the model has lines.
        const int lit = litPixels(both);
        expectDrawnAsLines(both, lines, c.name);
        EXPECT_EQ(lit > 0, !lines.empty()) << lit << " pixels lit";
    }
}

// The net step of a glyph's walk, unscaled: where its pen leaves the next one.
struct Step {
    int dx = 0, dy = 0;
};
Step glyphStep(uint8_t code) {
    Step st;
    for (uint16_t k = drv::font::kStandardGlyphTable[code & 0x7F]; drv::font::kStrokeWords[k] != 0; ++k) {
        st.dx += drv::font::strokeDx(drv::font::kStrokeWords[k]);
        st.dy += drv::font::strokeDy(drv::font::kStrokeWords[k]);
    }
    return st;
}

// A glyph wholly on the screen sends its rows straight to their row spans
// and its other strokes to the screen line, whose columns and 45-degree
// strokes go bank by bank: strings full of rows, columns and diagonals from
// a pen at every bit of a byte and every bank, at sizes 2 to 8 and stacked
// (sizes 2 and 4 read their steps as sums, the others as products),
// in OR and XOR mode, and with the glyphs' box on each edge of the screen.
TEST_F(StrokeText, RowsColumnsAndDiagonalsFromEveryBankAndBit) {
    const Bytes codes = codesOf("HIKMNVWXYZ147<>/\\");
    const ScreenSetup xorMode{.xorMode = true};
    struct Place {
        const char* name;
        int x, y;       // the pen, before the bank offset (and the bit's)
        bool everyBit;  // the pen at each bit of its byte too
    };
    for (const int size : {-2, 2, 3, 4, -4, 5, 8}) {
        const int s = std::abs(size);
        bool pending = false;
        int rows = 0, columns = 0, diagonals = 0;
        for (const Line& l : strokeLines(codes, 0, 100, wrap16(size), pending)) {
            const int dx = std::abs(l.x2 - l.x1), dy = std::abs(l.y2 - l.y1);
            rows += dy == 0, columns += dx == 0 && dy > 0, diagonals += dx == dy && dy > 0;
        }
        ASSERT_TRUE(rows > 0 && columns > 0 && diagonals > 0) << "size " << size;
        using drv::font::kFontStrokeBox;
        const Place places[] = {
            {"inside", 16, 100, true},
            {"the box's top on row 0", 20, -s * kFontStrokeBox.minY, false},
            {"the box's bottom on row 399", 20, 399 - s * kFontStrokeBox.maxY - 3, false},
            {"the box's left on column 0", -s * kFontStrokeBox.minX, 200, false},
        };
        for (const Place& pl : places)
            for (const bool xorOn : {false, true})
                for (int bank = 0; bank < 4; ++bank)
                    for (int bit = 0; bit < 8; ++bit) {
                        if ((bit > 0 && !pl.everyBit) || (xorOn && (bank + bit) % 3 != 0)) continue;  // fewer in XOR
                        const int x = pl.x + bit, y = pl.y + bank;
                        const std::string name = std::string(pl.name) + ", size " + std::to_string(size) +
                                                 ", pen (" + std::to_string(x) + ", " + std::to_string(y) + ")" +
                                                 (xorOn ? ", XOR mode" : "");
                        SCOPED_TRACE(name);
                        Both both;
                        prepare(both, xorOn ? xorMode : ScreenSetup{});
                        expectStringDrawnAsItsStrokes(both, codes, x, y, size, name);
                    }
    }
}

// A glyph drawn straight to the screen lets the next one follow on from
// its pen while that pen is in the range too: strings whose k-th glyph's pen
// lands on an edge of the range or one unit either side of it, the glyphs
// before it in range and those after it past it (or the other way round),
// across and stacked, with an overbarred code after the edge, in windows on
// and inside the screen and in XOR mode. Each must draw what its strokes
// draw through DrawLine and leave the pen at its start.
TEST_F(StrokeText, GlyphsFollowOnWhileTheirPenIsInTheRange) {
    using drv::font::kFontStrokeBox;
    const ScreenSetup windowInside{
        .view = {.xMin = 50, .yMin = 50, .xMax = 300, .yMax = 250, .originX = 200, .originY = 100}};
    const ScreenSetup xorInside{.view = windowInside.view, .xorMode = true};
    const ScreenSetup setups[] = {{}, windowInside, xorInside};
    const char* setupNames[] = {"window = screen", "window inside the screen", "window inside, XOR mode"};
    // Five of one glyph: 'H' steps right, symbol 0x05 up, symbol 0x00 not
    // at all (stacked, its pen goes left and down).
    const uint8_t glyphs[] = {'H', 0x05, 0x00};
    ASSERT_GT(glyphStep('H').dx, 0);
    ASSERT_LT(glyphStep(0x05).dy, 0);
    ASSERT_EQ(glyphStep(0x00).dx, 0);
    const char* sides[] = {"left", "right", "top", "bottom"};
    for (int si = 0; si < 3; ++si) {
        const t3100test::View& v = setups[si].view;
        const int xLo = std::max(v.xMin, v.xMin - v.originX), yLo = std::max(v.yMin, v.yMin - v.originY);
        const int xHi = std::min(v.xMax, v.xMin + 639 - v.originX), yHi = std::min(v.yMax, v.yMin + 399 - v.originY);
        for (const uint8_t glyph : glyphs)
            for (const int size : {2, 3, -2})
                for (const bool barred : {false, true})
                    for (int side = 0; side < 4; ++side)
                        for (int k = 0; k < 3; ++k)
                            for (const int d : {-1, 0, 1}) {
                                const int s = std::abs(size);
                                // Each glyph's pen after the first: the glyph's
                                // step, stacked with the advance cancelled and
                                // 10 units down.
                                const Step g = glyphStep(glyph);
                                const int stepX = s * g.dx - (size < 0 ? 8 * s : 0);
                                const int stepY = s * g.dy + (size < 0 ? 10 * s : 0);
                                if ((side < 2 ? stepX : stepY) == 0) continue;
                                int x = (xLo + xHi) / 2 - 2 * stepX, y = (yLo + yHi) / 2 - 2 * stepY;
                                if (side == 0) x = xLo - d - s * kFontStrokeBox.minX - k * stepX;
                                if (side == 1) x = xHi + d - s * kFontStrokeBox.maxX - k * stepX;
                                if (side == 2) y = yLo - d - s * kFontStrokeBox.minY - k * stepY;
                                if (side == 3) y = yHi + d - s * kFontStrokeBox.maxY - k * stepY;
                                Bytes codes(5, glyph);
                                if (barred) codes[3] |= 0x80;
                                const std::string name = std::string(setupNames[si]) + ", glyph " +
                                                         std::to_string(glyph) + ", " + sides[side] + ", size " +
                                                         std::to_string(size) + ", glyph " + std::to_string(k) +
                                                         " past the range by " + std::to_string(d) +
                                                         (barred ? ", an overbar on glyph 3" : "");
                                SCOPED_TRACE(name);
                                Both both;
                                prepare(both, setups[si]);
                                both.poke(kTextOffset, lengthPrefixed(codes));
                                drawScaledText(both, kTextOffset, x, y, size);
                                EXPECT_EQ(drv::gs.curX, x);
                                EXPECT_EQ(drv::gs.curY, y);
                                bool pending = false;
                                expectDrawnAsLines(both, strokeLines(codes, wrap16(x), wrap16(y), wrap16(size), pending),
                                                   name);
                            }
    }
}

// The glyphs that reach furthest in each direction, placed so that their
// furthest pen position lands on a window or screen edge, one pixel inside
// it or one outside: a glyph wholly inside is drawn straight to the screen,
// one that reaches past an edge stroke by stroke through the clipped line,
// and the two must draw what the strokes draw through DrawLine.
TEST_F(StrokeText, FurthestReachingGlyphsAtTheEdges) {
    using drv::font::kFontStrokeBox;
    using drv::font::strokeBoxFrom;
    // The first code whose glyph attains each side of the font's box, the
    // alternate set after the standard one (symbols drawn alone at size 2 and
    // up stay in the stroke font).
    struct Reach {
        const char* side;
        int code = -1;
        bool alternate = false;
    };
    Reach reach[4] = {{"left"}, {"right"}, {"top"}, {"bottom"}};
    for (bool alternate : {false, true})
        for (int c = 0; c < (alternate ? 0x20 : 0x80); ++c) {
            const uint16_t first = alternate ? drv::font::kAlternateGlyphTable[c] : drv::font::kStandardGlyphTable[c];
            const drv::font::StrokeBox b = strokeBoxFrom(first);
            const bool attains[4] = {b.minX == kFontStrokeBox.minX, b.maxX == kFontStrokeBox.maxX,
                                     b.minY == kFontStrokeBox.minY, b.maxY == kFontStrokeBox.maxY};
            for (int k = 0; k < 4; ++k)
                if (attains[k] && reach[k].code < 0) reach[k] = {reach[k].side, c, alternate};
        }
    const ScreenSetup windowInside{
        .view = {.xMin = 50, .yMin = 50, .xMax = 300, .yMax = 250, .originX = 200, .originY = 100}};
    const ScreenSetup windowPastTheScreen{.view = {.xMin = -100, .yMin = -80, .originX = 0, .originY = 0}};
    const ScreenSetup setups[] = {{}, windowInside, windowPastTheScreen};
    const char* setupNames[] = {"window = screen", "window inside the screen", "window past the screen"};
    for (int si = 0; si < 3; ++si) {
        const t3100test::View& v = setups[si].view;
        // The last world coordinate that maps onto the screen and lies in the window.
        const int xLo = std::max(v.xMin, v.xMin - v.originX), yLo = std::max(v.yMin, v.yMin - v.originY);
        const int xHi = std::min(v.xMax, v.xMin + 639 - v.originX), yHi = std::min(v.yMax, v.yMin + 399 - v.originY);
        for (const Reach& r : reach) {
            ASSERT_GE(r.code, 0) << r.side;
            const drv::font::StrokeBox b = strokeBoxFrom(
                r.alternate ? drv::font::kAlternateGlyphTable[r.code] : drv::font::kStandardGlyphTable[r.code]);
            for (int size : {2, 3}) {
                for (int d : {-1, 0, 1}) {
                    // The pen that puts the glyph's furthest position d pixels past the edge.
                    int x = (xLo + xHi) / 2, y = (yLo + yHi) / 2;
                    if (r.side[0] == 'l') x = xLo - d - size * b.minX;
                    if (r.side[0] == 'r') x = xHi + d - size * b.maxX;
                    if (r.side[0] == 't') y = yLo - d - size * b.minY;
                    if (r.side[0] == 'b') y = yHi + d - size * b.maxY;
                    const std::string name = std::string(setupNames[si]) + ", " + r.side +
                                             (r.alternate ? " alternate" : "") + " code " +
                                             std::to_string(r.code) + " size " + std::to_string(size) +
                                             " past the edge by " + std::to_string(d);
                    SCOPED_TRACE(name);
                    Both both;
                    prepare(both, setups[si]);
                    const Bytes codes{static_cast<uint8_t>(r.code)};
                    both.poke(kTextOffset, lengthPrefixed(codes));
                    if (r.alternate) markerCall(both);
                    drawScaledText(both, kTextOffset, x, y, size);
                    bool pending = r.alternate;
                    expectDrawnAsLines(both, strokeLines(codes, wrap16(x), wrap16(y), wrap16(size), pending), name);
                }
            }
        }
    }
}

// Overbarred codes with the pen on each edge of the range from which a
// glyph goes straight to the screen, and one pixel either side of it: the
// bar then goes to its screen row too, before the glyph's strokes.
TEST_F(StrokeText, OverbarsWithThePenAtTheEdgesOfTheScreenRange) {
    const ScreenSetup windowInside{
        .view = {.xMin = 50, .yMin = 50, .xMax = 300, .yMax = 250, .originX = 200, .originY = 100}};
    const ScreenSetup windowPastTheScreen{.view = {.xMin = -100, .yMin = -80, .originX = 0, .originY = 0}};
    const ScreenSetup xorInside{.view = windowInside.view, .xorMode = true};
    const ScreenSetup setups[] = {{}, windowInside, windowPastTheScreen, xorInside};
    const char* setupNames[] = {"window = screen", "window inside the screen", "window past the screen",
                                "window inside the screen, XOR mode"};
    for (int si = 0; si < 4; ++si) {
        const t3100test::View& v = setups[si].view;
        const int xLo = std::max(v.xMin, v.xMin - v.originX), yLo = std::max(v.yMin, v.yMin - v.originY);
        const int xHi = std::min(v.xMax, v.xMin + 639 - v.originX), yHi = std::min(v.yMax, v.yMin + 399 - v.originY);
        expectPensAroundRange(setupNames[si], setups[si], {xLo, yLo, xHi, yHi, (xLo + xHi) / 2, (yLo + yHi) / 2, 4},
                              {uint8_t{0x80 | 'T'}, uint8_t{0x80 | ' '}, uint8_t{0x80 | 0x07}}, {2, 3},
                              [](uint8_t code) { return Bytes{code, static_cast<uint8_t>(code & 0x7F)}; });
    }
}

// At zoom 2 and 3 a glyph that lies in the window has no stroke to clip: the
// glyphs that reach furthest and an overbarred code, with the pen on each
// window edge's side of the range and one unit either side of it, in windows
// that map onto the screen, past its left and top, past its right and
// bottom, and in XOR mode.
TEST_F(StrokeText, ZoomedGlyphsWithThePenAtTheWindowEdges) {
    struct Setup {
        const char* name;
        ScreenSetup setup;
    };
    const Setup setups[] = {
        {"zoom 2, the window on the screen", {.view = {.xMin = 40, .yMin = 30, .xMax = 700, .yMax = 500, .originX = 20, .originY = 10, .zoom = 2}}},
        {"zoom 3, the window on the screen", {.view = {.xMin = -90, .yMin = 0, .xMax = 1400, .yMax = 900, .originX = 100, .originY = 50, .zoom = 3}}},
        {"zoom 2, the window past the screen's left and top", {.view = {.xMin = 0, .yMin = 0, .xMax = 400, .yMax = 300, .originX = -60, .originY = -40, .zoom = 2}}},
        {"zoom 2, the window past the screen's right and bottom", {.view = {.xMin = 0, .yMin = 0, .xMax = 400, .yMax = 300, .originX = 500, .originY = 300, .zoom = 2}}},
        {"zoom 3, XOR mode", {.view = {.xMin = 10, .yMin = 10, .xMax = 600, .yMax = 500, .originX = 5, .originY = 5, .zoom = 3}, .xorMode = true}},
    };
    for (const Setup& st : setups) {
        const t3100test::View& v = st.setup.view;
        expectPensAroundRange(st.name, st.setup,
                              {v.xMin, v.yMin, v.xMax, v.yMax, (v.xMin + v.xMax) / 2, (v.yMin + v.yMax) / 2, 0},
                              {uint8_t{'W'}, uint8_t{'j'}, uint8_t{0x80 | 'T'}, uint8_t{0x80 | 0x15}}, {1, 3},
                              [](uint8_t code) { return Bytes{code, 'H', static_cast<uint8_t>(code & 0x7F)}; });
    }
}

// Windows and origins near the ends of 16 bits, where a bound of the range
// of pens whose glyphs go straight to the screen leaves 16 bits: wrapped,
// it would take in pens whose glyphs reach past the window. Each string must
// draw what its strokes draw through DrawLine.
TEST_F(StrokeText, ScreenRangesWhoseBoundsLeaveSixteenBits) {
    struct Case {
        const char* name;
        t3100test::View view;
        const char* text;
        int x, y, size;
    };
    const Case cases[] = {
        {"the least pen y past 32767, the glyph's top above the window",
         {.xMin = 0, .yMin = 32700, .xMax = 639, .yMax = 32767, .originX = 0, .originY = 350}, "HT", 100, 32729, 10},
        {"the greatest pen x below -32768, the glyph's right past the window",
         {.xMin = -32768, .yMin = 0, .xMax = -32700, .yMax = 399, .originX = -1, .originY = 0}, "HT", -32767, 200, 10},
        {"origin less the window's left past 32767",
         {.xMin = -32768, .yMin = 0, .xMax = 639, .yMax = 399, .originX = 1, .originY = 0}, "W-1", -32760, 200, 2},
        {"origin less the window's left at -32768",
         {.xMin = 32767, .yMin = 0, .xMax = 32767, .yMax = 399, .originX = -1, .originY = 0}, "W", 32760, 200, 2},
        {"the window's last value on the screen past 32767",
         {.xMin = 32200, .yMin = 0, .xMax = 32767, .yMax = 399, .originX = 0, .originY = 0}, "Wide", 32300, 200, 2},
        {"the window's top below -32768 less the origin",
         {.xMin = 0, .yMin = -32768, .xMax = 639, .yMax = -32500, .originX = 0, .originY = 200}, "Top", 100, -32700, 3},
        {"a scale of 25: no glyph fits the screen's width",
         {}, "W", 2, 300, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both both;
        prepare(both, {.view = c.view});
        const Bytes codes = codesOf(c.text);
        both.poke(kTextOffset, lengthPrefixed(codes));
        drawScaledText(both, kTextOffset, c.x, c.y, c.size);
        EXPECT_EQ(drv::gs.curX, c.x);
        EXPECT_EQ(drv::gs.curY, c.y);
        bool pending = false;
        expectDrawnAsLines(both, strokeLines(codes, wrap16(c.x), wrap16(c.y), wrap16(c.size), pending), c.name);
    }
}

TEST_F(StrokeText, RelativeAndZeroTerminatedFormsDrawFromTheirStart) {
    Both both;
    prepare(both, kZoom2);
    const Bytes abc = codesOf("ABCDEF");
    both.poke(kTextOffset, lengthPrefixed(abc));
    both.poke(kOtherTextOffset, zeroTerminated(abc));
    struct Case {
        const char* name;
        void (*draw)(Both&);
        Bytes drawn;  // the codes expected on the screen
        int x, y;     // start point after MoveTo(50, 60)
    };
    const Case cases[] = {
        {"DrawScaledTextRel", [](Both& b) { drawScaledTextRel(b, kTextOffset, 30, 40, 3); }, abc, 80, 100},
        {"DrawScaledTextZ, maximum length 3 takes four codes",
         [](Both& b) { drawScaledTextZ(b, 3, kOtherTextOffset, 200, 300, 3); }, codesOf("ABCD"), 200, 300},
        {"DrawScaledTextZRel, maximum length 254 stops at the zero",
         [](Both& b) { drawScaledTextZRel(b, 254, kOtherTextOffset, -20, 500, 3); }, abc, 30, 560},
        {"DrawScaledTextZ, maximum length 0 takes one code",
         [](Both& b) { drawScaledTextZ(b, 0, kOtherTextOffset, 200, 300, 3); }, codesOf("A"), 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen(both);
        // Gives the relative forms a known base: (50, 60) plus (30, 40) is (80, 100), and plus
        // (-20, 500) is (30, 560). It also undoes the position left by the case before, since all
        // cases share one Both.
        both.call("MoveTo", {50, 60});
        c.draw(both);
        EXPECT_EQ(drv::gs.curX, c.x);
        EXPECT_EQ(drv::gs.curY, c.y);
        bool pending = false;
        expectDrawnAsLines(both, strokeLines(c.drawn, wrap16(c.x), wrap16(c.y), 3, pending), c.name);
    }
}

// ---------------------------------------------------------------------------
// The marker call and the alternate glyphs.

TEST_F(StrokeText, MarkerSelectsTheAlternateGlyphForOneCharacter) {
    // One action of a scenario. Text and TextZ draw stroke text at the default size 3, TextRel
    // passes the marker's bytes to the relative form, Bitmap and BitmapRel use size 1 to reach the
    // bitmap font, Line makes calls that must not use up the marker, and MarkerZ checks that
    // leftover bytes of a zero-terminated copy do not act as one.
    struct Step {
        enum Kind { Marker, Text, TextZ, TextRel, Bitmap, BitmapRel, Line, MarkerZ } kind;
        Bytes codes{};
        int size = 3;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint16_t zoom = 1;
    };
    using K = Step::Kind;
    const Bytes sym5{0x05}, sym5Bar{0x85};
    const Case cases[] = {
        {"marker then 0x05: alternate, then standard", {{K::Marker}, {K::Text, sym5}, {K::Text, sym5}}},
        {"marker then 0x05 at size 3 with the zero-terminated form", {{K::Marker}, {K::TextZ, sym5}}},
        {"marker then A then 0x05 in one string: both standard", {{K::Marker}, {K::Text, {'A', 0x05}}}},
        {"marker then 0x85: overbar and the alternate 0x05", {{K::Marker}, {K::Text, sym5Bar}}},
        {"marker then 0x16-0x1A and 0x1B: alternate only for the first",
         {{K::Marker}, {K::Text, {0x16}}, {K::Marker}, {K::Text, {0x1A, 0x19}}, {K::Marker}, {K::Text, {0x1B}}}},
        {"marker then a blank and 0x05: the blank takes it", {{K::Marker}, {K::Text, {0x20, 0x05}}}},
        {"marker then an overbarred blank 0xA0", {{K::Marker}, {K::Text, {0xA0, 0x05}}}},
        {"two markers count as one", {{K::Marker}, {K::Marker}, {K::Text, sym5}, {K::Text, sym5}}},
        {"bitmap fallback clears it", {{K::Marker}, {K::Bitmap, codesOf("AB"), 1}, {K::Text, sym5}}},
        {"bitmap fallback of the relative form clears it",
         {{K::Marker}, {K::BitmapRel, codesOf("AB"), 1}, {K::Text, sym5}}},
        {"size 0 clears it", {{K::Marker}, {K::Text, sym5, 0}, {K::Text, sym5}}},
        {"an empty string clears it", {{K::Marker}, {K::Text, {}}, {K::Text, sym5}}},
        {"lines in between leave it set", {{K::Marker}, {K::Line}, {K::Text, sym5}}},
        {"a lone symbol at size 1, zoom 1 takes it", {{K::Marker}, {K::Text, {0x04}, 1}, {K::Text, {0x04}, 1}}},
        {"the relative form has no marker: 0x00 0xFF is an empty string",
         {{K::Marker}, {K::TextRel, {}}, {K::Text, sym5}}},
        {"at zoom 2 size 1 is stroke text and takes it", {{K::Marker}, {K::Text, sym5, 1}}, 2},
        // The zero-terminated forms hand their copy to the absolute form; an
        // empty copy is an empty string even where an earlier copy left 0xFF.
        {"an empty zero-terminated copy over a stale 0xFF is no marker", {{K::MarkerZ}, {K::Text, sym5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both both;
        prepare(both, c.zoom == 2 ? kZoom2 : ScreenSetup{});
        // pending is the model's counterpart of altGlyphPending and lines collects what should be
        // on the screen at the end; the steps keep both in line with the driver calls.
        bool pending = false;
        int16_t x = 40, y = 60;
        std::vector<Line> lines;
        // Drops what the strokes did not draw (bitmap text, far from them).
        auto wipeToLines = [&] {
            // Replaying the lines must not use up a marker: after a Line step the flag is checked
            // once more behind this wipe and has to be 1 still.
            clearScreen(both);
            replay(both, lines);
        };
        for (const Step& s : c.steps) {
            both.poke(kTextOffset, lengthPrefixed(s.codes));
            switch (s.kind) {
            case K::Marker:
                // A position other than the (0, 0) passed by markerCall, so that a marker call
                // that moved there would show.
                both.call("MoveTo", {7, 9});
                markerCall(both);
                EXPECT_EQ(drv::gs.curX, 7) << "the marker call leaves the position";
                EXPECT_EQ(drv::gs.curY, 9);
                EXPECT_EQ(drv::gs.altGlyphPending, 1);
                pending = true;
                break;
            case K::MarkerZ:
                both.poke(kOtherTextOffset, {0xFF, 0x00, 0x00});
                drawScaledTextZ(both, 5, kOtherTextOffset, 300, 380, 1);  // leaves 0xFF in byte 1
                pending = false;
                // An empty copy has length 0 and stores no code, so length and stale byte together
                // read 0x00 0xFF, just like the marker. The flag must nevertheless stay 0.
                both.poke(kOtherTextOffset, {0x00});
                drawScaledTextZ(both, 5, kOtherTextOffset, 300, 380, 3);
                EXPECT_EQ(drv::gs.altGlyphPending, 0);
                pending = false;
                wipeToLines();
                break;
            case K::Text:
                drawScaledText(both, kTextOffset, x, y, s.size);
                // strokeLines clears pending as it builds the lines, so the check at the end of
                // the step compares the driver's flag with a model that has consumed it too.
                for (const Line& l : strokeLines(s.codes, x, y, wrap16(s.size), pending)) lines.push_back(l);
                break;
            case K::TextZ:
                both.poke(kOtherTextOffset, zeroTerminated(s.codes));
                drawScaledTextZ(both, 10, kOtherTextOffset, x, y, s.size);
                for (const Line& l : strokeLines(s.codes, x, y, wrap16(s.size), pending)) lines.push_back(l);
                break;
            case K::TextRel:
                // Replaces the codes stored above with the marker's bytes; the relative form must
                // take them as an empty string and clear the flag instead of setting it.
                both.poke(kTextOffset, {0x00, 0xFF});
                both.call("MoveTo", {w(x), w(y)});
                drawScaledTextRel(both, kTextOffset, 0, 0, 3);
                EXPECT_EQ(drv::gs.altGlyphPending, 0);
                pending = false;
                break;
            case K::Bitmap:
            case K::BitmapRel:
                // Drawn far from the strokes and wiped before the comparison.
                if (s.kind == K::Bitmap) {
                    drawScaledText(both, kTextOffset, 500, 390, 1);
                } else {
                    // (400, 300) plus (100, 90) is (500, 390), the point the absolute form uses.
                    both.call("MoveTo", {400, 300});
                    drawScaledTextRel(both, kTextOffset, 100, 90, 1);
                }
                EXPECT_EQ(drv::gs.altGlyphPending, 0);
                pending = false;
                wipeToLines();
                break;
            case K::Line:
                both.call("DrawLine", {600, 390, 630, 395});
                lines.push_back({600, 390, 630, 395});
                // Line drawing, plain bitmap text and a position change are tried in turn; only
                // the line belongs to the expected picture, so the text is wiped away afterwards.
                both.poke(kTextOffset, lengthPrefixed(codesOf("ok")));
                both.call("DrawText", {both.hostSeg(), kTextOffset, 560, 380});
                both.call("MoveRel", {5, 5});
                EXPECT_EQ(drv::gs.altGlyphPending, 1);
                wipeToLines();
                break;
            }
            EXPECT_EQ(drv::gs.altGlyphPending, pending ? 1 : 0);
            y = wrap16(y + 40);
        }
        expectDrawnAsLines(both, lines, c.name);
    }
}

TEST_F(StrokeText, AlternateSymbolDiffersFromTheStandardOne) {
    // Guards the marker tests above: with identical glyphs they could not fail.
    for (int code = 0; code < 0x1B; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        Both both;
        prepare(both, {});
        both.poke(kTextOffset, lengthPrefixed({static_cast<uint8_t>(code)}));
        markerCall(both);
        drawScaledText(both, kTextOffset, 100, 100, 4);
        const Bytes alternate = screen(both);
        clearScreen(both);
        // The first drawing used up the marker, so the same bytes now give the standard glyph. The
        // loop stops before 0x1B because from there the alternate table holds the shared blank.
        drawScaledText(both, kTextOffset, 100, 100, 4);
        EXPECT_NE(firstDifference(alternate, both), "");
    }
}

// ---------------------------------------------------------------------------
// Size 1 at zoom 1: the bitmap font.

TEST_F(StrokeText, SizeOneAtZoomOneIsBitmapText) {
    // At size 1 and zoom 1 text goes through the bitmap font, with lone low codes as the
    // exception: 0x00, 0x07 and 0x20 on their own stay stroke text, while a lone 0x21 or 0xA1 and
    // two symbols together are bitmap text.
    struct Case {
        const char* name;
        Bytes codes;
        bool bitmap;
    };
    const Case cases[] = {
        {"two letters", codesOf("AB"), true},
        {"a lone 0x21", {0x21}, true},
        {"a lone overbarred 0xA1", {0xA1}, true},
        {"a lone symbol 0x07 stays stroke text", {0x07}, false},
        {"a lone blank 0x20 stays stroke text", {0x20}, false},
        {"a lone 0x00 stays stroke text", {0x00}, false},
        {"two symbols", {0x05, 0x07}, true},
        {"a long string", codesOf(allPrintable(0x21, 0x5F)), true},
        {"the empty string", {}, true},
    };
    for (const Case& c : cases) {
        for (bool relative : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (relative ? ", relative form" : ""));
            Both both;
            prepare(both, {});
            both.poke(kTextOffset, lengthPrefixed(c.codes));
            // (20, 30) plus (4, 170) is (24, 200), so both forms must end up at one point.
            both.call("MoveTo", {20, 30});
            if (relative)
                drawScaledTextRel(both, kTextOffset, 4, 170, 1);
            else
                drawScaledText(both, kTextOffset, 24, 200, 1);
            EXPECT_EQ(drv::gs.curX, 24);
            EXPECT_EQ(drv::gs.curY, 200);
            const Bytes drawn = screen(both);
            clearScreen(both);
            if (c.bitmap) {
                // The first drawing left the position at (24, 200); without this reset DrawTextRel
                // would start from there and land at (28, 370).
                both.call("MoveTo", {20, 30});
                if (relative)
                    both.call("DrawTextRel", {both.hostSeg(), kTextOffset, 4, 170});
                else
                    both.call("DrawText", {both.hostSeg(), kTextOffset, 24, 200});
            } else {
                bool pending = false;
                replay(both, strokeLines(c.codes, 24, 200, 1, pending));
            }
            EXPECT_EQ(firstDifference(drawn, both), "");
        }
    }
}

TEST_F(StrokeText, ZeroTerminatedFallbackDrawsTheCopy) {
    Both both;
    prepare(both, {});
    both.poke(kOtherTextOffset, zeroTerminated(codesOf("ABCDEF")));
    both.poke(kTextOffset, lengthPrefixed(codesOf("ABCD")));
    both.call("MoveTo", {10, 10});
    // Maximum length 3 copies four codes, and (10, 10) plus (90, 90) is (100, 100), so the result
    // must equal DrawText of ABCD there.
    drawScaledTextZRel(both, 3, kOtherTextOffset, 90, 90, 1);
    const Bytes drawn = screen(both);
    EXPECT_GT(litPixels(both), 0);
    clearScreen(both);
    both.call("DrawText", {both.hostSeg(), kTextOffset, 100, 100});
    EXPECT_EQ(firstDifference(drawn, both), "");
}

// ---------------------------------------------------------------------------
// The current position.

// The position as both builds see it: a point drawn there must be the only
// lit pixel of a clear screen.
void expectPositionOnBoth(Both& both, int x, int y) {
    EXPECT_EQ(drv::gs.curX, x);
    EXPECT_EQ(drv::gs.curY, y);
    clearScreen(both);
    // A zero-length relative line lights the single pixel at the current position. The coordinates
    // can be used as screen pixels because the caller works at zoom 1 without an origin.
    both.call("DrawLineRel", {0, 0});
    EXPECT_EQ(litPixels(both), 1);
    EXPECT_TRUE(both.pixel(x, y));
}

TEST_F(StrokeText, EveryCallLeavesThePositionAtItsStart) {
    struct Case {
        const char* name;
        void (*draw)(Both&);
        int x, y;  // after MoveTo(50, 60)
    };
    const Case cases[] = {
        {"absolute", [](Both& b) { drawScaledText(b, kTextOffset, 300, 200, 2); }, 300, 200},
        {"relative", [](Both& b) { drawScaledTextRel(b, kTextOffset, 10, -20, 2); }, 60, 40},
        {"stacked", [](Both& b) { drawScaledText(b, kTextOffset, 300, 200, -2); }, 300, 200},
        {"absolute, bitmap", [](Both& b) { drawScaledText(b, kTextOffset, 300, 200, 1); }, 300, 200},
        {"relative, bitmap", [](Both& b) { drawScaledTextRel(b, kTextOffset, 10, 20, 1); }, 60, 80},
        {"zero-terminated", [](Both& b) { drawScaledTextZ(b, 9, kOtherTextOffset, 30, 390, 3); }, 30, 390},
        {"zero-terminated relative",
         [](Both& b) { drawScaledTextZRel(b, 9, kOtherTextOffset, 1, 2, -3); }, 51, 62},
        {"size 0", [](Both& b) { drawScaledText(b, kTextOffset, 5, 6, 0); }, 5, 6},
        {"marker call", [](Both& b) { markerCall(b); }, 50, 60},
        {"relative with 0x00 0xFF",
         [](Both& b) {
             // Unlike markerCall, the relative form moves: an empty string still sets the
             // position, to (57, 68) from (50, 60).
             b.poke(kMarkerOffset, {0x00, 0xFF});
             drawScaledTextRel(b, kMarkerOffset, 7, 8, 2);
         },
         57, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both both;
        prepare(both, {});
        both.poke(kTextOffset, lengthPrefixed(codesOf("Pos, x")));
        both.poke(kOtherTextOffset, zeroTerminated(codesOf("Zero")));
        both.call("MoveTo", {50, 60});
        c.draw(both);
        expectPositionOnBoth(both, c.x, c.y);
    }
}

// ---------------------------------------------------------------------------
// Outside the host's limits: no fault, and nothing but video memory changes.

// Every byte of the PC outside video memory, as the native build leaves it
// (its own statics are not in the PC's memory).
Bytes memoryOutsideVideo(Both& both) {
    // Joins the memory below and above the video range into one list, so a stray write on either
    // side shows up when two snapshots are compared.
    const uint8_t* m = both.native().memory().data();
    const uint32_t video = pc::linear(pc::kVideoSegment, 0);
    Bytes b(m, m + video);
    b.insert(b.end(), m + video + pc::kVideoBytes, m + pc::kMemorySize);
    return b;
}

TEST_F(StrokeText, SizesWhoseProductsLeaveSixteenBits) {
    // Size 4097 turns an advance of 8 units into 32776, which wraps to -32760; for -3277 the
    // 10-unit line step becomes 32770 and wraps to -32766. -32768 is the size whose absolute value
    // does not fit.
    for (int size : {300, 1000, 4097, 16384, 32767, -32768, -4681, -3277}) {
        SCOPED_TRACE("size " + std::to_string(size));
        Both both;
        prepare(both, {});
        both.poke(kTextOffset, lengthPrefixed({'A', 'W', 0xC7, 0x13, '@'}));
        // Taken after the string is stored, since that write changes host memory itself.
        const Bytes before = memoryOutsideVideo(both);
        drawScaledText(both, kTextOffset, 320, 200, size);
        EXPECT_TRUE(memoryOutsideVideo(both) == before);
        EXPECT_EQ(drv::gs.curX, 320);
        EXPECT_EQ(drv::gs.curY, 200);
        bool pending = false;
        expectDrawnAsLines(both, strokeLines({'A', 'W', 0xC7, 0x13, '@'}, 320, 200, wrap16(size), pending),
                           "wrapped products");
    }
}

TEST_F(StrokeText, StringThatWrapsAroundItsSegment) {
    Both both;
    prepare(both, kZoom2);
    // Length 255 at offset 0xFFF0: the codes run on from offset 0 of the segment.
    Bytes tail(16, 'M');
    // The 16 bytes fill offsets 0xFFF0 to 0xFFFF: the length and 15 codes. The other 240 of the
    // 255 codes are whatever offsets 0 to 239 hold, read back before drawing so that the model
    // sees the same bytes.
    tail[0] = 255;
    both.poke(0xFFF0, tail);
    Bytes codes(15, 'M');
    for (uint16_t i = 0; i < 240; ++i) codes.push_back(both.hostByte(i));
    const Bytes before = memoryOutsideVideo(both);
    drawScaledText(both, 0xFFF0, 10, 40, 2);
    EXPECT_TRUE(memoryOutsideVideo(both) == before);
    bool pending = false;
    expectDrawnAsLines(both, strokeLines(codes, 10, 40, 2, pending), "wrapped string");

    // A zero-terminated copy from the last bytes of the segment wraps too.
    both.poke(0xFFFE, {'Q', 'R'});
    // Q and R occupy the segment's last two bytes, S and the terminating zero its first two.
    both.poke(0x0000, {'S', 0x00});
    clearScreen(both);
    drawScaledTextZ(both, 100, 0xFFFE, 10, 200, 3);
    pending = false;
    expectDrawnAsLines(both, strokeLines(codesOf("QRS"), 10, 200, 3, pending), "wrapped copy");
}

// A string on the screen itself: each code is read when its character is
// reached, after the strokes before it are drawn. Four underscores on row 20
// at bytes 21 .. 24 (the length in byte 20), drawn at size 2 from (176, 20):
// the first bar covers bytes 22 and 23 and the first pixel of byte 24, so
// the codes after it are no longer underscores when they are read.
TEST_F(StrokeText, CodesOnTheScreenAreReadAsTheStrokesBeforeThemLeaveThem) {
    Both both;
    prepare(both, {});
    const size_t at = (20 % 4) * 0x2000 + (20 / 4) * 80 + 20;
    Bytes initial(pc::kVideoBytes, 0);
    const Bytes string = lengthPrefixed(codesOf("____"));
    std::copy(string.begin(), string.end(), initial.begin() + static_cast<std::ptrdiff_t>(at));
    t3100test::putScreen(both, initial);
    both.call("DrawScaledText", {0xB800, w(static_cast<int>(at)), 176, 20, 2});
    const Bytes drawn = screen(both);

    // Character by character, each from a copy of its code as the screen
    // holds it when the character is reached.
    t3100test::putScreen(both, initial);
    Bytes codes;
    for (int i = 0; i < 4; ++i) {
        // Read from the live screen before this character is drawn and then copied to host memory,
        // where the strokes cannot alter it. Reading all four codes up front would give
        // underscores.
        const uint8_t code = both.frameBuffer()[at + 1 + static_cast<size_t>(i)];
        codes.push_back(code);
        both.poke(kTextOffset, {1, code});
        drawScaledText(both, kTextOffset, 176 + 16 * i, 20, 2);
    }
    EXPECT_EQ(codes[0], '_');
    EXPECT_EQ(codes[1], 0xFF) << "the first bar turned the second code into 0xFF before it was read";
    EXPECT_EQ(firstDifference(drawn, both), "");
}

TEST_F(StrokeText, ZoomWithoutAZoomTableDrawsNothing) {
    Both both;
    ASSERT_EQ(t3100test::openDisplay(both, 1).status, 0);  // maximum zoom 1: no ZoomTable
    both.call("SetWindow", {0, 0, 639, 399});
    both.call("SetOrigin", {0, 0});
    both.call("SetZoom", {2});
    both.poke(kTextOffset, lengthPrefixed(codesOf("No table")));
    // Sets the flag, so that the last check shows the drawing call clears it even when no stroke
    // appears. It must come before the snapshot, as it writes the marker's bytes to host memory.
    markerCall(both);
    const Bytes before = memoryOutsideVideo(both);
    drawScaledText(both, kTextOffset, 100, 100, 3);
    EXPECT_EQ(litPixels(both), 0);
    EXPECT_TRUE(memoryOutsideVideo(both) == before);
    EXPECT_EQ(drv::gs.curX, 100);
    EXPECT_EQ(drv::gs.curY, 100);
    EXPECT_EQ(drv::gs.altGlyphPending, 0);
}

// ---------------------------------------------------------------------------
// All 160 glyphs in the layout of the sheet t3100_font_sheets writes
// (tools/font_sheet_layout.hpp): ink in each glyph's cell exactly when the
// glyph has strokes.

TEST_F(StrokeText, GlyphSheet) {
    Both both;
    prepare(both, {});
    // Writes the code as two hex digits; text has room for those and the terminator. It uses the
    // other text buffer, leaving kTextOffset to the glyph.
    auto label = [&](int code, int x, int y) {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", code);
        both.poke(kOtherTextOffset, lengthPrefixed(codesOf(text)));
        both.call("DrawText", {both.hostSeg(), kOtherTextOffset, w(x), w(y)});
    };
    auto inkIn = [&](int x0, int y0, int x1, int y1) { return !litBox(both, x0, y0, x1, y1).empty(); };
    // One glyph per cell: its code above, the glyph below, and ink in the
    // glyph's part of the cell exactly when it has strokes.
    auto cell = [&](int code, bool alternate, const fontsheet::Cell& c) {
        SCOPED_TRACE((alternate ? "alternate " : "standard ") + std::to_string(code));
        const fontsheet::Place labelAt = fontsheet::labelPlace(c), glyphAt = fontsheet::strokeGlyphPlace(c);
        label(code, labelAt.x, labelAt.y);
        both.poke(kTextOffset, lengthPrefixed({static_cast<uint8_t>(code)}));
        if (alternate) markerCall(both);
        drawScaledText(both, kTextOffset, glyphAt.x, glyphAt.y, fontsheet::kStrokeGlyphSize);
        // Tells the model whether the marker was given, so that it looks up the same table as the
        // driver. The place (0, 0) will do, since only the presence of lines matters.
        bool pending = alternate;
        const bool strokes =
            !strokeLines({static_cast<uint8_t>(code)}, 0, 0, fontsheet::kStrokeGlyphSize, pending).empty();
        // The top 10 rows of the cell are left out because the code's label is there and would
        // count as ink.
        EXPECT_EQ(inkIn(c.x, c.y + 10, c.x + c.width - 1, c.y + fontsheet::kCellHeight - 1), strokes);
    };
    for (int code = 0; code < fontsheet::kStandardGlyphs; ++code) cell(code, false, fontsheet::standardCell(code));

    // Removes the standard sheet, whose ink could otherwise be counted in the alternate cells.
    clearScreen(both);
    for (int code = 0; code < fontsheet::kAlternateGlyphs; ++code) cell(code, true, fontsheet::alternateCell(code));
    for (const fontsheet::Sample& s : fontsheet::kSamples) {
        both.poke(kTextOffset, lengthPrefixed(Bytes(s.codes.begin(), s.codes.end())));
        drawScaledText(both, kTextOffset, s.x, s.y, s.size);
    }
    EXPECT_FALSE(litBox(both, 0, 220, 639, 399).empty()) << "the sample text drew nothing";
}

}  // namespace
