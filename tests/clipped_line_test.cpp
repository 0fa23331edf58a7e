// World lines: clipping against the window, mapping, the current position,
// and what happens outside the limits the host is meant to keep.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

std::string nameOf(const char* op, const Segment& s) {
    return std::string(op) + "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ", " +
           std::to_string(s.x2) + ", " + std::to_string(s.y2) + ")";
}

class ClippedLineTest : public ::testing::Test {
protected:
    void open(const View& v, uint16_t maxZoom = 8) {
        openScreen(both, maxZoom);
        ASSERT_FALSE(HasFatalFailure());
        applyView(both, v);
        view = v;
    }
    void draw(const char* op, const Segment& s) {
        both.call(op, {word(s.x1), word(s.y1), word(s.x2), word(s.y2)});
    }

    Both both;
    View view;
};

// Window 0..99 x 0..99 placed at screen (50, 40).
const View kSmallWindow{0, 0, 99, 99, 50, 40, 1};

// Clipped ends worked out by hand from the edge rule (quotients truncated
// toward zero); checked against the screen and against the reference model.
TEST_F(ClippedLineTest, HandClippedEnds) {
    struct Case {
        Segment line;
        bool visible;
        Segment clipped;  // world ends after clipping
    };
    const Case cases[] = {
        {{-3, 0, 4, 10}, true, {0, 4, 4, 10}},      // 30 / 7 truncated to 4
        {{-3, 10, 4, 0}, true, {0, 6, 4, 0}},       // -30 / 7 truncated to -4, not -5
        {{-10, -10, 110, 110}, true, {0, 0, 99, 99}},  // both ends moved, end 1 first
        {{50, -20, 60, 200}, true, {50, 0, 55, 99}},   // -1010 / 200 truncated to -5
        {{120, 50, 50, 57}, true, {99, 52, 50, 57}},
        {{-5, 5, 5, -5}, true, {0, 0, 0, 0}},          // touches the corner only
        {{-10, 5, 5, -10}, false, {}},                 // passes the corner outside
        {{200, 10, 300, 50}, false, {}},
        {{-10, 50, 200, 50}, true, {0, 50, 99, 50}},   // horizontal, both ends cut
        {{200, 51, -10, 51}, true, {0, 51, 99, 51}},
        {{30, -40, 30, 140}, true, {30, 0, 30, 99}},   // vertical, both ends cut
        {{31, 140, 31, -40}, true, {31, 0, 31, 99}},
        {{100, 10, 100, 20}, false, {}},
        {{-1, 10, -1, 20}, false, {}},
        {{10, -1, 20, -1}, false, {}},
        {{10, 100, 20, 100}, false, {}},
        {{0, 0, 99, 0}, true, {0, 0, 99, 0}},          // bounds included
        {{99, 0, 99, 99}, true, {99, 0, 99, 99}},
        {{99, 99, 99, 99}, true, {99, 99, 99, 99}},
        {{100, 99, 100, 99}, false, {}},
    };
    open(kSmallWindow);
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf("DrawLine", c.line));
        PixelSet expected;
        if (c.visible) {
            const Pixel a = view.toScreen(c.clipped.x1, c.clipped.y1);
            const Pixel b = view.toScreen(c.clipped.x2, c.clipped.y2);
            expected = solidPixels(a.x, a.y, b.x, b.y);
        }
        EXPECT_EQ(worldLinePixels(view, c.line), expected) << "reference model";
        clearScreen(both);
        draw("DrawLine", c.line);
        EXPECT_EQ(screenDifference(both, expected), "");
        EXPECT_EQ(positionDifference(both, view, c.line.x2, c.line.y2), "");
        // The dotted line clips every line by the outcode loop and must reach
        // the same ends.
        draw("DrawDottedLine", c.line);
        EXPECT_EQ(screenDifference(both, worldLinePixels(view, c.line, true)), "") << "dotted";
        if (c.visible && c.clipped.x1 == c.clipped.x2 && c.clipped.y1 == c.clipped.y2) {
            EXPECT_EQ(screenDifference(both, expected), "") << "a dotted single point is set";
        }
    }
}

TEST_F(ClippedLineTest, VerticalLineClampedBeforeMapping) {
    open({0, 0, 639, 399, 0, 0, 1});
    draw("DrawLine", {17, -50, 17, 500});
    EXPECT_EQ(screenDifference(both, solidPixels(17, 0, 17, 399)), "");
}

