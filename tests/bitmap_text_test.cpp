// Bitmap-font text on both builds: DrawText, DrawTextRel, DrawTextZ and
// DrawTextZRel, the window's reject and skip rules, the copy of
// zero-terminated strings, and the current position they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/glyph_model.hpp"
#include "tests/support/host_text.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Reference layout: nothing at a zoom other than 1; the whole string is
// rejected when it ends left of the window, starts right of it, or its rows
// leave it; then cells left of the window are skipped and the first cell
// reaching past xMax - 1 ends it. A window mapped partly off the screen lies
// outside the callers' limits: there a cell that would leave the screen is
// dropped.
void modelText(ScreenModel& m, std::string_view codes, int x, int y, const View& v, bool xorMode) {
    const int n = static_cast<int>(codes.size());
    if (v.zoom != 1) return;
    if (n == 0 || x + 8 * n < v.xMin || x > v.xMax || y > v.yMax || y - 7 < v.yMin) return;
    for (int i = 0; i < n; ++i) {
        const int column = x + 8 * i;
        if (column < v.xMin) continue;
        if (column + 8 > v.xMax) return;
        const int sx = v.screenX(column);
        if (sx < 0 || sx > kScreenWidth - 8) continue;
        modelGlyph(m, static_cast<uint8_t>(codes[static_cast<size_t>(i)]), sx, v.screenY(y), xorMode);
    }
}

std::string describe(const char* what, std::string_view codes, int x, int y) {
    return std::string(what) + ": " + std::to_string(codes.size()) + " code(s) at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
}

