// Glyphs of the 8 x 8 font on both builds (drawn through one-character
// DrawText calls with world = screen), the font sheet in docs/, and the
// bitmap blit on the native build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/raster/blits.hpp"
#include "driver/raster/font8x8.hpp"
#include "driver/state/graphics_state.hpp"
#include "native/native_driver.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/glyph_model.hpp"
#include "tests/support/host_text.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tools/font_sheet_layout.hpp"

namespace t3100test {
namespace {

void drawGlyph(Both& both, uint8_t code, int x, int y) {
    const uint16_t s = pokeCounted(both, kTextOffset, std::string(1, static_cast<char>(code)));
    both.call("DrawText", {both.hostSeg(), s, word(x), word(y)});
}

std::string describe(uint8_t code, int x, int y, bool xorMode) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "glyph 0x%02X at (%d, %d) in %s mode", code, x, y, xorMode ? "XOR" : "OR");
    return buf;
}

uint8_t screenByte(const Both& both, int x, int y) { return both.frameBuffer()[ScreenModel::offset(x, y)]; }

TEST(Glyphs, LetterAAtTheLeftEdgeAndSplitOverTwoBytes) {
    Both both;
    openScreen(both);
    // A, bottom row first: 00 82 82 FE 82 82 44 38.
    const uint8_t rowsOfA[8] = {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38};
    drawGlyph(both, 0x41, 0, 20);
    drawGlyph(both, 0x41, 13, 40);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(screenByte(both, 0, 20 - i), rowsOfA[i]) << "x = 0, row " << 20 - i;
        EXPECT_EQ(screenByte(both, 8, 20 - i), 0) << "x = 0 stays in one byte, row " << 20 - i;
        // At x = 13 the left 3 pixels land in bits 2..0 of byte 1, the other
        // 5 in bits 7..3 of byte 2.
        EXPECT_EQ(screenByte(both, 8, 40 - i), rowsOfA[i] >> 5) << "x = 13, first byte, row " << 40 - i;
        EXPECT_EQ(screenByte(both, 16, 40 - i), static_cast<uint8_t>(rowsOfA[i] << 3))
            << "x = 13, second byte, row " << 40 - i;
    }
    EXPECT_EQ(screenByte(both, 0, 12), 0) << "nothing above the cell";
    EXPECT_EQ(screenByte(both, 0, 11), 0) << "no overbar without bit 7";
}

TEST(Glyphs, OverbarTwoRowsAboveTheCell) {
    Both both;
    openScreen(both);
    drawGlyph(both, 0xC1, 0, 20);
    drawGlyph(both, 0xC1, 21, 20);
    EXPECT_EQ(screenByte(both, 0, 11), 0xFF);
    EXPECT_EQ(screenByte(both, 0, 12), 0x00) << "the row between bar and glyph stays empty";
    EXPECT_EQ(screenByte(both, 0, 10), 0x00);
    EXPECT_EQ(screenByte(both, 16, 11), 0x07) << "split bar, first byte";
    EXPECT_EQ(screenByte(both, 24, 11), 0xF8) << "split bar, second byte";
    EXPECT_EQ(screenByte(both, 0, 17), 0xFE) << "the glyph under the bar is A";
}

// Every code 0 .. 255 at places that cover the byte split, the screen's
// edges and the overbar's top limit, over noise, in both modes.
TEST(Glyphs, EveryCodeAtEveryKindOfPlaceMatchesTheModel) {
    struct Place {
        int x, y;
    };
    const Place places[] = {{0, 20}, {13, 20}, {632, 399}, {627, 9}, {5, 8}, {6, 7}, {300, 200}};
    Both both;
    openScreen(both);
    // Wider than the screen, so that a cell on columns 632 .. 639 passes the
    // text's window test.
    both.call("SetWindow", {0, 0, 1000, 399});
    uint32_t seed = 7;
    for (bool xorMode : {false, true}) {
        both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
        for (const Place& p : places) {
            putNoise(both, seed++);
            ScreenModel want = ScreenModel::of(both);
            for (int code = 0; code < 256; ++code) {
                drawGlyph(both, static_cast<uint8_t>(code), p.x, p.y);
                modelGlyph(want, static_cast<uint8_t>(code), p.x, p.y, xorMode);
                EXPECT_SCREEN_EQ(want, both) << describe(static_cast<uint8_t>(code), p.x, p.y, xorMode);
            }
        }
    }
}