// A dotted horizontal line cut on the left starts its pattern at the cut end.
TEST_F(ClippedLineTest, DottedPatternStartsAtClippedEnd) {
    open({10, 0, 99, 99, 0, 0, 1});
    for (const Segment s : {Segment{0, 5, 30, 5}, Segment{30, 5, 0, 5}}) {
        SCOPED_TRACE(nameOf("DrawDottedLine", s));
        clearScreen(both);
        draw("DrawDottedLine", s);
        EXPECT_EQ(screenDifference(both, dottedPixels(0, 5, 20, 5)), "");
        EXPECT_TRUE(both.pixel(0, 5));
        EXPECT_FALSE(both.pixel(2, 5));
    }
}

TEST_F(ClippedLineTest, CurrentPosition) {
    open(kSmallWindow);
    both.call("MoveTo", {10, 20});
    EXPECT_EQ(positionDifference(both, view, 10, 20), "");
    both.call("MoveRel", {word(-15), 7});
    EXPECT_EQ(positionDifference(both, view, -5, 27), "");

    // DrawLineRel(0, 0) sets the one pixel under the position and leaves it there.
    both.call("MoveTo", {12, 13});
    both.call("DrawLineRel", {0, 0});
    EXPECT_EQ(screenDifference(both, {view.toScreen(12, 13)}), "");
    EXPECT_EQ(positionDifference(both, view, 12, 13), "");
    both.call("MoveTo", {word(-12), 13});
    both.call("DrawLineRel", {0, 0});
    EXPECT_EQ(screenDifference(both, {}), "") << "a point outside the window sets nothing";
    EXPECT_EQ(positionDifference(both, view, -12, 13), "");

    // Every line operation leaves the position at the unclipped end, drawn or not.
    struct Case {
        const char* op;
        std::vector<uint16_t> words;
        int x, y;
    };
    both.call("MoveTo", {5, 5});
    const Case cases[] = {
        {"DrawLine", {word(-50), word(-50), 300, 20}, 300, 20},
        {"DrawLine", {200, 200, 300, 300}, 300, 300},  // wholly outside
        {"DrawLineRel", {word(-290), word(-250)}, 10, 50},
        {"DrawLineRel", {0, 500}, 10, 550},
        {"DrawDottedLine", {1, 2, 3, 4}, 3, 4},
        {"DrawDottedLine", {word(-100), 0, word(-200), 0}, -200, 0},
        {"DrawDottedLineRel", {250, 7}, 50, 7},
        {"DrawLineRel", {30000, 0}, 30050, 7},
        {"DrawLineRel", {10000, 0}, -25486, 7},  // sums wrap at 16 bits
        {"MoveRel", {word(-30000), word(-32768)}, 10050, -32761},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " to (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        both.call(c.op, std::span<const uint16_t>(c.words));
        EXPECT_EQ(positionDifference(both, view, c.x, c.y), "");
    }
}

// At a large zoom a short line maps to one screen point, and lines that are
// not axis-parallel in the world can map to axis-parallel screen lines given
// right to left or bottom to top.
TEST_F(ClippedLineTest, ZoomFoldsLinesOntoScreenAxes) {
    open({0, 0, 2559, 1599, 0, 0, 4});
    struct Case {
        Segment line;
        PixelSet solid, dotted;
    };
    const Case cases[] = {
        {{1, 1, 3, 2}, {{0, 0}}, {{0, 0}}},
        {{40, 1, 0, 3}, solidPixels(0, 0, 10, 0), dottedPixels(0, 0, 10, 0)},
        {{1, 40, 3, 0}, solidPixels(0, 0, 0, 10), dottedPixels(0, 0, 0, 10)},
        {{43, 7, 3, 45}, solidPixels(10, 1, 0, 11), dottedPixels(10, 1, 0, 11)},
    };
    both.call("SetXorMode", {});  // unordered ends would show as stray bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf("DrawLine", c.line));
        clearScreen(both);
        draw("DrawLine", c.line);
        EXPECT_EQ(screenDifference(both, c.solid), "");
        clearScreen(both);
        draw("DrawDottedLine", c.line);
        EXPECT_EQ(screenDifference(both, c.dotted), "") << "dotted";
    }
}

// Random world lines in windows at several zooms and origins, against the
// reference clipping and walk. Coordinates stay within +-16000, where the
// 16-bit clipping arithmetic is exact.
TEST_F(ClippedLineTest, RandomLinesMatchReference) {
    const View views[] = {
        {-300, -100, 299, 249, 20, 30, 1},
        {0, 0, 1199, 739, 10, 5, 2},
        {-900, -500, 899, 499, 15, 20, 3},
        {1000, 2000, 5199, 4799, 5, 0, 7},
    };
    open(views[0]);
    std::mt19937 rng(4100);
    for (const View& v : views) {
        applyView(both, v);
        view = v;
        const int w = v.xMax - v.xMin, h = v.yMax - v.yMin;
        std::uniform_int_distribution<int> nearX(v.xMin - w, v.xMax + w), nearY(v.yMin - h, v.yMax + h);
        std::uniform_int_distribution<int> far(-16000, 16000);
        for (int i = 0; i < 60; ++i) {
            Segment s{nearX(rng), nearY(rng), nearX(rng), nearY(rng)};
            if (i % 5 == 0) s = {far(rng), far(rng), far(rng), far(rng)};
            if (i % 7 == 0) s.x2 = s.x1;  // the shortcuts
            if (i % 11 == 0) s.y2 = s.y1;
            const bool dotted = i % 2 == 1;
            SCOPED_TRACE(nameOf(dotted ? "DrawDottedLine" : "DrawLine", s) + " at zoom " + std::to_string(v.zoom));
            clearScreen(both);
            draw(dotted ? "DrawDottedLine" : "DrawLine", s);
            EXPECT_EQ(screenDifference(both, worldLinePixels(v, s, dotted)), "");
        }
    }
}