// A string of count codes 'A', 'B', ... 'Z', 'A', ...
std::string alphabet(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

TEST(BitmapText, DrawTextPlacesClipsAndRejectsLikeTheModel) {
    struct Case {
        const char* what;
        View view;
        std::string codes;
        int x, y;
    };
    const View screen{};
    const View inner{100, 50, 300, 200, 10, 20};
    const View top{32128, 0, 32767, 399, 0, 0};
    const View bottom{0, -32768, 639, -32768 + 389, 0, 10};
    const Case cases[] = {
        {"two letters", screen, "AB", 10, 20},
        {"top row above the window", screen, "AB", 10, 6},
        {"top row on the window's first row", screen, "AB", 10, 7},
        {"bottom row on the window's last row", screen, "AB", 10, 399},
        {"bottom row below the window", screen, "AB", 10, 400},
        {"first two cells left of the window", screen, "ABCD", -12, 30},
        {"second cell would reach column 639", screen, "ABC", 624, 30},
        {"cell ending on winXMax is not drawn", screen, "A", 632, 30},
        {"cell ending one left of winXMax", screen, "A", 631, 30},
        {"third cell ending one left of winXMax", screen, "ABCD", 615, 30},
        {"starts right of the window", screen, "A", 640, 30},
        {"ends exactly at winXMin", screen, "AB", -16, 30},
        {"ends one past winXMin", screen, "AB", -15, 30},
        {"control codes keep their cells", screen, "A\x05" "B\x85" "C\x1F" "D"s, 40, 50},
        {"overbars", screen, "\xC1\xC2 \xE1", 40, 70},
        {"inner window, skips up to its left edge", inner, "ABCDEFGH", 90, 60},
        {"inner window, stops at its right edge", inner, alphabet(30), 150, 60},
        {"inner window, one cell ending one left of its right edge", inner, "AB", 292, 60},
        {"inner window, rows above it", inner, "AB", 150, 56},
        {"inner window, rows inside it", inner, "AB", 150, 57},
        {"inner window, ends left of it", inner, "ABCDE", 59, 60},
        {"255 codes from far left", screen, alphabet(255), -2000, 100},
        {"cells near the top of the coordinate range", top, alphabet(10), 32700, 100},
        {"rows above a window at the bottom of the range", bottom, "AB", 10, -32762},
        {"rows inside a window at the bottom of the range", bottom, "AB", 10, -32761},
    };
    Both both;
    openScreen(both);
    uint32_t seed = 3;
    for (bool xorMode : {false, true}) {
        both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
        for (const Case& c : cases) {
            const std::string& codes = c.codes;
            applyView(both, c.view);
            putNoise(both, seed++);
            ScreenModel want = ScreenModel::of(both);
            modelText(want, codes, c.x, c.y, c.view, xorMode);
            const uint16_t s = pokeCounted(both, kTextOffset, codes);
            both.call("DrawText", {both.hostSeg(), s, word(c.x), word(c.y)});
            EXPECT_SCREEN_EQ(want, both) << describe(c.what, codes, c.x, c.y) << (xorMode ? " XOR" : " OR");
        }
    }
}

// A code is read when its cell is drawn, wherever the string lies: across the
// end of its segment, or on the screen itself, where a cell drawn earlier can
// change the codes after it. Zero-terminated strings are copied whole before
// anything is drawn.
TEST(BitmapText, CodesAreReadWhereTheyLieWhenTheirCellIsDrawn) {
    Both both;
    openScreen(both);
    const View screen{};
    const uint16_t seg = both.hostSeg();

    // Length byte at 0xFFFE, codes at 0xFFFF, 0x0000 and 0x0001.
    both.poke(0xFFFE, {3, 'A'});
    both.poke(0x0000, {'B', 'C', 0});
    putNoise(both, 5);
    ScreenModel want = ScreenModel::of(both);
    modelText(want, "ABC", 20, 30, screen, false);
    both.call("DrawText", {seg, 0xFFFE, 20, 30});
    EXPECT_SCREEN_EQ(want, both) << "length-prefixed string across the segment's end";
    both.poke(0xFFFE, {'D', 'E'});
    modelText(want, "DEBC", 20, 60, screen, false);
    both.call("DrawTextZ", {10, seg, 0xFFFE, 20, 60});
    EXPECT_SCREEN_EQ(want, both) << "zero-terminated string across the segment's end";

    // "AAA" on screen row 3 at bytes 11 .. 13, its length in byte 10. Drawn
    // at x = 92, y = 7, cell i covers bytes 11 + i and 12 + i of rows 0 .. 7,
    // so it ORs its row 3 (glyph byte 4, shifted by 4) into code i + 1.
    constexpr uint16_t kRow3 = 0x6000;
    for (const char* entry : {"DrawText", "DrawTextZ"}) {
        const bool zeroTerminated = std::string_view(entry) == "DrawTextZ";
        std::vector<uint8_t> screenBytes(pc::kVideoBytes, 0);
        const uint8_t codes[] = {3, 'A', 'A', 'A', 0};
        std::copy(std::begin(codes), std::end(codes), screenBytes.begin() + kRow3 + 10);
        putScreen(both, screenBytes);
        ScreenModel model = ScreenModel::of(both);
        std::string drawn;
        for (int i = 0; i < 3; ++i) {
            // A copy is made before the first cell; otherwise each code is
            // read from the screen as the cells before it left it.
            const uint8_t code = zeroTerminated ? codes[1 + i] : model.bytes[kRow3 + 11 + i];
            drawn += static_cast<char>(code);
            modelGlyph(model, code, 92 + 8 * i, 7, false);
        }
        if (zeroTerminated) {
            EXPECT_EQ(drawn, "AAA");
            both.call(entry, {10, 0xB800, word(kRow3 + 11), 92, 7});
        } else {
            EXPECT_EQ(drawn, "Aaa") << "each cell turns the next code into a small letter";
            both.call(entry, {0xB800, word(kRow3 + 10), 92, 7});
        }
        EXPECT_SCREEN_EQ(model, both) << entry << " of a string on the screen";
    }
}

// Byte-aligned strings: two cells a step from an even byte when the whole
// string lies on the screen and its codes apart from the frame buffer, cell
// by cell from the first code outside 0x20 .. 0x7F on, and cell by cell
// where a cell leaves the screen. Every anchor row's bank, an odd and an even
// first byte, odd and even counts, both modes.
TEST(BitmapText, ByteAlignedStringsAtEveryBankAndByteMatchTheModel) {
    struct Case {
        const char* what;
        View view;
        std::string codes;
        int x;
    };
    const View screen{};
    const View wide{0, 0, 1000, 399, 0, 0};        // wider than the screen
    const View leftOff{0, 0, 639, 399, -16, 0};     // its first two cells left of the screen
    const Case cases[] = {
        {"one code at an even byte", screen, "A", 16},
        {"one code at an odd byte", screen, "A", 8},
        {"two codes at an even byte", screen, "AB", 0},
        {"two codes at an odd byte", screen, "AB", 8},
        {"three codes at an even byte", screen, "ABC", 32},
        {"four codes at an odd byte", screen, "ABCD", 40},
        {"seventy-nine codes from column 0", screen, alphabet(79), 0},
        {"seventy-eight codes from column 8", screen, alphabet(78), 8},
        {"last cell on column 632, even count", wide, "ABCD", 608},
        {"last cell on column 632, odd count", wide, "ABC", 616},
        {"last cell past column 632", wide, "ABCD", 616},
        {"last pair past column 632", wide, "ABCDEF", 608},
        {"first cells left of the screen", leftOff, "ABCDEF", 0},
        {"overbar in the first pair", screen, "\xC1" "BCDEF", 48},
        {"overbar second in a pair", screen, "A\xC2" "CDEF", 48},
        {"overbar in a later pair", screen, "ABCD\xC5" "F", 48},
        {"overbar on the last code", screen, "ABCD\xC5", 48},
        {"control code in a pair", screen, "AB\x05" "DEF", 48},
        {"control code second in a pair", screen, "ABC\x1F" "EF", 48},
        {"overbar control code", screen, "\x85" "BCDEF", 56},
        {"blank and the last glyph code", screen, " \x7F \x7F", 64},
    };
    Both both;
    openScreen(both);
    uint32_t seed = 41;
    for (bool xorMode : {false, true}) {
        both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
        for (const Case& c : cases)
            for (int y = 100; y < 104; ++y) {
                applyView(both, c.view);
                putNoise(both, seed++);
                ScreenModel want = ScreenModel::of(both);
                modelText(want, c.codes, c.x, y, c.view, xorMode);
                const uint16_t s = pokeCounted(both, kTextOffset, c.codes);
                both.call("DrawText", {both.hostSeg(), s, word(c.x), word(y)});
                EXPECT_SCREEN_EQ(want, both) << describe(c.what, c.codes, c.x, y) << " (bank " << y % 4 << ")"
                                             << (xorMode ? " XOR" : " OR");
            }
    }
}

// Byte-aligned strings whose codes may not be read ahead of their cells:
// across the end of their segment, or in a segment that reaches the frame
// buffer, where a cell drawn earlier changes the next code. The segment
// 0xA801 is the lowest whose 64 KB reach the frame buffer.
TEST(BitmapText, ByteAlignedCodesAreReadWhenTheirCellIsDrawn) {
    Both both;
    openScreen(both);
    const View screen{};
    const uint16_t seg = both.hostSeg();

    // Codes at 0xFFFF, 0x0000 and 0x0001, cells from an even byte.
    both.poke(0xFFFE, {3, 'A'});
    both.poke(0x0000, {'B', 'C', 0});
    putNoise(both, 6);
    ScreenModel want = ScreenModel::of(both);
    modelText(want, "ABC", 16, 30, screen, false);
    both.call("DrawText", {seg, 0xFFFE, 16, 30});
    EXPECT_SCREEN_EQ(want, both) << "codes across the segment's end";
    // Codes ending on the segment's last byte.
    both.poke(0xFFFC, {3, 'D', 'E', 'F'});
    modelText(want, "DEF", 16, 60, screen, false);
    both.call("DrawText", {seg, 0xFFFC, 16, 60});
    EXPECT_SCREEN_EQ(want, both) << "codes ending at 0xFFFF";

    // "AAAA" on screen row 0 at bytes 11 .. 14, its length in byte 10. Drawn
    // at x = 96, y = 7, cell i covers byte 12 + i of rows 0 .. 7, so it ORs
    // its top row (glyph byte 7) into code i + 1.
    struct Place {
        const char* what;
        uint16_t seg, offset;  // of the length byte, screen byte 10
    };
    const Place places[] = {
        {"segment 0xB800", 0xB800, 10},
        {"segment 0xA801", 0xA801, 0xFFFA},
    };
    for (const Place& p : places) {
        std::vector<uint8_t> screenBytes(pc::kVideoBytes, 0);
        const uint8_t codes[] = {4, 'A', 'A', 'A', 'A'};
        std::copy(std::begin(codes), std::end(codes), screenBytes.begin() + 10);
        putScreen(both, screenBytes);
        ScreenModel model = ScreenModel::of(both);
        std::string drawn;
        for (int i = 0; i < 4; ++i) {
            const uint8_t code = model.bytes[11 + i];
            drawn += static_cast<char>(code);
            modelGlyph(model, code, 96 + 8 * i, 7, false);
        }
        EXPECT_EQ(drawn, "AyAy") << "a cell A turns the next code into y, a cell y leaves it";
        both.call("DrawText", {p.seg, p.offset, 96, 7});
        EXPECT_SCREEN_EQ(model, both) << p.what;
    }
}

// DrawTextRel(s, 0, 0) draws at the current position: how the tests see it.
TEST(BitmapText, EveryEntryLeavesTheCurrentPositionAtTheStringsStart) {
    Both both;
    openScreen(both);
    const View screen{};
    const uint16_t ab = pokeCounted(both, kTextOffset, "AB");
    const uint16_t empty = pokeCounted(both, kTextOffset + 0x10, "");
    const uint16_t abz = pokeCodes(both, kTextOffset + 0x20, "AB\0"sv);
    const uint16_t seg = both.hostSeg();

    ScreenModel want = ScreenModel::of(both);
    both.call("DrawText", {seg, ab, 10, 20});
    both.call("DrawTextRel", {seg, ab, 16, 8});  // from (10, 20) to (26, 28)
    modelText(want, "AB", 10, 20, screen, false);
    modelText(want, "AB", 26, 28, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "DrawText, then DrawTextRel";

    both.call("DrawText", {seg, empty, 100, 50});  // draws nothing, still moves
    both.call("DrawTextRel", {seg, ab, 0, 0});
    modelText(want, "AB", 100, 50, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "empty DrawText sets the position";

    both.call("DrawTextZ", {10, seg, abz, 200, 60});
    both.call("DrawTextZRel", {10, seg, abz, 8, 10});  // from (200, 60) to (208, 70)
    both.call("DrawTextRel", {seg, ab, 0, 20});        // (208, 90)
    modelText(want, "AB", 200, 60, screen, false);
    modelText(want, "AB", 208, 70, screen, false);
    modelText(want, "AB", 208, 90, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "DrawTextZ, DrawTextZRel";

    both.call("DrawTextZ", {10, seg, word(abz + 2), 300, 60});  // zero-terminated and empty
    both.call("DrawTextRel", {seg, ab, 0, 0});
    modelText(want, "AB", 300, 60, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "empty DrawTextZ sets the position";
}

// At zoom 2 every entry moves the position and draws nothing; also with no
// ZoomTable held (maximum zoom 1 at open, outside the callers' limits).
void zoomTwoOnlyMovesThePosition(uint16_t maxZoom) {
    Both both;
    openScreen(both, maxZoom);
    const View screen{};
    const uint16_t ab = pokeCounted(both, kTextOffset, "AB");
    const uint16_t abz = pokeCodes(both, kTextOffset + 0x20, "AB\0"sv);
    const uint16_t seg = both.hostSeg();
    putNoise(both, 9);
    ScreenModel want = ScreenModel::of(both);
    both.call("SetZoom", {2});  // builds the table when one is held
    const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
    both.call("DrawText", {seg, ab, 100, 50});
    both.call("DrawTextRel", {seg, ab, 8, 0});       // (108, 50)
    both.call("DrawTextZ", {10, seg, abz, 200, 70});
    both.call("DrawTextZRel", {10, seg, abz, 4, 6});  // (204, 76)
    EXPECT_SCREEN_EQ(want, both) << "zoom 2 draws nothing";
    EXPECT_TRUE(outside == memoryOutsideFrameBuffer(both));

    both.call("SetZoom", {1});
    both.call("DrawTextRel", {seg, ab, 0, 0});
    modelText(want, "AB", 204, 76, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "the zoom-2 calls moved the position to (204, 76)";

    both.call("SetZoom", {2});
    both.call("DrawText", {seg, ab, 100, 50});
    both.call("SetZoom", {1});
    both.call("DrawTextRel", {seg, ab, 0, 0});
    modelText(want, "AB", 100, 50, screen, false);
    EXPECT_SCREEN_EQ(want, both) << "DrawText at zoom 2 set the position to (100, 50)";
}

TEST(BitmapText, NothingIsDrawnAtAZoomOtherThanOne) {
    {
        SCOPED_TRACE("ZoomTable held");
        zoomTwoOnlyMovesThePosition(4);
    }
    {
        SCOPED_TRACE("no ZoomTable");
        zoomTwoOnlyMovesThePosition(1);
    }
}

// The copy scans maximum length + 1 bytes, at most 255, for the terminator.
TEST(BitmapText, ZeroTerminatedCopyRule) {
    struct Case {
        const char* what;
        int16_t maxLength;
        std::string codes;  // as they lie in memory
        int x;
        std::string drawn;  // the length-prefixed string the copy must give
    };
    const std::string unterminated = alphabet(300);
    const Case cases[] = {
        {"maximum 3, terminator further on", 3, "ABCDEF\0"s, 10, "ABCD"},
        {"maximum 3, short string", 3, "AB\0CDEF"s, 10, "AB"},
        {"maximum 0", 0, "ABC\0"s, 10, "A"},
        {"terminator first", 5, "\0ABC"s, 10, ""},
        {"terminator just inside the limit", 2, "ABC\0"s, 10, "ABC"},
        {"negative maximum gives an empty copy", -1, "ABC\0"s, 10, ""},
        {"most negative maximum", -32768, "ABC\0"s, 10, ""},
        {"maximum 253 scans 254", 253, unterminated, -2000, alphabet(254)},
        {"maximum 254 scans 255", 254, unterminated, -2000, alphabet(255)},
        {"maximum 1000 scans 255", 1000, unterminated, -2000, alphabet(255)},
        {"maximum 32767 scans 255", 32767, unterminated, -2000, alphabet(255)},
        {"control and overbar codes copied", 10, "A\x85\xC1\0"s, 10, "A\x85\xC1"},
    };
    const View screen{};
    Both both;
    openScreen(both);
    for (bool relative : {false, true})
        for (const Case& c : cases) {
            putNoise(both, 17);
            ScreenModel want = ScreenModel::of(both);
            modelText(want, c.drawn, c.x, 100, screen, false);
            const uint16_t s = pokeCodes(both, kTextOffset, c.codes);
            if (relative) {
                both.call("DrawText", {both.hostSeg(), pokeCounted(both, kTextOffset + 0x200, ""), 0, 0});
                both.call("DrawTextZRel", {word(c.maxLength), both.hostSeg(), s, word(c.x), 100});
            } else {
                both.call("DrawTextZ", {word(c.maxLength), both.hostSeg(), s, word(c.x), 100});
            }
            EXPECT_SCREEN_EQ(want, both) << c.what << (relative ? " (DrawTextZRel)" : " (DrawTextZ)");
        }
}

}  // namespace
}  // namespace t3100test