TEST(Glyphs, ControlCodesDrawNothingAndXorTwiceRestores) {
    Both both;
    openScreen(both);
    putNoise(both, 11);
    const ScreenModel before = ScreenModel::of(both);
    for (int code : {0x00, 0x05, 0x1F, 0x80, 0x85, 0x9F}) {
        drawGlyph(both, static_cast<uint8_t>(code), 40, 60);
        EXPECT_SCREEN_EQ(before, both) << describe(static_cast<uint8_t>(code), 40, 60, false);
    }
    both.call("SetXorMode", {});
    for (int code : {0x41, 0xC1, 0x7F, 0xFF}) {
        drawGlyph(both, static_cast<uint8_t>(code), 45, 60);
        drawGlyph(both, static_cast<uint8_t>(code), 45, 60);
        EXPECT_SCREEN_EQ(before, both) << describe(static_cast<uint8_t>(code), 45, 60, true) << " twice";
    }
}

// A window mapped partly off the screen lies outside the callers' limits: a
// glyph that would leave the screen is not drawn, an overbar above row 0 is
// dropped with its glyph still drawn, and nothing outside the frame buffer
// changes.
TEST(Glyphs, GlyphThatWouldLeaveTheScreenIsDropped) {
    struct Case {
        const char* what;
        int16_t originX, originY;
        int x, y;
        bool drawn;
        int sx, sy;
    };
    const Case cases[] = {
        {"last column that fits", 632, 0, 0, 20, true, 632, 20},
        {"one column too far right", 633, 0, 0, 20, false, 0, 0},
        {"right of the screen", 700, 0, 0, 20, false, 0, 0},
        {"left of the screen", -3, 0, 0, 20, false, 0, 0},
        {"bottom row on row 399", 0, 392, 0, 7, true, 0, 399},
        {"below the screen", 0, 393, 0, 7, false, 0, 0},
        {"above the screen", 0, -1, 0, 7, false, 0, 0},
        {"top row on row 0, overbar above the screen", 0, 0, 0, 7, true, 0, 7},
        {"top row on row 1, overbar above the screen", 0, 0, 0, 8, true, 0, 8},
        {"overbar on row 0", 0, 0, 0, 9, true, 0, 9},
    };
    Both both;
    openScreen(both);
    const uint16_t text = pokeCounted(both, kTextOffset, "\xFF");
    for (const Case& c : cases) {
        both.call("SetOrigin", {word(c.originX), word(c.originY)});
        putNoise(both, 21);
        ScreenModel want = ScreenModel::of(both);
        if (c.drawn) modelGlyph(want, 0xFF, c.sx, c.sy, false);
        const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
        both.call("DrawText", {both.hostSeg(), text, word(c.x), word(c.y)});
        EXPECT_SCREEN_EQ(want, both) << c.what;
        EXPECT_TRUE(outside == memoryOutsideFrameBuffer(both)) << c.what;
    }
}

// All 96 glyphs, 16 to a line, drawn through the driver on both builds and
// checked against the font, in the layout of the sheet t3100_font_sheets
// writes (tools/font_sheet_layout.hpp).
TEST(Glyphs, AllGlyphsOnOneScreenMatchTheFont) {
    Both both;
    openScreen(both);
    ScreenModel want = ScreenModel::of(both);
    for (int g = 0; g < fontsheet::kBitmapGlyphs; ++g) {
        const auto code = static_cast<uint8_t>(fontsheet::kBitmapFirstCode + g);
        const fontsheet::Place p = fontsheet::bitmapGlyphPlace(g);
        drawGlyph(both, code, p.x, p.y);
        modelGlyph(want, code, p.x, p.y, false);
    }
    EXPECT_SCREEN_EQ(want, both);
}

// BlitBits is reached from the host only through the image operation; here it
// is called directly on the native build over one emulated PC.
class BitmapBlit : public ::testing::Test {
protected:
    pc::Machine machine;
    native::NativeDriver driver{machine};
    uint16_t sourceSeg = 0;

    void SetUp() override {
        uint16_t largest = 0;
        ASSERT_EQ(machine.dos().allocate(0x100, &sourceSeg, &largest), 0);
    }
    void putSource(const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            machine.memory().write8(sourceSeg, static_cast<uint16_t>(i), bytes[i]);
    }
    uint8_t screenByte(int x, int y) const {
        return machine.memory().read8(kFrameBufferBase + ScreenModel::offset(x, y));
    }
    ScreenModel screen() const {
        ScreenModel m;
        for (uint32_t o = 0; o < pc::kVideoBytes; ++o) m.bytes[o] = machine.memory().read8(kFrameBufferBase + o);
        return m;
    }
};

