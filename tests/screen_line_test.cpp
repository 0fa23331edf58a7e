// Screen-space solid and dotted lines, reached through DrawLine and
// DrawDottedLine with the window covering the screen at zoom 1 and origin
// (0, 0), so that world coordinates are the screen coordinates handed on.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

struct Line {
    int x1, y1, x2, y2;
};

std::string nameOf(const char* op, const Line& l) {
    return std::string(op) + "(" + std::to_string(l.x1) + ", " + std::to_string(l.y1) + ", " +
           std::to_string(l.x2) + ", " + std::to_string(l.y2) + ")";
}

class ScreenLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(both);
        ASSERT_FALSE(HasFatalFailure());
    }
    void draw(const char* op, const Line& l) {
        both.call(op, {word(l.x1), word(l.y1), word(l.x2), word(l.y2)});
    }
    void xorMode() { both.call("SetXorMode", {}); }
    void orMode() { both.call("SetOrMode", {}); }
    // Each line on a clear screen in OR and then XOR mode sets exactly its
    // solid pixels; with thenReversed the same line drawn again from its other
    // end leaves them (OR) or clears them (XOR).
    void expectSolidInBothModes(const std::vector<Line>& lines, bool thenReversed) {
        for (const bool useXor : {false, true}) {
            if (useXor)
                xorMode();
            else
                orMode();
            for (const Line& l : lines) {
                SCOPED_TRACE(nameOf("DrawLine", l) + (useXor ? " in XOR mode" : " in OR mode"));
                clearScreen(both);
                draw("DrawLine", l);
                EXPECT_EQ(screenDifference(both, solidPixels(l.x1, l.y1, l.x2, l.y2)), "");
                if (!thenReversed) continue;
                draw("DrawLine", {l.x2, l.y2, l.x1, l.y1});
                EXPECT_EQ(screenDifference(both, useXor ? PixelSet{} : solidPixels(l.x1, l.y1, l.x2, l.y2)), "")
                    << "after the reverse line";
            }
        }
    }

    Both both;
};

// Lines of every kind the solid routine tells apart, at byte and bank
// boundaries and at the screen's edges.
const std::vector<Line> kSolidLines = {
    // horizontal: inside one byte, across bytes, whole row, last row
    {5, 10, 5, 10}, {3, 0, 20, 0}, {0, 1, 7, 1}, {8, 2, 15, 2}, {1, 3, 6, 3}, {7, 4, 8, 4},
    {0, 5, 639, 5}, {632, 399, 639, 399}, {9, 398, 630, 398}, {600, 7, 17, 7},
    // vertical: across banks, whole column, both screen edges, given bottom first
    {0, 0, 0, 10}, {639, 390, 639, 399}, {13, 0, 13, 399}, {100, 3, 100, 4}, {77, 398, 77, 399},
    {250, 60, 250, 20},
    // diagonal: both x directions, byte crossings, screen corners
    {10, 10, 6, 14}, {0, 0, 399, 399}, {639, 0, 240, 399}, {5, 20, 14, 29}, {14, 40, 5, 49},
    {100, 100, 90, 90}, {90, 110, 100, 100}, {1, 1, 2, 2}, {2, 1, 1, 2},
    // x-major: a hand-checked one, ties (d = 0), both y directions, whole width
    {0, 0, 4, 2}, {4, 2, 0, 0}, {0, 0, 639, 399}, {0, 399, 639, 0}, {20, 30, 26, 33}, {26, 30, 20, 33},
    {300, 200, 340, 201}, {300, 201, 340, 200}, {7, 9, 9, 10}, {50, 50, 53, 51},
    // y-major: ties, both x directions, whole height
    {0, 0, 2, 4}, {2, 4, 0, 0}, {639, 0, 0, 399}, {30, 20, 33, 26}, {33, 20, 30, 26}, {200, 300, 201, 340},
    {201, 300, 200, 340}, {9, 7, 10, 9}, {8, 100, 1, 120},
};

const std::vector<Line> kDottedLines = {
    {0, 0, 9, 0},     {9, 0, 0, 0},     {7, 7, 7, 7},     {3, 1, 20, 1},    {0, 2, 639, 2},
    {40, 10, 40, 30}, {41, 30, 41, 10}, {10, 50, 20, 60}, {20, 50, 10, 60}, {20, 60, 10, 50},
    {0, 100, 40, 113}, {40, 113, 0, 100}, {0, 120, 13, 160}, {13, 160, 0, 120}, {639, 0, 0, 399},
    {0, 399, 639, 398}, {100, 200, 101, 201}, {100, 210, 102, 210},
};

