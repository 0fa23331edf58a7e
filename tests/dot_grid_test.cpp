// Dot grids: columns and rows from the window's extent, the truncated screen
// step, the offsets' anchor, and the calls outside the limits that draw nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

PixelSet lattice(int x0, int columns, int y0, int rows, int step) {
    PixelSet s;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) s.insert({x0 + i * step, y0 + j * step});
    return s;
}

struct Case {
    const char* what;
    View view;
    int spacing, xOffset, yOffset;  // DrawGrid when both offsets are 0
    PixelSet expected;
};

const View kWindow100x50{0, 0, 100, 50, 0, 0, 1};
const View kWindow100x50Zoom3{0, 0, 100, 50, 0, 0, 3};

const Case kCases[] = {
    {"11 x 6 dots at zoom 1", kWindow100x50, 10, 0, 0, lattice(0, 11, 0, 6, 10)},
    {"step 3 at zoom 3", kWindow100x50Zoom3, 10, 0, 0, lattice(0, 11, 0, 6, 3)},
    {"x offset 4: ten columns", kWindow100x50, 10, 4, 0, lattice(4, 10, 0, 6, 10)},
    {"offsets at zoom 3 divide unsigned", kWindow100x50Zoom3, 10, 5, 8, lattice(1, 10, 2, 5, 3)},
    {"spacing beyond the window: the anchor alone", kWindow100x50, 200, 0, 0, {{0, 0}}},
    {"one row of two", kWindow100x50, 60, 30, 5, {{30, 5}, {90, 5}}},
    {"offset on the far edge", kWindow100x50, 10, 100, 50, {{100, 50}}},
    {"window, origin and zoom 2", {200, 100, 400, 200, 50, 60, 2}, 7, 3, 5, lattice(51, 29, 62, 14, 3)},
    {"x offset past the window", kWindow100x50, 10, 101, 0, {}},
    {"y offset past the window", kWindow100x50, 10, 0, 51, {}},
    {"spacing 0", kWindow100x50, 0, 0, 0, {}},
    {"negative x offset", kWindow100x50, 10, -5, 0, {}},
    {"negative y offset", kWindow100x50, 10, 0, -1, {}},
    {"inverted window", {100, 50, 0, 0, 0, 0, 1}, 10, 0, 0, {}},
};

class DotGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(both, 51);
        ASSERT_FALSE(HasFatalFailure());
    }
    void grid(int spacing, int xOffset, int yOffset) {
        if (xOffset == 0 && yOffset == 0)
            both.call("DrawGrid", {word(spacing)});
        else
            both.call("DrawGridOffset", {word(spacing), word(xOffset), word(yOffset)});
    }
    Both both;
};

TEST_F(DotGridTest, ColumnsRowsAndStep) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        applyView(both, c.view);
        clearScreen(both);
        both.call("MoveTo", {3, 4});
        grid(c.spacing, c.xOffset, c.yOffset);
        EXPECT_EQ(screenDifference(both, c.expected), "");
        if (c.view.xMin <= c.view.xMax) {
            EXPECT_EQ(positionDifference(both, c.view, 3, 4), "") << "the grid leaves the position alone";
        }
    }
}

// A byte column goes down the grid's rows four a pass, entered at the row
// that leaves whole passes after it: every row count from 1 to 9 (each
// remainder, a pass and passes), dots sharing a byte and not, in either mode.
TEST_F(DotGridTest, EveryRowCountInEitherMode) {
    for (const bool useXor : {false, true}) {
        both.call(useXor ? "SetXorMode" : "SetOrMode", {});
        for (int rows = 1; rows <= 9; ++rows) {
            for (const int spacing : {3, 10}) {
                SCOPED_TRACE(std::to_string(rows) + " rows, spacing " + std::to_string(spacing) +
                             (useXor ? " in XOR mode" : " in OR mode"));
                const View v{0, 0, 4 * spacing, (rows - 1) * spacing, 13, 7, 1};
                applyView(both, v);
                clearScreen(both);
                both.call("DrawGrid", {word(spacing)});
                EXPECT_EQ(screenDifference(both, lattice(13, 5, 7, rows, spacing)), "");
            }
        }
    }
}