TEST_F(BitmapBlit, AtXThreeEachRowTakesOneMoreByte) {
    putSource({0xFF, 0x81, 0x07, 0xA5, 0x3C, 0xE7});  // 2 rows of 3 bytes
    drv::raster::BlitBits({0, sourceSeg}, 2, 3, 3, 10);
    // Row 10: FF 81 07 shifted right by 3.
    EXPECT_EQ(screenByte(0, 10), 0x1F);
    EXPECT_EQ(screenByte(8, 10), 0xF0);
    EXPECT_EQ(screenByte(16, 10), 0x20);
    EXPECT_EQ(screenByte(24, 10), 0xE0) << "low 3 bits of the last source byte in bits 7..5";
    EXPECT_EQ(screenByte(32, 10), 0x00) << "widthBytes + 1 bytes, no more";
    // Row 11: A5 3C E7.
    EXPECT_EQ(screenByte(0, 11), 0x14);
    EXPECT_EQ(screenByte(8, 11), 0xA7);
    EXPECT_EQ(screenByte(16, 11), 0x9C);
    EXPECT_EQ(screenByte(24, 11), 0xE0);
    EXPECT_EQ(screenByte(0, 12), 0x00) << "two rows, no more";
}

TEST_F(BitmapBlit, EveryShiftInBothModesMatchesTheModel) {
    std::vector<uint8_t> source(5 * 4);
    uint32_t seed = 5;
    for (uint8_t& b : source) b = static_cast<uint8_t>((seed = seed * 69069u + 1u) >> 24);
    putSource(source);
    for (bool xorMode : {false, true}) {
        drv::gs.writeMode = xorMode ? drv::WriteMode::Xor : drv::WriteMode::Or;
        for (int x : {0, 1, 3, 7, 8, 13, 592, 599, 600}) {
            for (uint32_t o = 0; o < pc::kVideoBytes; ++o)
                machine.memory().write8(kFrameBufferBase + o, static_cast<uint8_t>((seed = seed * 69069u + 1u) >> 24));
            const int y = 396;  // rows 396 .. 399, the last one on the screen
            ScreenModel want = screen();
            for (int r = 0; r < 4; ++r)
                for (int j = 0; j < 5 * 8; ++j)
                    if (source[static_cast<size_t>(r * 5 + j / 8)] & (0x80 >> (j % 8))) want.draw(x + j, y + r, xorMode);
            drv::raster::BlitBits({0, sourceSeg}, 4, 5, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            EXPECT_EQ(screenDifference(want, screen()), "") << "x = " << x << (xorMode ? " XOR" : " OR");
        }
    }
}

// Outside the callers' limits: a bitmap that would write past the end of a
// row or below the last row is not drawn.
TEST_F(BitmapBlit, BitmapThatWouldLeaveTheScreenIsDropped) {
    struct Case {
        uint16_t rows, widthBytes, x, y;
        bool drawn;
    };
    const Case cases[] = {
        {1, 80, 0, 0, true}, {1, 81, 0, 0, false}, {1, 79, 1, 0, true},  {1, 80, 1, 0, false},
        {1, 1, 625, 0, true}, {1, 2, 625, 0, false}, {1, 2, 624, 0, true}, {1, 3, 623, 0, false}, {400, 1, 0, 0, true}, {2, 1, 0, 399, false},
        {1, 1, 640, 0, false}, {1, 1, 0, 400, false}, {0, 1, 0, 0, false}, {1, 0, 0, 0, false},
        {1, 0xFFFF, 8, 0, false},
    };
    putSource(std::vector<uint8_t>(400, 0xFF));
    for (const Case& c : cases) {
        for (uint32_t o = 0; o < pc::kVideoBytes; ++o) machine.memory().write8(kFrameBufferBase + o, 0);
        const uint8_t* m = machine.memory().data();
        const std::vector<uint8_t> outside(m, m + kFrameBufferBase);
        const std::vector<uint8_t> above(m + kFrameBufferBase + pc::kVideoBytes, m + pc::kMemorySize);
        drv::raster::BlitBits({0, sourceSeg}, c.rows, c.widthBytes, c.x, c.y);
        const ScreenModel after = screen();
        bool any = false;
        for (uint8_t b : after.bytes) any = any || b != 0;
        const std::string what = "rows " + std::to_string(c.rows) + ", widthBytes " + std::to_string(c.widthBytes) +
                                 " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        EXPECT_EQ(any, c.drawn) << what;
        EXPECT_TRUE(std::vector<uint8_t>(m, m + kFrameBufferBase) == outside) << what;
        EXPECT_TRUE(std::vector<uint8_t>(m + kFrameBufferBase + pc::kVideoBytes, m + pc::kMemorySize) == above)
            << what;
    }
}

}  // namespace
}  // namespace t3100test
