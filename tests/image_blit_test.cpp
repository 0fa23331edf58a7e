// PutImage without a transform on both builds: the reject test, the cuts in
// whole rows and whole bytes, the screen position with truncation toward zero,
// the current position left at the image's corner, and images outside the
// limits drawing nothing and writing nothing outside the frame buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/image_model.hpp"
#include "tests/support/scratch_buffer.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {
namespace {

constexpr uint16_t kBitmapOffset = 0x200;
constexpr uint16_t kProbeOffset = 0x100;  // one byte 0x80: a single pixel

void putImage(Both& both, uint16_t off, int rows, int bytesPerRow, int dx, int dy) {
    both.call("PutImage", {both.hostSeg(), off, word(rows), word(bytesPerRow), word(dx), word(dy), 0xFFFF, 0xFFFF, 0});
}

std::vector<uint8_t> noiseBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

struct ImageCase {
    const char* what;
    View view;
    int curX, curY;  // MoveTo before the call
    int dx, dy;
    int rows, bytesPerRow;
    bool xorMode;
};

const ImageCase kCases[] = {
    {"inside, byte-aligned", {}, 0, 0, 80, 40, 5, 2, false},
    {"inside at x = 13: every byte split over two", {}, 10, 10, 3, 0, 7, 3, true},
    {"zoom 2: 16 x 16 drawn one pixel per bit", {0, 0, 639, 399, 0, 0, 2}, 0, 0, 100, 50, 16, 2, false},
    {"zoom 3, window and origin moved", {90, 30, 689, 629, 17, 29, 3}, 200, 100, 1, 2, 9, 4, true},
    {"cut at the bottom", {0, 0, 639, 199, 0, 0, 1}, 100, 195, 0, 0, 12, 2, true},
    {"cut at the bottom, zoom 3: a row starting inside is cut too", {0, 0, 899, 299, 0, 0, 3}, 30, 280, 0, 0, 10, 2,
     true},
    {"cut at the top: y = -2", {}, 0, 0, 40, -2, 10, 1, false},
    {"cut at the top, zoom 2: y = -3", {0, 0, 1279, 799, 0, 0, 2}, 0, 0, 40, -3, 10, 1, true},
    {"cut at the top, zoom 3, window moved", {-50, -40, 1100, 900, 5, 7, 3}, -60, -60, 0, 0, 20, 2, true},
    {"cut at the left: x = -3 loses its first byte", {0, 0, 639, 399, 20, 10, 1}, 0, 0, -3, 30, 4, 3, false},
    {"cut at the left: x = -9 loses two bytes", {0, 0, 619, 389, 20, 10, 1}, 0, 0, -9, 30, 4, 4, true},
    {"cut at the left, zoom 2: x = -5, position truncated toward zero", {0, 0, 1200, 700, 20, 10, 2}, 0, 0, -5, 9,
     6, 3, true},
    {"cut at the left, zoom 3: 25 world units left of the window", {10, 10, 1500, 1000, 30, 40, 3}, 0, 0, -15, 200, 5, 4, true},
    {"cut at the right by one pixel drops the last byte", {0, 0, 500, 399, 0, 0, 1}, 470, 20, 0, 0, 3, 4, true},
    {"cut at the right, zoom 3", {0, 0, 899, 799, 0, 0, 3}, 800, 20, 0, 0, 6, 5, true},
    {"larger than the window on all four sides", {100, 100, 300, 200, 50, 60, 1}, 90, 95, 0, 0, 120, 30, true},
    {"larger than the window on all four sides, zoom 2", {100, 100, 500, 300, 50, 60, 2}, 50, 65, 0, 0, 130, 40,
     true},
    {"right column exactly on winXMax: nothing cut", {0, 0, 500, 399, 0, 0, 1}, 469, 20, 0, 0, 3, 4, true},
    {"bottom row exactly on winYMax: nothing cut", {0, 0, 639, 199, 0, 0, 1}, 100, 188, 0, 0, 12, 2, true},
    {"zoom 3, 24 world units past winXMax: exactly one byte cut", {0, 0, 899, 799, 0, 0, 3}, 804, 20, 0, 0, 6, 5,
     true},
    {"rejected: left column right of the window", {0, 0, 300, 300, 0, 0, 1}, 0, 0, 301, 10, 4, 2, true},
    {"rejected: top row below the window", {0, 0, 300, 300, 0, 0, 1}, 0, 0, 10, 301, 4, 2, true},
    {"rejected: right edge one left of the window", {40, 40, 300, 300, 0, 0, 1}, 0, 0, 23, 50, 4, 2, true},
    {"rejected: bottom edge one above the window, zoom 2", {40, 40, 600, 600, 0, 0, 2}, 0, 0, 50, 31, 4, 2, true},
    {"right edge exactly at winXMin - 1: every byte cut", {40, 40, 300, 300, 0, 0, 1}, 0, 0, 24, 50, 4, 2, true},
    {"bottom edge exactly at winYMin - 1: every row cut", {40, 40, 300, 300, 0, 0, 1}, 0, 0, 50, 36, 4, 2, true},
    {"one column inside the window: its only byte is cut", {0, 0, 300, 300, 0, 0, 1}, 0, 0, 300, 10, 4, 1, true},
    {"moved by dx, dy from a position far off", {0, 0, 639, 399, 0, 0, 1}, -20000, 20000, 20100, -19900, 8, 2,
     true},
};

std::string describe(const ImageCase& c) {
    return std::string(c.what) + ": MoveTo(" + std::to_string(c.curX) + ", " + std::to_string(c.curY) +
           "), PutImage(R " + std::to_string(c.rows) + ", B " + std::to_string(c.bytesPerRow) + ", dx " +
           std::to_string(c.dx) + ", dy " + std::to_string(c.dy) + ") in " + (c.xorMode ? "XOR" : "OR") +
           " mode, " + describe(c.view);
}

struct Images : ::testing::Test {
    Both both;
    uint16_t seg = 0;
    void SetUp() override {
        openScreen(both, 4);
        seg = scratchSegment(both);
        both.poke(kProbeOffset, {0x80});
    }
};

// After the image a probe of one pixel, moved from the position the image
// should have left to the window's top-left corner, shows where it was left.
TEST_F(Images, DrawsTheRowsAndWholeBytesInsideTheWindowAndLeavesThePositionAtTheCorner) {
    uint32_t seed = 1;
    for (const ImageCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        applyView(both, c.view);
        both.call(c.xorMode ? "SetXorMode" : "SetOrMode", {});
        const std::vector<uint8_t> bits = noiseBytes(static_cast<size_t>(c.rows * c.bytesPerRow), ++seed);
        both.poke(kBitmapOffset, bits);
        putNoise(both, ++seed);
        fillScratch(both, seg);
        const std::vector<uint8_t> scratch = scratchBytes(both, seg);

        ScreenModel want = ScreenModel::of(both);
        const int x = c.curX + c.dx, y = c.curY + c.dy;
        modelPutImage(want, c.xorMode, c.view, x, y, c.rows, c.bytesPerRow, bits);
        modelPutImage(want, c.xorMode, c.view, c.view.xMin, c.view.yMin, 1, 1, {0x80});

        both.call("MoveTo", {word(c.curX), word(c.curY)});
        putImage(both, kBitmapOffset, c.rows, c.bytesPerRow, c.dx, c.dy);
        putImage(both, kProbeOffset, 1, 1, c.view.xMin - x, c.view.yMin - y);
        EXPECT_SCREEN_EQ(want, both);
        EXPECT_TRUE(scratch == scratchBytes(both, seg)) << "an image without a transform wrote the ScratchBuffer";
    }
}

// The same rules as pictures worked out by hand, so that the model above is
// checked too.
struct HandCase {
    const char* what;
    View view;
    int x, y, rows, bytesPerRow;
    int firstRow, screenY;    // image row firstRow lands on screen row screenY
    int firstByte, screenX;   // image byte firstByte lands at screen column screenX
    int endRow, endByte;      // rows and bytes drawn stop before these
};
const HandCase kHandCases[] = {
    {"zoom 2 at (100, 50): screen (50, 25)", {0, 0, 639, 399, 0, 0, 2}, 100, 50, 16, 2, 0, 25, 0, 50, 16, 2},
    {"x = -3, B = 3: bytes 1 and 2 from column originX + 5", {0, 0, 639, 399, 20, 10, 1}, -3, 30, 4, 3, 0, 40, 1,
     25, 4, 3},
    {"y = -2, R = 10: rows 2..9 at originY..originY + 7", {0, 0, 639, 399, 20, 10, 1}, 40, -2, 10, 1, 2, 10, 0,
     60, 10, 1},
    {"zoom 2, y = -3: row 2 at originY + 1", {0, 0, 1200, 700, 20, 10, 2}, 40, -3, 10, 1, 2, 11, 0, 40, 10, 1},
};

TEST_F(Images, HandCheckedPositionsAndCuts) {
    for (const HandCase& c : kHandCases) {
        SCOPED_TRACE(std::string(c.what) + ", " + describe(c.view));
        applyView(both, c.view);
        both.call("ClearRect", {word(c.view.xMin), word(c.view.yMin), word(c.view.xMax), word(c.view.yMax)});
        both.call("SetOrMode", {});
        std::vector<uint8_t> bits(static_cast<size_t>(c.rows * c.bytesPerRow), 0xFF);
        both.poke(kBitmapOffset, bits);
        ScreenModel want = ScreenModel::of(both);
        for (int r = c.firstRow; r < c.endRow; ++r)
            for (int p = 0; p < 8 * (c.endByte - c.firstByte); ++p) want.set(c.screenX + p, c.screenY + r - c.firstRow);
        both.call("MoveTo", {0, 0});
        putImage(both, kBitmapOffset, c.rows, c.bytesPerRow, c.x, c.y);
        EXPECT_SCREEN_EQ(want, both);
    }
}

// Outside the limits the image is not drawn at all and nothing outside the
// frame buffer changes.
struct BadCase {
    const char* what;
    View view;
    int x, y, rows, bytesPerRow;
};
const BadCase kBadCases[] = {
    {"no bytes per row", {}, 10, 10, 4, 0},
    {"negative bytes per row", {}, 10, 10, 4, -3},
    {"no rows", {}, 10, 10, 0, 2},
    {"negative rows", {}, 10, 10, -5, 2},
    {"the window's image runs off the screen's right side", {0, 0, 639, 399, 600, 0, 1}, 0, 0, 4, 10},
    {"the window's image runs off the screen's bottom", {0, 0, 639, 399, 0, 300, 1}, 0, 0, 120, 2},
    {"8 x B x zoom past 16 bits", {0, 0, 639, 399, 0, 0, 1}, 10, 10, 2, 0x7FFF},
    {"R x zoom past 16 bits", {0, 0, 1279, 799, 0, 0, 2}, 10, 10, 0x7FFF, 1},
};

TEST_F(Images, OutsideTheLimitsNothingIsDrawnAndNothingOutsideTheFrameBufferWritten) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(std::string(c.what) + ", " + describe(c.view));
        applyView(both, c.view);
        putNoise(both, 3);
        both.call("MoveTo", {0, 0});
        const ScreenModel before = ScreenModel::of(both);
        const std::vector<uint8_t> memory = memoryOutsideFrameBuffer(both);
        putImage(both, kBitmapOffset, c.rows, c.bytesPerRow, c.x, c.y);
        EXPECT_SCREEN_EQ(before, both);
        EXPECT_TRUE(memory == memoryOutsideFrameBuffer(both)) << "wrote outside the frame buffer";
    }
}

