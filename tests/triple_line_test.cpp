// Triple lines: the line and its two companions per direction class at zoom
// 1 and 2, a plain line at larger zooms, each line clipped on its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

// Windows whose images fill the screen at origin (0, 0).
View viewAtZoom(int zoom) {
    if (zoom == 1) return {-50, -50, 589, 349, 0, 0, 1};
    if (zoom == 2) return {-100, -100, 1179, 699, 0, 0, 2};
    return {0, 0, 640 * zoom - 1, 400 * zoom - 1, 0, 0, zoom};
}

struct Case {
    const char* what;
    int zoom;
    bool absolute;  // DrawTripleLine(x0, y0, x0 + dx, y0 + dy) instead of MoveTo + DrawTripleLineRel
    int x0, y0, dx, dy;
    std::vector<Segment> lines;  // world lines in drawing order, worked out from the offsets table
};

const Case kCases[] = {
    {"zoom 3: the line alone", 3, true, 10, 10, 40, 0, {{10, 10, 50, 10}}},
    {"zoom 5 diagonal: the line alone", 5, false, 100, 100, -30, 30, {{100, 100, 70, 130}}},
    {"zoom 1 vertical", 1, false, 100, 100, 0, 20, {{99, 100, 99, 120}, {101, 120, 101, 100}, {100, 100, 100, 120}}},
    {"zoom 1 vertical upwards", 1, true, 10, 40, 0, -25, {{9, 40, 9, 15}, {11, 15, 11, 40}, {10, 40, 10, 15}}},
    {"zoom 1 horizontal leftwards", 1, false, 50, 50, -20, 0, {{50, 49, 30, 49}, {30, 51, 50, 51}, {50, 50, 30, 50}}},
    {"zoom 1 single point", 1, false, 7, 8, 0, 0, {{6, 8, 6, 8}, {8, 8, 8, 8}, {7, 8, 7, 8}}},
    {"zoom 1 class 0 (steep)", 1, false, 0, 0, 3, 30, {{0, -1, 3, 29}, {0, 1, 3, 31}, {0, 0, 3, 30}}},
    {"zoom 1 class 0, upwards left", 1, true, 60, 90, -5, -40, {{60, 89, 55, 49}, {60, 91, 55, 51}, {60, 90, 55, 50}}},
    {"zoom 1 class 1 (shallow)", 1, false, 200, 100, 30, -3,
     {{199, 100, 229, 97}, {201, 100, 231, 97}, {200, 100, 230, 97}}},
    {"zoom 1 class 2", 1, false, 300, 100, 10, -10, {{299, 100, 310, 89}, {300, 101, 311, 90}, {300, 100, 310, 90}}},
    {"zoom 1 class 2, other way", 1, true, 300, 100, -10, 10,
     {{299, 100, 290, 109}, {300, 101, 291, 110}, {300, 100, 290, 110}}},
    {"zoom 1 class 3", 1, false, 0, 0, 10, 10, {{0, -1, 11, 10}, {-1, 0, 10, 11}, {0, 0, 10, 10}}},
    {"zoom 1 class 3, both negative", 1, false, 300, 200, -10, -10,
     {{300, 199, 291, 190}, {299, 200, 290, 191}, {300, 200, 290, 190}}},
    {"zoom 2 horizontal", 2, true, 100, 100, 60, 0, {{100, 98, 160, 98}, {160, 102, 100, 102}, {100, 100, 160, 100}}},
    {"zoom 2 vertical upwards", 2, false, 200, 200, 0, -30,
     {{198, 200, 198, 170}, {202, 170, 202, 200}, {200, 200, 200, 170}}},
    {"zoom 2 class 0", 2, false, 200, 200, 6, -40, {{200, 198, 206, 158}, {200, 202, 206, 162}, {200, 200, 206, 160}}},
    {"zoom 2 class 1", 2, false, 400, 300, -50, 7, {{398, 300, 348, 307}, {402, 300, 352, 307}, {400, 300, 350, 307}}},
    {"zoom 2 class 2", 2, false, 500, 500, 24, -24, {{498, 500, 524, 474}, {500, 502, 526, 476}, {500, 500, 524, 476}}},
    {"zoom 2 class 3", 2, true, 100, 100, 20, 20, {{100, 98, 122, 120}, {98, 100, 120, 122}, {100, 100, 120, 120}}},
    // Each line is clipped on its own: the left companion lies outside.
    {"zoom 1 vertical on the left edge", 1, false, -50, 0, 0, 10, {{-51, 0, -51, 10}, {-49, 10, -49, 0}, {-50, 0, -50, 10}}},
    {"zoom 1 vertical on the right edge", 1, true, 589, 0, 0, 10, {{588, 0, 588, 10}, {590, 10, 590, 0}, {589, 0, 589, 10}}},
    {"zoom 1 vertical, its end beyond the window", 1, false, 300, 340, 0, 20,
     {{299, 340, 299, 360}, {301, 360, 301, 340}, {300, 340, 300, 360}}},
    // Screen columns 207 | 208, 209 and 206, 207 | 208: the three columns in
    // two bytes; and the screen's whole height, rows 0 to 399.
    {"zoom 1 vertical across a byte, one column left", 1, false, 158, 10, 0, 5,
     {{157, 10, 157, 15}, {159, 15, 159, 10}, {158, 10, 158, 15}}},
    {"zoom 1 vertical across a byte, two columns left", 1, true, 157, 20, 0, -7,
     {{156, 20, 156, 13}, {158, 13, 158, 20}, {157, 20, 157, 13}}},
    {"zoom 1 vertical, the screen's height", 1, false, 300, 349, 0, -399,
     {{299, 349, 299, -50}, {301, -50, 301, 349}, {300, 349, 300, -50}}},
};