// At zoom 1 a line with both ends in the window is mapped by one shift an
// axis, its ends tested against the window and the screen, and any other
// goes to the clipping: every end on, inside and one past each window edge,
// in windows inside the screen, reaching its corner, of one point, partly
// off the screen, wider than 32,767 columns, of all 65,536 columns and
// inverted; solid and dotted, each given by its ends and relative to the
// current position (compared call by call, and against the reference where
// the window's image lies on the screen).
TEST_F(ClippedLineTest, EndsOnAndPastEveryWindowEdgeAtZoom1) {
    struct Case {
        View view;
        bool onScreen;  // the window's whole image lies on the screen
    };
    const Case cases[] = {
        {{10, 20, 109, 79, 30, 40, 1}, true},
        {{-5, -7, 0, 0, 634, 392, 1}, true},    // its last point on the screen's last
        {{100, 100, 100, 100, 0, 0, 1}, true},  // one point
        {{0, 0, 99, 99, -50, -20, 1}, false},   // partly left of and above the screen
        {{0, 0, 99, 99, 590, 350, 1}, false},   // partly right of and below it
        {{-20000, -100, 20000, 300, 0, 0, 1}, false},
        {{-32768, 0, 32767, 399, 100, 0, 1}, false},
        {{300, 300, 100, 100, 0, 0, 1}, false},  // inverted
        {{300, 0, 100, 399, 0, 0, 1}, false},    // inverted columns only
        {{0, 300, 639, 100, 0, 0, 1}, false},    // inverted rows only
    };
    open(cases[0].view);
    const std::vector<uint8_t> before = memoryOutsideFrameBuffer(both);
    for (const Case& c : cases) {
        applyView(both, c.view);
        view = c.view;
        SCOPED_TRACE(describe(view));
        const int xs[] = {wrap16(view.xMin - 1), view.xMin, view.xMax, wrap16(view.xMax + 1)};
        const int ys[] = {wrap16(view.yMin - 1), view.yMin, view.yMax, wrap16(view.yMax + 1)};
        for (const int x1 : xs)
            for (const int y1 : ys)
                for (const int x2 : xs)
                    for (const int y2 : ys) {
                        const Segment s{x1, y1, x2, y2};
                        SCOPED_TRACE(nameOf("DrawLine", s));
                        if (c.onScreen) clearScreen(both);
                        draw("DrawLine", s);
                        if (c.onScreen) {
                            EXPECT_EQ(screenDifference(both, worldLinePixels(view, s)), "");
                        }
                        both.call("MoveTo", {word(x1), word(y1)});
                        both.call("DrawLineRel", {word(x2 - x1), word(y2 - y1)});
                        if (c.onScreen) {
                            EXPECT_EQ(screenDifference(both, worldLinePixels(view, s)), "") << "relative";
                        }
                        if (c.onScreen) clearScreen(both);
                        draw("DrawDottedLine", s);
                        both.call("MoveTo", {word(x1), word(y1)});
                        both.call("DrawDottedLineRel", {word(x2 - x1), word(y2 - y1)});
                        if (c.onScreen) {
                            EXPECT_EQ(screenDifference(both, worldLinePixels(view, s, true)), "") << "dotted";
                        }
                        if (HasFailure()) return;
                    }
    }
    EXPECT_TRUE(memoryOutsideFrameBuffer(both) == before) << "memory outside the frame buffer changed";
}