// Bitmaps whose rows run past the end of their segment wrap to its offset
// 0, aligned and at a column that splits every byte.
TEST_F(Images, BitmapRowsWrapAtTheEndOfTheirSegment) {
    // Two rows of 3 bytes from 0xFFFE and from 0xFFFF, and one of 9 from
    // 0xFFFB: a word read from the segment's last byte would leave it.
    struct Case {
        uint16_t start;
        int rows, bytes;
    };
    for (const Case c : {Case{0xFFFE, 2, 3}, Case{0xFFFF, 2, 3}, Case{0xFFFB, 1, 9}}) {
        const int n = c.rows * c.bytes;
        const std::vector<uint8_t> wrapped = noiseBytes(static_cast<size_t>(n), 77);
        for (int i = 0; i < n; ++i) both.poke(static_cast<uint16_t>(c.start + i), {wrapped[static_cast<size_t>(i)]});
        for (const int x : {16, 13}) {
            for (const bool xorMode : {false, true}) {
                SCOPED_TRACE("from " + std::to_string(c.start) + ", x = " + std::to_string(x) +
                             (xorMode ? ", XOR" : ", OR"));
                both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
                putNoise(both, 9);
                ScreenModel want = ScreenModel::of(both);
                modelPutImage(want, xorMode, {}, x, 20, c.rows, c.bytes, wrapped);
                both.call("MoveTo", {word(x), 20});
                putImage(both, c.start, c.rows, c.bytes, 0, 0);
                EXPECT_SCREEN_EQ(want, both);
            }
        }
    }
}

