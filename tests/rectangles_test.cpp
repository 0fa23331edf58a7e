// ClearRect, FillRect and InvertRect on both builds: clipping to the window,
// mapping with origin and zoom, and the pixels each combining rule leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/rect_model.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {
namespace {

using Op = RectOp;
constexpr Op kOps[] = {Op::Clear, Op::Fill, Op::Invert};
const char* opName(Op op) { return op == Op::Clear ? "ClearRect" : op == Op::Fill ? "FillRect" : "InvertRect"; }

// The mode stays in force for later calls, so a test that depends on it sets it before drawing.
void setXorMode(Both& both, bool xorMode) { both.call(xorMode ? "SetXorMode" : "SetOrMode", {}); }

// The qualified call at the end reaches the enclosing namespace's text for a View, not this
// function.
std::string describe(const char* what, Op op, bool xorMode, const View& v, const Rect& r) {
    return std::string(what) + ": " + opName(op) + "(" + std::to_string(r.x1) + ", " + std::to_string(r.y1) + ", " +
           std::to_string(r.x2) + ", " + std::to_string(r.y2) + ") in " + (xorMode ? "XOR" : "OR") + " mode, " +
           t3100test::describe(v);
}

// Coordinates are signed but travel as 16-bit words, so -50 is passed as 0xFFCE.
void call(Both& both, Op op, const Rect& r) {
    both.call(opName(op), {static_cast<uint16_t>(r.x1), static_cast<uint16_t>(r.y1), static_cast<uint16_t>(r.x2),
                           static_cast<uint16_t>(r.y2)});
}

struct Case {
    const char* what;
    View view;
    Rect rect;
};

const View kScreen{};
// World point (100, 50) appears at screen (10, 20), and the far corner (300, 200) at (210, 170).
const View kInner{100, 50, 300, 200, 10, 20, 1};           // window cut out of the world
// 1920 by 1200 world units divided by 3 give exactly 640 by 400 pixels.
const View kZoom3{0, 0, 1919, 1199, 0, 0, 3};              // whole screen at zoom 3
// The window is 2000 by 1000 world units, so at zoom 5 its image is 400 by 200 pixels with its top
// left at (120, 50).
const View kZoom5Offset{-500, -250, 1499, 749, 120, 50, 5};

const Case kCases[] = {
    {"first byte of the screen", kScreen, {0, 0, 7, 0}},
    {"single pixel", kScreen, {3, 5, 3, 5}},
    {"one column of five rows", kScreen, {3, 5, 3, 9}},
    {"one column, last pixel of a byte", kScreen, {639, 390, 639, 399}},
    {"both ends in one byte", kScreen, {9, 3, 14, 6}},
    {"partial bytes at both ends", kScreen, {3, 0, 20, 3}},
    {"ends on byte boundaries", kScreen, {8, 10, 23, 13}},
    {"two pixels across a byte boundary", kScreen, {7, 100, 8, 104}},
    {"whole screen", kScreen, {0, 0, 639, 399}},
    {"bottom-right corner", kScreen, {630, 396, 639, 399}},
    {"x corners swapped", kScreen, {10, 10, 5, 20}},
    {"y corners swapped", kScreen, {5, 20, 10, 10}},
    {"clamped at the window's corner", kScreen, {-50, -50, 20, 20}},
    {"leftmost world column", kScreen, {-32768, 10, 5, 12}},
    {"right of the window", kScreen, {640, 0, 700, 10}},
    {"below the window", kScreen, {0, 400, 10, 410}},
    {"inner window, overlapping its left top", kInner, {90, 40, 120, 60}},
    {"inner window, overlapping its right bottom", kInner, {280, 190, 320, 250}},
    {"inner window, covering it", kInner, {-1000, -1000, 1000, 1000}},
    {"inner window, left of it", kInner, {0, 60, 99, 70}},
    {"inner window, far left corner does not wrap", kInner, {-32768, 60, 150, 70}},
    {"inner window, wholly left of it at the leftmost world column", kInner, {-32768, 60, -32768, 70}},
    {"inner window, wholly above it at the topmost world row", kInner, {150, -32768, 160, -32768}},
    {"inner window, on its last column", kInner, {300, 60, 310, 70}},
    {"inner window, ending on its first column", kInner, {90, 60, 100, 70}},
    {"inner window, ending on its first row", kInner, {150, 40, 160, 50}},
    {"zoom 3", kZoom3, {10, 10, 100, 50}},
    {"zoom 3, one screen column", kZoom3, {30, 0, 32, 20}},
    {"zoom 3, whole window", kZoom3, {0, 0, 1919, 1199}},
    {"zoom 5 with offset window and origin", kZoom5Offset, {-600, -300, 17, 44}},
};

TEST(Rectangles, EveryOperationInBothModesMatchesTheModel) {
    Both both;
    // The second argument is the largest zoom the screen is opened for; it has to cover the zooms
    // 3 and 5 used in the cases.
    openScreen(both, 8);
    uint32_t seed = 1;
    for (const Case& c : kCases)
        for (Op op : kOps)
            for (bool xorMode : {false, true}) {
                applyView(both, c.view);
                setXorMode(both, xorMode);
                putNoise(both, seed++);
                // The model starts from the noise on the screen, so it is copied after the noise
                // is drawn and before the call changes it. Noise gives set and clear pixels, on
                // which clearing, filling and inverting leave different results.
                ScreenModel want = ScreenModel::of(both);
                modelRect(want, op, xorMode, c.view, c.rect);
                call(both, op, c.rect);
                EXPECT_SCREEN_EQ(want, both) << describe(c.what, op, xorMode, c.view, c.rect);
            }
}

// Runs of every length of whole bytes up to past the short fills (1 to 20
// bytes), at both byte alignments of their ends, for every rule.
TEST(Rectangles, RunsOfEveryShortLength) {
    Both both;
    openScreen(both);
    uint32_t seed = 100;
    for (int wholeBytes = 1; wholeBytes <= 20; ++wholeBytes)
        for (const int16_t x1 : {8, 13}) {
            // From x1 = 8 the run ends on a byte boundary: one whole byte is 8 to 15. From 13 it
            // gains three pixels before and four after the whole bytes: for one byte, 13 to 27
            // covers 16 to 23 in full.
            const auto x2 = static_cast<int16_t>(x1 + 8 * wholeBytes + (x1 == 8 ? -1 : 6));
            const Rect r{x1, 7, x2, 7};
            for (Op op : kOps) {
                putNoise(both, seed++);
                ScreenModel want = ScreenModel::of(both);
                // No mode is set in this test; the model assumes OR, so it relies on the mode and
                // view that openScreen leaves.
                modelRect(want, op, false, kScreen, r);
                call(both, op, r);
                EXPECT_SCREEN_EQ(want, both) << describe("short run", op, false, kScreen, r);
            }
        }
}

// Rows stored as aligned words: first and last bytes at both parities, with
// whole and partial masks, rows one to two words wide (a row inside one word,
// a full first word stored with the whole words) up to a few words, and row
// counts that give each bank an odd and an even number of rows, from every
// bank, at the screen's left, right and bottom edges.
TEST(Rectangles, RowsByWordsAtEveryParityMaskAndBankCount) {
    // x1: first byte odd or even, its mask whole or partial.
    const int16_t firsts[] = {0, 8, 9, 15, 16, 17, 23, 624, 631};
    // Bytes a row covers beyond the first, and x2's place in its byte.
    const int lasts[][2] = {{1, 0}, {1, 7}, {2, 3}, {2, 7}, {3, 0}, {3, 7}, {4, 5}, {7, 7}};
    // Top row and rows.
    const int rows[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {5, 8}, {6, 9}, {395, 5}};
    Both both;
    openScreen(both);
    uint32_t seed = 400;
    for (const int16_t x1 : firsts)
        for (const auto& [bytes, bit] : lasts) {
            const int x2 = (x1 / 8 + bytes) * 8 + bit;
            if (x2 > 639) continue;
            for (const auto& [y1, n] : rows) {
                const Rect r{x1, static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                             static_cast<int16_t>(y1 + n - 1)};
                for (Op op : kOps)
                    for (bool xorMode : {false, true}) {
                        if (xorMode && op != Op::Fill) continue;
                        setXorMode(both, xorMode);
                        putNoise(both, seed++);
                        ScreenModel want = ScreenModel::of(both);
                        modelRect(want, op, xorMode, kScreen, r);
                        call(both, op, r);
                        EXPECT_SCREEN_EQ(want, both) << describe("rows by words", op, xorMode, kScreen, r);
                    }
            }
        }
    // The last column of the screen: a tail word whose second byte is whole.
    for (const int16_t x1 : {int16_t{616}, int16_t{621}, int16_t{627}, int16_t{632}, int16_t{633}}) {
        const Rect r{x1, 396, 639, 399};
        for (Op op : kOps) {
            setXorMode(both, false);
            putNoise(both, seed++);
            ScreenModel want = ScreenModel::of(both);
            modelRect(want, op, false, kScreen, r);
            call(both, op, r);
            EXPECT_SCREEN_EQ(want, both) << describe("to the right edge", op, false, kScreen, r);
        }
    }
}

TEST(Rectangles, FillRectSetsTheFirstByteAndDrawsNothingWithSwappedCorners) {
    Both both;
    openScreen(both);
    both.call("FillRect", {0, 0, 7, 0});
    EXPECT_EQ(both.frameBuffer()[0], 0xFF);
    EXPECT_EQ(both.frameBuffer()[1], 0x00);
    // Row 1 starts at 0x2000 in the frame buffer, not right after row 0, so a fill that spilled
    // into the next row would show here.
    EXPECT_EQ(both.frameBuffer()[0x2000], 0x00) << "row 1 untouched";
    const ScreenModel before = ScreenModel::of(both);
    both.call("FillRect", {10, 10, 5, 20});
    EXPECT_SCREEN_EQ(before, both);
}

TEST(Rectangles, XorFillEqualsInvertAndInvertTwiceRestores) {
    const Rect rects[] = {{3, 5, 3, 9}, {9, 3, 14, 6}, {3, 0, 20, 3}, {0, 0, 639, 399}, {-50, -50, 20, 20}};
    Both both;
    openScreen(both);
    uint32_t seed = 100;
    for (const Rect& r : rects) {
        putNoise(both, seed++);
        const ScreenModel before = ScreenModel::of(both);
        setXorMode(both, true);
        call(both, Op::Fill, r);
        // The XOR fill's result becomes the reference for the inversions, which must match it in
        // both modes. Each pair of calls returns to the starting picture, so the next round
        // compares against the same two states.
        const ScreenModel filled = ScreenModel::of(both);
        call(both, Op::Fill, r);  // undoes the fill
        EXPECT_SCREEN_EQ(before, both) << describe("XOR fill twice", Op::Fill, true, kScreen, r);
        for (bool xorMode : {false, true}) {
            setXorMode(both, xorMode);
            call(both, Op::Invert, r);
            EXPECT_SCREEN_EQ(filled, both) << describe("invert = XOR fill", Op::Invert, xorMode, kScreen, r);
            call(both, Op::Invert, r);
            EXPECT_SCREEN_EQ(before, both) << describe("invert twice", Op::Invert, xorMode, kScreen, r);
        }
    }
}

// A window whose image leaves the screen lies outside the callers' limits:
// the rectangle is cut at the screen's edges and nothing outside the frame
// buffer changes.
TEST(Rectangles, WindowImageLeavingTheScreenIsCutAtTheScreenEdges) {
    // With the origin at x 600, world columns 0 to 39 land on 600 to 639 and the rest are cut.
    // With origin (-20, -30), drawing begins at world point (20, 30). In the last case column 0
    // maps to 640, one past the last pixel.
    const Case cases[] = {
        {"origin pushes the right part off", {0, 0, 639, 399, 600, 0, 1}, {0, 0, 100, 10}},
        {"origin pushes the bottom part off", {0, 0, 639, 399, 0, 390, 1}, {0, 0, 10, 100}},
        {"negative origin", {0, 0, 639, 399, -20, -30, 1}, {0, 0, 50, 50}},
        {"wholly off the screen", {0, 0, 639, 399, 700, 0, 1}, {0, 0, 50, 50}},
        {"one column off the right edge", {0, 0, 639, 399, 640, 0, 1}, {0, 0, 0, 30}},
    };
    Both both;
    openScreen(both);
    uint32_t seed = 200;
    for (const Case& c : cases)
        for (Op op : kOps) {
            applyView(both, c.view);
            putNoise(both, seed++);
            ScreenModel want = ScreenModel::of(both);
            modelRect(want, op, false, c.view, c.rect);
            // Copied after the view is set and just before the drawing call, so changes made by
            // the setup are not counted against the rectangle.
            const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
            call(both, op, c.rect);
            EXPECT_SCREEN_EQ(want, both) << describe(c.what, op, false, c.view, c.rect);
            EXPECT_TRUE(outside == memoryOutsideFrameBuffer(both)) << describe(c.what, op, false, c.view, c.rect);
        }
}

// A zoom other than 1 with no ZoomTable held (opened with maximum zoom 1)
// lies outside the callers' limits: nothing is drawn, nothing outside the
// frame buffer changes.
TEST(Rectangles, NothingIsDrawnAtAZoomWithoutAZoomTable) {
    Both both;
    openScreen(both, 1);
    both.call("SetZoom", {2});
    putNoise(both, 300);
    // One copy serves all three operations, because none of them may change the picture.
    const ScreenModel before = ScreenModel::of(both);
    const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
    for (Op op : kOps) {
        call(both, op, {10, 10, 200, 100});
        EXPECT_SCREEN_EQ(before, both) << opName(op);
    }
    EXPECT_TRUE(outside == memoryOutsideFrameBuffer(both));
}

}  // namespace
}  // namespace t3100test