// Outside the limits: a mapped end off the screen drops the line; lines
// whose ends differ by more than 16 bits hold still; nothing is written
// outside the frame buffer and both builds agree.
TEST_F(ClippedLineTest, OutsideTheLimitsNothingLeavesTheFrameBuffer) {
    open({0, 0, 639, 399, 0, 0, 1});
    const std::vector<uint8_t> before = memoryOutsideFrameBuffer(both);

    // The window's image reaches past the right edge of the screen.
    both.call("SetOrigin", {100, 50});
    draw("DrawLine", {0, 0, 500, 0});
    EXPECT_EQ(screenDifference(both, solidPixels(100, 50, 600, 50)), "") << "both ends on the screen";
    clearScreen(both);
    draw("DrawLine", {0, 0, 600, 0});
    draw("DrawDottedLine", {0, 349, 600, 300});
    draw("DrawLine", {539, 0, 540, 349});
    EXPECT_EQ(screenDifference(both, {}), "") << "an end off the screen drops the line";
    // Ends on the first column or row past the screen, each end in turn.
    both.call("SetOrigin", {40, 1});
    for (const Segment& s : {Segment{0, 0, 600, 0}, Segment{600, 5, 590, 5}, Segment{5, 0, 5, 399},
                             Segment{6, 399, 6, 10}, Segment{0, 390, 9, 399}, Segment{600, 20, 590, 30}}) {
        SCOPED_TRACE(nameOf("DrawLine", s));
        draw("DrawLine", s);
        EXPECT_EQ(screenDifference(both, {}), "") << "an end on column 640 or row 400 drops the line";
    }
    draw("DrawLine", {0, 0, 599, 0});
    draw("DrawLine", {3, 398, 3, 2});
    PixelSet lastColumnAndRow = solidPixels(40, 1, 639, 1);
    lastColumnAndRow.merge(solidPixels(43, 3, 43, 399));
    EXPECT_EQ(screenDifference(both, lastColumnAndRow), "");
    clearScreen(both);
    both.call("SetOrigin", {word(-10), 0});
    draw("DrawLine", {0, 5, 20, 5});
    draw("DrawLine", {9, 9, 9, 9});
    EXPECT_EQ(screenDifference(both, {}), "");
    draw("DrawLine", {10, 5, 20, 5});
    EXPECT_EQ(screenDifference(both, solidPixels(0, 5, 10, 5)), "");

    // A window of 65,536 columns: a row from its first column to its last
    // maps round 16 bits onto two neighbouring columns, the last one left of
    // the first; the run between them is drawn in screen order.
    clearScreen(both);
    both.call("SetWindow", {0x8000, 0, 0x7FFF, 399});
    both.call("SetOrigin", {100, 0});
    draw("DrawLine", {-32768, 10, 32767, 10});
    EXPECT_EQ(screenDifference(both, solidPixels(99, 10, 100, 10)), "") << "a row mapped round 16 bits";
    both.call("SetWindow", {0, 0, 639, 399});

    // Lines whose coordinates differ by more than 32,767, and an inverted
    // window: the calls return, whatever they leave on the screen.
    both.call("SetOrigin", {0, 0});
    const Segment huge[] = {
        {-30000, -30000, 30000, 30000}, {-32768, 5, 32767, 7},   {32767, -32768, -32768, 32767},
        {-20000, 100, 20000, 300},      {100, -20000, 300, 20000}, {-32768, -32768, 32767, 32767},
    };
    for (const Segment& s : huge) {
        SCOPED_TRACE(nameOf("DrawLine", s));
        draw("DrawLine", s);
        draw("DrawDottedLine", s);
    }
    both.call("SetWindow", {300, 300, 100, 100});
    for (const Segment& s : {Segment{0, 0, 400, 400}, Segment{400, 0, 0, 400}, Segment{200, 0, 200, 400},
                             Segment{0, 200, 400, 200}, Segment{150, 250, 250, 150}}) {
        SCOPED_TRACE(nameOf("DrawLine", s) + " in an inverted window");
        draw("DrawLine", s);
        draw("DrawDottedLine", s);
    }
    EXPECT_TRUE(memoryOutsideFrameBuffer(both) == before) << "memory outside the frame buffer changed";
}

// Coordinates that wrap around 16 bits can keep the clipping loop moving an
// end: it stops after four moves and draws nothing. A fifth move would leave
// each of these on the screen (the ends given after each line).
TEST_F(ClippedLineTest, ClippingStopsAfterFourMoves) {
    open({0, 0, 639, 399, 0, 0, 1});
    const Segment lines[] = {
        {26898, 8415, -30811, -18200},  // (253, 0)-(639, 226) after a fifth move
        {-20370, -10490, 29203, 29585}, // (104, 399)-(0, 295)
        {-13072, 5794, 26553, -24729},  // (99, 0)-(0, 92)
        {26685, -8352, -26926, 17855},  // (0, 364)-(561, 0)
    };
    for (const Segment& s : lines) {
        for (const char* op : {"DrawLine", "DrawDottedLine"}) {
            SCOPED_TRACE(nameOf(op, s));
            draw(op, s);
            EXPECT_EQ(screenDifference(both, {}), "");
        }
    }
}

}  // namespace
}  // namespace t3100test