// A bitmap may lie in video memory itself. Its bytes are read one at a time
// upwards, each before its own place and those after it are written: drawn
// one byte right of its own row, every byte ORs in the byte just drawn left
// of it.
TEST_F(Images, BitmapInTheFrameBufferIsReadAsItIsDrawn) {
    both.call("ClearRect", {0, 0, 639, 399});
    both.call("SetOrMode", {});
    both.call("DrawLine", {0, 0, 0, 0});
    both.call("DrawLine", {7, 0, 7, 0});  // byte 0 of row 0 is 0x81
    // The frame buffer's first byte under three names: its own segment, the
    // lowest segment that reaches it and one between.
    struct Alias {
        uint16_t seg, off;
    };
    for (const Alias a : {Alias{0xB800, 0}, Alias{0xA801, 0xFFF0}, Alias{0xB000, 0x8000}}) {
        SCOPED_TRACE("bitmap at " + std::to_string(a.seg) + ":" + std::to_string(a.off));
        both.call("ClearRect", {0, 0, 639, 0});
        both.call("DrawLine", {0, 0, 0, 0});
        both.call("DrawLine", {7, 0, 7, 0});
        both.call("MoveTo", {8, 0});
        both.call("PutImage", {a.seg, a.off, 1, 4, 0, 0, 0xFFFF, 0xFFFF, 0});
        for (int x = 0; x < 640; ++x)
            EXPECT_EQ(both.pixel(x, 0), x < 40 && (x % 8 == 0 || x % 8 == 7)) << "column " << x;
    }

    // Drawn over itself three columns right: each byte is read before it is
    // written, so the row comes out as if drawn from a copy.
    for (const int x : {2, 9, 12, 30}) both.call("DrawLine", {word(x), 2, word(x), 2});
    const uint16_t row2 = 0x4000;
    const std::vector<uint8_t> before(both.frameBuffer().begin() + row2, both.frameBuffer().begin() + row2 + 4);
    ScreenModel want = ScreenModel::of(both);
    modelPutImage(want, false, {}, 3, 2, 1, 4, before);
    both.call("MoveTo", {3, 2});
    both.call("PutImage", {0xB800, row2, 1, 4, 0, 0, 0xFFFF, 0xFFFF, 0});
    EXPECT_SCREEN_EQ(want, both);
}

}  // namespace
}  // namespace t3100test