// A window inside the screen, its image at (100, 100) to (199, 199): a
// vertical line's columns meet the window's edges before the screen's.
constexpr View kInnerView = {0, 0, 99, 99, 100, 100, 1};

const Case kInnerCases[] = {
    {"inside, across a byte", 1, false, 7, 10, 0, 20, {{6, 10, 6, 30}, {8, 30, 8, 10}, {7, 10, 7, 30}}},
    {"on the left edge", 1, false, 0, 10, 0, 20, {{-1, 10, -1, 30}, {1, 30, 1, 10}, {0, 10, 0, 30}}},
    {"on the right edge", 1, true, 99, 10, 0, 20, {{98, 10, 98, 30}, {100, 30, 100, 10}, {99, 10, 99, 30}}},
    {"the start above the top", 1, false, 50, -5, 0, 20, {{49, -5, 49, 15}, {51, 15, 51, -5}, {50, -5, 50, 15}}},
    {"the end below the bottom", 1, true, 50, 90, 0, 20, {{49, 90, 49, 110}, {51, 110, 51, 90}, {50, 90, 50, 110}}},
    {"top to bottom, upwards", 1, false, 60, 99, 0, -99, {{59, 99, 59, 0}, {61, 0, 61, 99}, {60, 99, 60, 0}}},
};

class TripleLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(both, 8);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Draws case c on a clear screen in view v and compares the screen and
    // the position with the three world lines combined by the mode.
    void drawAndCheck(const Case& c, const View& v, bool xorMode) {
        applyView(both, v);
        clearScreen(both);
        const int x2 = c.x0 + c.dx, y2 = c.y0 + c.dy;
        if (c.absolute) {
            both.call("DrawTripleLine", {word(c.x0), word(c.y0), word(x2), word(y2)});
        } else {
            both.call("MoveTo", {word(c.x0), word(c.y0)});
            both.call("DrawTripleLineRel", {word(c.dx), word(c.dy)});
        }
        PixelSet expected;
        for (const Segment& s : c.lines) combine(expected, worldLinePixels(v, s), xorMode);
        EXPECT_EQ(screenDifference(both, expected), "");
        EXPECT_EQ(positionDifference(both, v, x2, y2), "") << "the position ends at the line's end";
    }
    Both both;
};

TEST_F(TripleLineTest, CompanionsPerClassAndZoom) {
    for (const bool xorMode : {false, true}) {
        both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (xorMode ? " in XOR mode" : " in OR mode"));
            drawAndCheck(c, viewAtZoom(c.zoom), xorMode);
        }
    }
}

TEST_F(TripleLineTest, VerticalLinesAtTheEdgesOfAWindowInsideTheScreen) {
    for (const bool xorMode : {false, true}) {
        both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
        for (const Case& c : kInnerCases) {
            SCOPED_TRACE(std::string(c.what) + (xorMode ? " in XOR mode" : " in OR mode"));
            drawAndCheck(c, kInnerView, xorMode);
        }
    }
}

// One world unit of offset per zoom step keeps the companions one screen
// pixel from the line: a vertical line at zoom 1 and 2 is three columns wide.
TEST_F(TripleLineTest, ThreePixelsWideAtZoomOneAndTwo) {
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const View v = viewAtZoom(zoom);
        applyView(both, v);
        clearScreen(both);
        both.call("DrawTripleLine", {word(v.xMin + 20 * zoom), word(v.yMin), word(v.xMin + 20 * zoom),
                                     word(v.yMin + 10 * zoom)});
        PixelSet expected;
        for (int x = 19; x <= 21; ++x)
            for (int y = 0; y <= 10; ++y) expected.insert({x, y});
        EXPECT_EQ(screenDifference(both, expected), "");
    }
}

}  // namespace
}  // namespace t3100test