std::vector<Line> randomLines(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, 639), y(0, 399), len(-40, 40);
    std::vector<Line> out;
    for (int i = 0; i < n; ++i) {
        const int x1 = x(rng), y1 = y(rng);
        if (i % 2 == 0) {  // long lines anywhere
            out.push_back({x1, y1, x(rng), y(rng)});
        } else {  // short ones, where every rounding shows
            out.push_back({x1, y1, std::clamp(x1 + len(rng), 0, 639), std::clamp(y1 + len(rng), 0, 399)});
        }
    }
    return out;
}

TEST_F(ScreenLineTest, HandCheckedPixelLists) {
    struct Case {
        const char* op;
        Line line;
        PixelSet pixels;
    };
    const Case cases[] = {
        {"DrawLine", {5, 10, 5, 10}, {{5, 10}}},
        {"DrawLine", {0, 0, 4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"DrawLine", {4, 2, 0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"DrawLine", {10, 10, 6, 14}, {{10, 10}, {9, 11}, {8, 12}, {7, 13}, {6, 14}}},
        {"DrawLine", {3, 0, 20, 0}, [] {
             PixelSet s;
             for (int x = 3; x <= 20; ++x) s.insert({x, 0});
             return s;
         }()},
        {"DrawDottedLine", {0, 0, 9, 0}, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
        {"DrawDottedLine", {9, 0, 0, 0}, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
        {"DrawDottedLine", {7, 7, 7, 7}, {{7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.op, c.line));
        clearScreen(both);
        draw(c.op, c.line);
        EXPECT_EQ(screenDifference(both, c.pixels), "");
    }
    // The row span 3 .. 20 is one masked byte, one whole byte, one masked byte.
    clearScreen(both);
    draw("DrawLine", {3, 0, 20, 0});
    const auto fb = both.frameBuffer();
    EXPECT_EQ(fb[0], 0x1F);
    EXPECT_EQ(fb[1], 0xFF);
    EXPECT_EQ(fb[2], 0xF8);
    EXPECT_EQ(fb[3], 0x00);
}

// Each line drawn once in XOR mode on an empty screen sets exactly the
// reference pixels; its reverse, drawn in XOR mode on top, must then clear
// every one of them again: the reverse sets the same pixels, each written once.
void expectXorLineAndReverse(Both& both, const char* op, const Line& l, bool dotted) {
    SCOPED_TRACE(nameOf(op, l));
    clearScreen(both);
    both.call(op, {word(l.x1), word(l.y1), word(l.x2), word(l.y2)});
    const PixelSet expected = dotted ? dottedPixels(l.x1, l.y1, l.x2, l.y2) : solidPixels(l.x1, l.y1, l.x2, l.y2);
    EXPECT_EQ(screenDifference(both, expected), "");
    both.call(op, {word(l.x2), word(l.y2), word(l.x1), word(l.y1)});
    EXPECT_EQ(screenDifference(both, {}), "") << "after the reverse line";
}

TEST_F(ScreenLineTest, SolidLinesMatchReferenceAndReverse) {
    xorMode();
    for (const Line& l : kSolidLines) expectXorLineAndReverse(both, "DrawLine", l, false);
}

TEST_F(ScreenLineTest, RandomSolidLinesMatchReferenceAndReverse) {
    xorMode();
    for (const Line& l : randomLines(3100, 120)) expectXorLineAndReverse(both, "DrawLine", l, false);
}

TEST_F(ScreenLineTest, DottedLinesMatchReferenceAndReverse) {
    xorMode();
    for (const Line& l : kDottedLines) expectXorLineAndReverse(both, "DrawDottedLine", l, true);
}

TEST_F(ScreenLineTest, RandomDottedLinesMatchReferenceAndReverse) {
    xorMode();
    for (const Line& l : randomLines(1991, 80)) expectXorLineAndReverse(both, "DrawDottedLine", l, true);
}

// 45-degree lines go a pass of four rows at a time, entered at the top row's
// bank, then the rows left one by one: every top bank, every length from two
// rows to ten (short of a pass, one pass, passes and a rest), both x
// directions, byte crossings on either side and the screen's last rows, in
// either mode, each given from either end.
TEST_F(ScreenLineTest, DiagonalsFromEveryBankAndLength) {
    std::vector<Line> lines;
    for (const int top : {0, 1, 2, 3, 201, 390}) {
        for (int rows = 2; rows <= 10; ++rows) {
            const int bottom = top + rows - 1;
            lines.push_back({5, top, 5 + rows - 1, bottom});        // right, crossing into byte 1
            lines.push_back({636, top, 636 - rows + 1, bottom});    // left, crossing into byte 78
            lines.push_back({8 + rows - 1, bottom, 8, top});        // right from byte 1's first bit, bottom end first
            lines.push_back({639 - rows + 1, bottom, 639, top});    // left from the last column, bottom end first
        }
    }
    expectSolidInBothModes(lines, true);
}

// Vertical lines and steep ones (|dy| > |dx|) also go bank by bank: every
// top bank, lengths short of a pass, of whole passes and with a rest, around
// the length from which a column goes by column_by_bank instead, both x
// directions and every mix of x steps and stays (the walk turning from one
// to the other), in either mode and from either end.
TEST_F(ScreenLineTest, ColumnsAndSteepLinesFromEveryBankAndLength) {
    std::vector<Line> lines;
    for (const int top : {0, 1, 2, 3, 250}) {
        for (const int rows : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 22, 23, 24, 25, 127, 128, 129}) {
            if (top + rows > 400) continue;
            const int bottom = top + rows - 1;
            lines.push_back({7, top, 7, bottom});
            lines.push_back({632, bottom, 632, top});
            for (const int across : {1, 2, rows / 3, rows / 2, rows - 2}) {
                if (across < 1 || across >= rows - 1) continue;
                lines.push_back({4, top, 4 + across, bottom});         // right, across byte 0's end
                lines.push_back({300 + across, top, 300, bottom});     // left
                lines.push_back({100, bottom, 100 + across, top});     // right, bottom end first
                lines.push_back({639, bottom, 639 - across, top});     // left from the last column
            }
        }
    }
    expectSolidInBothModes(lines, false);
}

// An x-major line steeper than 1 in 2 goes a row a step, each row one
// pixel or two, unrolled over the four banks: every first row's bank, down
// and up, slopes just above 1 in 2, exactly 1 in 2 (the plain walk), near 1
// and between, rows of two pixels split over two bytes at every place of
// the unrolled walk, the last row of one pixel or two, the screen's edges;
// in either mode and from either end.
TEST_F(ScreenLineTest, SteeperThanOneInTwoFromEveryBank) {
    struct Slope {
        int major, minor;
    };
    const Slope slopes[] = {{3, 2}, {5, 3}, {7, 4}, {4, 2}, {9, 5}, {10, 6}, {13, 7}, {5, 4},
                            {12, 11}, {21, 11}, {22, 11}, {40, 33}, {95, 59}, {160, 100}};
    std::vector<Line> lines;
    for (const int top : {0, 1, 2, 3, 6, 201}) {
        for (const Slope& sl : slopes) {
            for (const int x1 : {0, 3, 6, 7, 101, 636 - sl.major}) {
                if (x1 + sl.major > 639 || top + sl.minor > 399) continue;
                lines.push_back({x1, top, x1 + sl.major, top + sl.minor});  // down
                lines.push_back({x1, top + sl.minor, x1 + sl.major, top});  // up
            }
        }
    }
    lines.push_back({0, 0, 639, 399});
    lines.push_back({0, 399, 639, 0});
    lines.push_back({0, 0, 639, 320});
    lines.push_back({639, 1, 1, 399});
    expectSolidInBothModes(lines, true);
}

// Dotted rows and columns have their pattern's pixels worked out
// beforehand: rows from every start bit and pattern phase, within one byte,
// over two and over many, to the screen's right edge; columns from every top
// bank, one row to many, to the last row; in either mode over a background
// (XOR flips the pattern's pixels only, OR keeps the rest), each given from
// either end.
TEST_F(ScreenLineTest, DottedRowsAndColumnsAtEveryPhase) {
    std::vector<Line> lines;
    for (int x1 = 0; x1 < 8; ++x1) {
        for (const int len : {1, 2, 3, 5, 8, 9, 17, 40}) {
            lines.push_back({x1, 1 + x1, x1 + len - 1, 1 + x1});
            lines.push_back({639, 20 + len, 640 - len - x1, 20 + len});
        }
    }
    for (const int top : {0, 1, 2, 3, 150}) {
        for (const int rows : {1, 2, 3, 4, 5, 6, 9, 13}) {
            lines.push_back({3 + rows, top, 3 + rows, top + rows - 1});
            lines.push_back({600 + rows, 399, 600 + rows, 400 - rows - top});
        }
    }
    // XOR over a background of rows and columns: the line flips its pixels
    // and no others, and drawn again leaves the background as it was.
    PixelSet background;
    orMode();
    for (const int y0 : {0, 340}) {
        for (int y = y0; y < y0 + 60; y += 3) {
            draw("DrawLine", {0, y, 639, y});
            for (int x = 0; x < 640; ++x) background.insert({x, y});
        }
    }
    for (int x = 2; x < 640; x += 7) {
        for (const int y0 : {0, 340}) {
            draw("DrawLine", {x, y0 + 1, x, y0 + 59});
            for (int y = y0 + 1; y < y0 + 60; ++y) background.insert({x, y});
        }
    }
    ASSERT_EQ(screenDifference(both, background), "");
    xorMode();
    for (const Line& l : lines) {
        for (const bool reversed : {false, true}) {
            const Line given = reversed ? Line{l.x2, l.y2, l.x1, l.y1} : l;
            SCOPED_TRACE(nameOf("DrawDottedLine", given) + " in XOR mode");
            draw("DrawDottedLine", given);
            PixelSet expected = background;
            combine(expected, dottedPixels(l.x1, l.y1, l.x2, l.y2), true);
            EXPECT_EQ(screenDifference(both, expected), "");
            draw("DrawDottedLine", given);
            EXPECT_EQ(screenDifference(both, background), "") << "XOR twice must leave the screen as it was";
        }
    }
    // OR on an empty screen sets exactly the pattern's pixels.
    orMode();
    for (const Line& l : lines) {
        for (const bool reversed : {false, true}) {
            const Line given = reversed ? Line{l.x2, l.y2, l.x1, l.y1} : l;
            SCOPED_TRACE(nameOf("DrawDottedLine", given) + " in OR mode");
            clearScreen(both);
            draw("DrawDottedLine", given);
            EXPECT_EQ(screenDifference(both, dottedPixels(l.x1, l.y1, l.x2, l.y2)), "");
        }
    }
}

// Over a patterned background: OR keeps every pixel already set and adds the
// line's, XOR flips the line's pixels and no others, in both routines.
TEST_F(ScreenLineTest, WriteModeCombinesWithWhatIsThere) {
    struct Case {
        const char* op;
        Line line;
        bool dotted;
    };
    const Case cases[] = {
        {"DrawLine", {2, 3, 37, 3}, false},      {"DrawLine", {10, 0, 10, 15}, false},
        {"DrawLine", {0, 0, 15, 15}, false},     {"DrawLine", {15, 0, 0, 15}, false},
        {"DrawLine", {0, 2, 39, 9}, false},      {"DrawLine", {4, 0, 9, 15}, false},
        {"DrawDottedLine", {1, 5, 38, 5}, true}, {"DrawDottedLine", {3, 0, 30, 15}, true},
    };
    // Background: every other row of 0 .. 39 x 0 .. 15, and one column.
    PixelSet background;
    auto paintBackground = [&] {
        clearScreen(both);
        orMode();
        background.clear();
        for (int y = 0; y <= 15; y += 2) {
            draw("DrawLine", {0, y, 39, y});
            for (int x = 0; x <= 39; ++x) background.insert({x, y});
        }
        draw("DrawLine", {20, 0, 20, 15});
        for (int y = 0; y <= 15; ++y) background.insert({20, y});
        ASSERT_EQ(screenDifference(both, background), "");
    };
    for (const bool useXor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(nameOf(c.op, c.line) + (useXor ? " in XOR mode" : " in OR mode"));
            paintBackground();
            if (useXor) xorMode();
            draw(c.op, c.line);
            PixelSet expected = background;
            const Line& l = c.line;
            combine(expected, c.dotted ? dottedPixels(l.x1, l.y1, l.x2, l.y2) : solidPixels(l.x1, l.y1, l.x2, l.y2),
                    useXor);
            EXPECT_EQ(screenDifference(both, expected), "");
            if (useXor) {
                draw(c.op, c.line);
                EXPECT_EQ(screenDifference(both, background), "") << "XOR twice must leave the screen as it was";
            }
        }
    }
}

// The on-on-off-off pattern starts afresh at every call, at the walk's
// starting end, so two dotted segments in a row do not continue one pattern.
TEST_F(ScreenLineTest, DottedPatternRestartsAtEveryCall) {
    draw("DrawDottedLine", {0, 0, 5, 0});
    both.call("DrawDottedLineRel", {5, 0});  // from (5, 0) to (10, 0)
    EXPECT_EQ(screenDifference(both, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {6, 0}, {9, 0}, {10, 0}}), "");

    // A steep line starts at its upper end whichever end is given first.
    clearScreen(both);
    draw("DrawDottedLine", {3, 10, 0, 0});
    EXPECT_EQ(screenDifference(both, dottedPixels(0, 0, 3, 10)), "");
    EXPECT_TRUE(both.pixel(0, 0));
    EXPECT_FALSE(both.pixel(1, 3)) << "walk position 3 is off";
}

}  // namespace
}  // namespace t3100test