// The grid advances by the truncated step, not by mapping world multiples of
// the spacing: at zoom 3 world x 30 maps to screen x 10, the fourth dot lies at 9.
TEST_F(DotGridTest, GridDriftsFromWorldMultiples) {
    applyView(both, kWindow100x50Zoom3);
    both.call("DrawGrid", {10});
    EXPECT_TRUE(both.pixel(9, 0));
    EXPECT_FALSE(both.pixel(10, 0));
    EXPECT_EQ(kWindow100x50Zoom3.toScreen(30, 0).x, 10);
}

TEST_F(DotGridTest, XorTwiceRemovesTheGrid) {
    applyView(both, {200, 100, 400, 200, 50, 60, 2});
    both.call("DrawLine", {200, 100, 400, 200});  // something the grid crosses
    const PixelSet line = screenPixels(both);
    both.call("SetXorMode", {});
    both.call("DrawGridOffset", {7, 3, 5});
    PixelSet expected = line;
    combine(expected, lattice(51, 29, 62, 14, 3), true);
    EXPECT_EQ(screenDifference(both, expected), "");
    both.call("DrawGridOffset", {7, 3, 5});
    EXPECT_EQ(screenDifference(both, line), "");
}

// A spacing below the zoom gives step 0: every dot lands on the anchor, so
// OR sets it and XOR leaves it set only for an odd number of dots. The large
// window at zoom 51 (32,640 x 20,400 dots) shows that this costs no time.
TEST_F(DotGridTest, StepZeroPutsEveryDotOnTheAnchor) {
    struct Case {
        const char* what;
        View view;
        int spacing;
        bool xorMode;
        PixelSet expected;
    };
    const Case cases[] = {
        {"34 x 17 dots, OR", {0, 0, 100, 50, 5, 6, 4}, 3, false, {{5, 6}}},
        {"34 x 17 dots, XOR: even", {0, 0, 100, 50, 5, 6, 4}, 3, true, {}},
        {"33 x 17 dots, XOR: odd", {0, 0, 96, 48, 5, 6, 4}, 3, true, {{5, 6}}},
        {"32,640 x 20,400 dots, OR", {0, 0, 32639, 20399, 0, 0, 51}, 1, false, {{0, 0}}},
        {"32,640 x 20,400 dots, XOR", {0, 0, 32639, 20399, 0, 0, 51}, 1, true, {}},
        {"32,640 x 20,399 dots, XOR: even", {0, 0, 32639, 20398, 0, 0, 51}, 1, true, {}},
        {"32,639 x 20,399 dots, XOR: odd", {0, 0, 32638, 20398, 0, 0, 51}, 1, true, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        applyView(both, c.view);
        both.call(c.xorMode ? "SetXorMode" : "SetOrMode", {});
        clearScreen(both);
        both.call("DrawGrid", {word(c.spacing)});
        EXPECT_EQ(screenDifference(both, c.expected), "");
    }
}

// With the window's image beyond the screen (origin too far right or
// negative) the whole grid is dropped, and nothing outside the frame buffer
// is written.
TEST_F(DotGridTest, GridOffTheScreenDrawsNothing) {
    const std::vector<uint8_t> before = memoryOutsideFrameBuffer(both);
    for (const View v : {View{0, 0, 100, 50, 600, 0, 1}, View{0, 0, 100, 50, 0, 390, 1},
                              View{0, 0, 100, 50, -1, 0, 1}, View{0, 0, 100, 50, 0, -5, 1}}) {
        SCOPED_TRACE("origin (" + std::to_string(v.originX) + ", " + std::to_string(v.originY) + ")");
        applyView(both, v);
        both.call("DrawGrid", {10});
        EXPECT_EQ(screenDifference(both, {}), "");
    }
    applyView(both, {0, 0, 100, 50, 539, 349, 1});
    both.call("DrawGrid", {10});
    EXPECT_EQ(screenDifference(both, lattice(539, 11, 349, 6, 10)), "") << "just inside the screen";
    EXPECT_TRUE(memoryOutsideFrameBuffer(both) == before);
}

}  // namespace
}  // namespace t3100test
