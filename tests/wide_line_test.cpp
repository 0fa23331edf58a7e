// DrawWideLine and DrawWideLineRel on both builds: the four corner cases, the
// hand-checked SpanTable rows and line lists, caps, outlines, the window test, the
// current position, XOR, zoom, and calls outside the limits.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/shapes/wide_line.hpp"
#include "tests/support/span_reference.hpp"

namespace t3100test {
namespace {

class WideLineTest : public SpanShapeTest {};

// Window -10 .. 100 in both axes at origin (10, 10): world (x, y) is screen
// (x + 20, y + 20).
const View kHandCheckedView{-10, -10, 100, 100, 10, 10, 1};

using Rows = std::map<int, std::pair<int, int>>;

PixelSet runsOnScreen(const View& v, const Rows& rows) {
    PixelSet s;
    for (const auto& [y, r] : rows)
        for (int x = r.first; x <= r.second; ++x) s.insert(v.toScreen(x, y));
    return s;
}

std::string rowsDifference(Both& both, uint16_t scratch, const View& v, const Rows& rows) {
    std::string out;
    for (int y = v.yMin; y <= spanRowLimit(v); ++y) {
        const auto it = rows.find(y);
        const std::pair<int, int> want = it != rows.end() ? it->second : std::make_pair(v.xMax + 2, v.xMin - 2);
        const auto got = tableRow(both, scratch, y - v.yMin);
        if (got != want)
            out += " row " + std::to_string(y) + " holds " + std::to_string(got.first) + ".." +
                   std::to_string(got.second);
    }
    return out;
}

TEST_F(WideLineTest, HandCheckedSlopedLineRowsInTheScratchBuffer) {
    open(kHandCheckedView);
    const Rows rows = {{-2, {1, 2}},  {-1, {1, 4}}, {0, {0, 7}},  {1, {0, 9}}, {2, {-1, 11}},
                       {3, {1, 11}}, {4, {3, 10}}, {5, {6, 10}}, {6, {8, 9}}};
    // 111 rows (-10 .. 100) are reset; what lies beyond them stays.
    const int tableBytes = 4 * (spanRowLimit(kHandCheckedView) - kHandCheckedView.yMin + 1);
    ASSERT_EQ(tableBytes, 444);
    for (const WideLineCall c : {WideLineCall{0, 0, 10, 4, 5, 1}, WideLineCall{10, 4, 0, 0, 5, 1}}) {
        SCOPED_TRACE(c.describe());
        Corners k;
        ASSERT_EQ(wideCorners(c, k), WideKind::Sloped);
        fillScratch(both, scratch);
        clearScreen(both);
        drawWide(c);
        EXPECT_EQ(rowsDifference(both, scratch, view, rows), "");
        EXPECT_EQ(screenDifference(both, runsOnScreen(view, rows)), "");
        const std::vector<uint8_t> after = scratchBytes(both, scratch);
        for (int i = tableBytes; i < kScratchBufferBytes; ++i)
            ASSERT_EQ(after[static_cast<size_t>(i)], scratchPattern(static_cast<uint32_t>(i))) << "byte " << i;
    }
    // The corners of the forward line: N = 116, L = 11, offsets (1, -2).
    Corners k;
    wideCorners({0, 0, 10, 4, 5, 1}, k);
    EXPECT_EQ(std::vector<int>(k.x, k.x + 4), (std::vector<int>{1, -1, 11, 9}));
    EXPECT_EQ(std::vector<int>(k.y, k.y + 4), (std::vector<int>{-2, 2, 2, 6}));
}

TEST_F(WideLineTest, WidthOneIsTheBresenhamWalk) {
    open(kHandCheckedView);
    drawWide({0, 0, 10, 3, 1, 1});
    const Rows rows = {{0, {0, 1}}, {1, {2, 5}}, {2, {6, 8}}, {3, {9, 10}}};
    EXPECT_EQ(rowsDifference(both, scratch, view, rows), "");
    EXPECT_EQ(screenDifference(both, runsOnScreen(view, rows)), "");
}

// Lengths where the steps settle, and the one where they cycle.
TEST(WideLineLength, HandCheckedValuesAndTheTwoValueCycle) {
    struct Case {
        uint16_t m, M, length;
    };
    for (const Case c : {Case{3, 6, 6}, Case{2, 3, 3}, Case{4, 10, 11}, Case{3, 7, 7}, Case{0, 1, 1},
                         Case{1, 2, 2}, Case{0, 21845, 21845}}) {
        EXPECT_EQ(drv::WideLineLength(c.m, c.M), c.length) << "(" << c.m << ", " << c.M << ")";
        EXPECT_EQ(wideLineLengthModel(c.m, c.M), c.length) << "model (" << c.m << ", " << c.M << ")";
    }
    // Every result is the root rounded down or to nearest, and equals the
    // plainly written steps.
    for (int M = 1; M <= 400; ++M)
        for (int m = 0; m < M; ++m) {
            const int L = drv::WideLineLength(static_cast<uint16_t>(m), static_cast<uint16_t>(M));
            const double root = std::sqrt(double(m * m + M * M));
            ASSERT_TRUE(L == int(std::floor(root)) || L == int(std::floor(root + 0.5))) << m << ", " << M;
            ASSERT_EQ(L, wideLineLengthModel(m, M)) << m << ", " << M;
        }
}

std::vector<Segment> segments(std::initializer_list<Segment> l) { return l; }

bool sameLines(const std::vector<Segment>& a, const std::vector<Segment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Segment& p, const Segment& q) {
        return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
    });
}

// A line of extents (3, 6) takes the length 6 from the two-value cycle
// (7 after seven steps), which decides its corners at width 13.
TEST_F(WideLineTest, LengthCycleShapesTheCorners) {
    open(kHandCheckedView);
    Corners k;
    ASSERT_EQ(wideCorners({0, 0, 6, 3, 13, 1}, k), WideKind::Sloped);
    EXPECT_EQ(k.x[0], 3);   // 13 * 3 / 6 = 6.5 rounds to 7, halved
    EXPECT_EQ(k.y[0], -6);  // 13 * 6 / 6 = 13, halved
    for (const WideLineCall c : {WideLineCall{0, 0, 6, 3, 13, 1}, WideLineCall{0, 0, 3, 6, 13, 1},
                                 WideLineCall{6, 3, 0, 0, 13, 2}, WideLineCall{0, 0, -6, 3, 13, 0},
                                 WideLineCall{30, 40, 27, 34, 13, 1}})
        for (bool xorMode : {false, true}) expectLikeModel(c, xorMode);
}

// Offsets that fall exactly on a half, 2 (w x extent mod L) = L, with an odd
// quotient, so that rounding the half up moves the halved offset by one.
TEST_F(WideLineTest, ExactHalvesInTheOffsetsRoundUp) {
    open(kHandCheckedView);
    struct Case {
        WideLineCall c;
        int offX, offY;
    };
    const Case cases[] = {
        // L = 2: 3 x 1 / 2 = 1.5 rounds to 2, halved 1; 3 x 2 / 2 = 3, halved 1.
        {{0, 0, 2, 1, 3, 1}, 1, -1},
        // L = 76: 19 x 30 / 76 = 7.5 rounds to 8, halved 4; 19 x 70 / 76 =
        // 17.5 rounds to 18, halved 9; each axis in turn, in every direction.
        {{0, 0, 70, 30, 19, 1}, 4, -9},
        {{0, 0, 30, 70, 19, 1}, 9, -4},
        {{70, 30, 0, 0, 19, 2}, -4, 9},
        {{30, 70, 0, 0, 19, 0}, -9, 4},
        {{0, 70, 30, 0, 19, 1}, -9, -4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.describe());
        Corners corners;
        ASSERT_EQ(wideCorners(k.c, corners), WideKind::Sloped);
        EXPECT_EQ(corners.x[0] - k.c.x1, k.offX);
        EXPECT_EQ(corners.y[0] - k.c.y1, k.offY);
        for (bool xorMode : {false, true}) expectLikeModel(k.c, xorMode);
    }
}

// The hand-checked line lists against the model's, then the screens: in XOR mode
// the screen shows the parity of every line drawn.
TEST_F(WideLineTest, DiagonalParallelLines) {
    open(kHandCheckedView);
    const std::vector<Segment> down = segments({{-2, 1, 9, 12}, {-2, 2, 8, 12}, {1, -2, 12, 9}, {2, -2, 12, 8},
                                                {-1, 0, 10, 11}, {-1, 1, 9, 11}, {0, -1, 11, 10}, {1, -1, 11, 9},
                                                {0, 0, 10, 10}});
    const std::vector<Segment> upFirstPass = segments({{2, 1, 11, -8}, {2, 2, 12, -8}, {-1, -2, 8, -11}, {-2, -2, 8, -12}});
    DrawModel downModel{view}, upModel{view};
    modelWideLine({0, 0, 10, 10, 5, 1}, downModel);
    modelWideLine({0, 0, 10, -10, 5, 1}, upModel);
    ASSERT_TRUE(sameLines(downModel.lines, down));
    ASSERT_EQ(upModel.lines.size(), 9u);
    ASSERT_TRUE(sameLines({upModel.lines.begin(), upModel.lines.begin() + 4}, upFirstPass));
    for (bool xorMode : {false, true}) {
        expectLikeModel(WideLineCall{0, 0, 10, 10, 5, 1}, xorMode);
        expectLikeModel(WideLineCall{0, 0, 10, -10, 5, 1}, xorMode);
        // Width 1: the line five times, which XOR shows once.
        expectLikeModel(WideLineCall{0, 0, 10, -10, 1, 1}, xorMode);
        EXPECT_EQ(screenDifference(both, solidPixels(20, 20, 30, 10)), "");
    }
}

TEST_F(WideLineTest, DiagonalHalfWidths) {
    open({0, 0, 639, 399, 0, 0, 1});
    const int widths[] = {1, 3, 5, 7, 9, 11, 13};
    const int halves[] = {0, 1, 2, 2, 3, 4, 4};
    for (size_t i = 0; i < std::size(widths); ++i) {
        const WideLineCall c{200, 100, 260, 160, widths[i], 1};
        Corners k;
        ASSERT_EQ(wideCorners(c, k), WideKind::Diagonal);
        EXPECT_EQ(k.x[0] - c.x1, halves[i]) << "w " << widths[i];
        // XOR shows the parity of every line drawn, so a wrong count shows.
        for (bool xorMode : {false, true}) {
            expectLikeModel(c, xorMode);
            expectLikeModel(WideLineCall{260, 100, 200, 160, widths[i], 1}, xorMode);
        }
    }
}

TEST_F(WideLineTest, WidthIsMadeOdd) {
    open({0, 0, 639, 399, 0, 0, 1});
    for (const auto& [a, b] : {std::pair{4, 5}, std::pair{0, 1}, std::pair{10, 11}}) {
        for (const WideLineCall line : {WideLineCall{50, 50, 150, 90, 0, 1}, WideLineCall{50, 50, 150, 50, 0, 1},
                                        WideLineCall{50, 50, 90, 90, 0, 1}}) {
            WideLineCall even = line, odd = line;
            even.w = a;
            odd.w = b;
            clearScreen(both);
            drawWide(odd);
            const PixelSet want = screenPixels(both);
            clearScreen(both);
            drawWide(even);
            EXPECT_EQ(screenDifference(both, want), "") << even.describe();
        }
    }
}

TEST_F(WideLineTest, ZeroLengthLineIsAColumn) {
    open({0, 0, 639, 399, 0, 0, 1});
    PixelSet column;
    for (int y = 2; y <= 8; ++y) column.insert({5, y});
    clearScreen(both);
    drawWide({5, 5, 5, 5, 7, 1});
    EXPECT_EQ(screenDifference(both, column), "");
    // With caps two filled circles of radius 3 lie on the column; in XOR
    // mode they cancel and leave the column.
    setXor(true);
    clearScreen(both);
    drawWide({5, 5, 5, 5, 7, 2});
    EXPECT_EQ(screenDifference(both, column), "") << "XOR with caps";
    setXor(false);
    DrawModel d{view};
    d.rect(5, 2, 5, 8);
    d.filledCircle(5, 5, 3);
    d.filledCircle(5, 5, 3);
    clearScreen(both);
    drawWide({5, 5, 5, 5, 7, 2});
    EXPECT_EQ(screenDifference(both, d.screen(false)), "") << "OR with caps";
    EXPECT_EQ(positionDifference(both, view, 5, 5), "");
}

TEST_F(WideLineTest, AxisParallelLinesFillOneRectangleEitherWay) {
    open({0, 0, 639, 399, 0, 0, 1});
    PixelSet rect;
    for (int y = 7; y <= 9; ++y)
        for (int x = 2; x <= 20; ++x) rect.insert({x, y});
    for (const WideLineCall c : {WideLineCall{20, 8, 2, 8, 3, 1}, WideLineCall{2, 8, 20, 8, 3, 1}}) {
        clearScreen(both);
        drawWide(c);
        EXPECT_EQ(screenDifference(both, rect), "") << c.describe();
    }
    PixelSet column;
    for (int y = 30; y <= 60; ++y)
        for (int x = 97; x <= 103; ++x) column.insert({x, y});
    for (const WideLineCall c : {WideLineCall{100, 60, 100, 30, 7, 1}, WideLineCall{100, 30, 100, 60, 7, 1}}) {
        clearScreen(both);
        drawWide(c);
        EXPECT_EQ(screenDifference(both, column), "") << c.describe();
    }
}

TEST_F(WideLineTest, CapsOnlyForStyleTwoFromWidthFive) {
    open({0, 0, 639, 399, 0, 0, 1});
    const std::vector<std::pair<int, int>> ends = {{100, 100}, {180, 140}, {100, 100}, {100, 180},
                                                   {300, 100}, {380, 180}, {50, 300}, {90, 290}};
    for (size_t i = 0; i < ends.size(); i += 2)
        for (int w : {3, 5, 9})
            // The style word's high byte is ignored: 0x102 caps, 0x100 outlines.
            for (int style : {1, 2, 3, 0x80, 0xFF, 0x102, 0x100})
                for (bool xorMode : {false, true})
                    expectLikeModel(WideLineCall{ends[i].first, ends[i].second, ends[i + 1].first,
                                                 ends[i + 1].second, w, style},
                                    xorMode);
    // With w = 3 style 2 is style 1; with w = 5 it is not.
    clearScreen(both);
    drawWide({100, 100, 180, 140, 3, 1});
    const PixelSet plain = screenPixels(both);
    clearScreen(both);
    drawWide({100, 100, 180, 140, 3, 2});
    EXPECT_EQ(screenDifference(both, plain), "");
    clearScreen(both);
    drawWide({100, 100, 180, 140, 5, 2});
    EXPECT_TRUE(both.pixel(100 - 2, 100)) << "cap at the first end";
    EXPECT_TRUE(both.pixel(180 + 2, 140)) << "cap at the second end";
}

TEST_F(WideLineTest, OutlineHasFourSidesAndNoCaps) {
    open({0, 0, 639, 399, 0, 0, 1});
    for (const WideLineCall c :
         {WideLineCall{100, 100, 200, 140, 9, 0}, WideLineCall{100, 100, 200, 100, 9, 0},
          WideLineCall{100, 100, 100, 200, 9, 0}, WideLineCall{100, 100, 160, 160, 9, 0},
          WideLineCall{200, 150, 100, 100, 21, 0}, WideLineCall{300, 300, 300, 300, 9, 0}}) {
        Corners k;
        wideCorners(c, k);
        DrawModel sides{view};
        sides.line(k.x[0], k.y[0], k.x[1], k.y[1]);
        sides.line(k.x[0], k.y[0], k.x[2], k.y[2]);
        sides.line(k.x[3], k.y[3], k.x[1], k.y[1]);
        sides.line(k.x[3], k.y[3], k.x[2], k.y[2]);
        for (bool xorMode : {false, true}) {
            clearScreen(both);
            setXor(xorMode);
            drawWide(c);
            EXPECT_EQ(screenDifference(both, sides.screen(xorMode)), "") << c.describe();
            setXor(false);
        }
    }
}

// Sloped and 45-degree lines whose corners miss the window (or lie wholly
// below the row limit) draw nothing, caps included; the position moves.
TEST_F(WideLineTest, WindowTestRejectsWholeLines) {
    // Rows 0 .. 99 at origin y 350: the row limit is 49.
    open({0, 0, 199, 99, 100, 350, 1});
    const WideLineCall cases[] = {
        {210, 10, 260, 40, 9, 2},   // right of the window
        {-60, 10, -10, 40, 9, 2},   // left
        {20, -80, 60, -20, 9, 2},   // above
        {20, 60, 60, 90, 9, 2},     // below the row limit, inside the window
        {20, 60, 50, 90, 9, 2},     // 45 degrees, below the row limit
        {215, 10, 245, 40, 9, 2},   // 45 degrees, right
    };
    for (const WideLineCall& c : cases) {
        clearScreen(both);
        drawWide(c);
        EXPECT_EQ(screenDifference(both, {}), "") << c.describe();
        EXPECT_EQ(positionDifference(both, view, c.x2, c.y2), "") << c.describe();
    }
    // A corner on the limit row is enough.
    expectLikeModel(WideLineCall{20, 49, 60, 80, 1, 1}, false);
    EXPECT_TRUE(both.pixel(20 + 100, 49 + 350));
}

TEST_F(WideLineTest, RelativeFormStartsAtTheCurrentPosition) {
    open(kHandCheckedView);
    clearScreen(both);
    drawWide({0, 0, 10, 4, 5, 1});
    const PixelSet want = screenPixels(both);
    both.call("MoveTo", {0, 0});
    clearScreen(both);
    both.call("DrawWideLineRel", {10, 4, 5, 1});
    EXPECT_EQ(screenDifference(both, want), "");
    EXPECT_EQ(positionDifference(both, view, 10, 4), "");
    // Chained: each call starts where the last ended.
    both.call("MoveTo", {20, 20});
    both.call("DrawWideLineRel", {30, 7, 7, 2});
    both.call("DrawWideLineRel", {word(-5), 30, 7, 2});
    EXPECT_EQ(positionDifference(both, view, 45, 57), "");
}

TEST_F(WideLineTest, PositionEndsAtTheSecondEndWhateverHappens) {
    open(kHandCheckedView);
    const WideLineCall cases[] = {
        {0, 0, 10, 4, 5, 2},    {0, 0, 10, 4, 5, 0},    {0, 0, 30, 0, 9, 2},  {0, 0, 0, 30, 9, 2},
        {0, 0, 20, 20, 9, 2},   {500, 0, 530, 9, 9, 2}, {3, 3, 3, 3, 1, 1},   {5, 6, 40, 50, -7, 1},
        {90, 90, 300, 300, 9, 2},
    };
    for (const WideLineCall& c : cases) {
        drawWide(c);
        EXPECT_EQ(positionDifference(both, view, c.x2, c.y2), "") << c.describe();
    }
}

// Capped sloped lines whose box (the caps reach half the width beyond the
// ends) lies just inside each side of the window, on it, or one pixel
// beyond, in windows smaller than the screen and moved on it: inside, body
// and caps are drawn row by row as one shape; beyond, as the body and two
// filled circles.
TEST_F(WideLineTest, CapsNearTheWindowsSides) {
    const View views[] = {{100, 50, 299, 249, 20, 30, 1}, {0, 0, 599, 369, 40, 30, 1}};
    open(views[0]);
    for (const View& v : views) {
        setView(v);
        for (const int w : {5, 9}) {
            const int h = w / 2;
            for (const int d : {-1, 0, 1}) {
                for (bool xorMode : {false, true}) {
                    // Shallow lines: the caps make the box.
                    expectLikeModel(WideLineCall{v.xMin + h + d, 150, v.xMin + h + d + 40, 160, w, 2}, xorMode);
                    expectLikeModel(WideLineCall{v.xMax - h - d - 40, 140, v.xMax - h - d, 150, w, 2}, xorMode);
                    expectLikeModel(WideLineCall{200, v.yMin + h + d, 150, v.yMin + h + d + 30, w, 2}, xorMode);
                    expectLikeModel(WideLineCall{150, v.yMax - h - d - 30, 190, v.yMax - h - d, w, 2}, xorMode);
                }
            }
        }
    }
}

// Capped lines whose caps reach rows the body does not (nearly horizontal
// or vertical), and short wide ones whose caps cover most of the body.
TEST_F(WideLineTest, CapsBeyondTheBodysRows) {
    open({0, 0, 639, 399, 0, 0, 1});
    const WideLineCall lines[] = {
        {100, 100, 300, 101, 9, 2}, {100, 100, 101, 300, 9, 2}, {300, 200, 100, 199, 15, 2},
        {100, 100, 103, 102, 15, 2}, {200, 200, 198, 203, 31, 2}, {400, 300, 401, 299, 41, 2},
        {50, 350, 590, 340, 5, 2},   {320, 20, 330, 380, 7, 2},
    };
    for (const WideLineCall& c : lines)
        for (bool xorMode : {false, true}) expectLikeModel(c, xorMode);
}

// Random lines of every kind against the model, in both modes, with windows
// and origins that cut them.
TEST_F(WideLineTest, RandomLinesMatchTheModel) {
    const View views[] = {
        {0, 0, 639, 399, 0, 0, 1},
        {-50, -40, 249, 199, 200, 100, 1},      // a window in the middle of the screen
        {0, 0, 299, 399, 0, 0, 1},              // bodies run past the right side
        {1000, 2000, 1199, 2149, 430, 240, 1},
    };
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    open(views[0]);
    for (const View& v : views) {
        setView(v);
        for (int i = 0; i < 40; ++i) {
            const int x1 = pick(v.xMin - 60, v.xMax + 60), y1 = pick(v.yMin - 60, v.yMax + 60);
            int x2 = x1 + pick(-150, 150), y2 = y1 + pick(-150, 150);
            if (i % 8 == 0) y2 = y1;
            if (i % 8 == 1) x2 = x1;
            if (i % 8 == 2) y2 = y1 + (x2 - x1) * (i % 16 < 8 ? 1 : -1);
            const int w = pick(-1, 40);
            const int style = pick(0, 3);
            expectLikeModel(WideLineCall{x1, y1, x2, y2, w, style}, i % 2 == 1);
        }
    }
}

// Sloped bodies along x, whose long sides are walked a row at a time, at
// the edges of that walk: every direction, shallow and nearly 45 degrees,
// width 1 (both long sides one edge), the fewest rows between the two ends
// the row walk takes (t + 2 = m, t the rows between P1 and P2) and one
// fewer, the copy ahead of the edge, corners on the window's side columns
// bodies the window's columns cut, where the empty row wins, and lines
// longer than 32,767 along x.
TEST_F(WideLineTest, LongSidesWalkedByRowsMatchTheModel) {
    struct Case {
        View v;
        WideLineCall c;
    };
    const View screen{0, 0, 639, 399, 0, 0, 1};
    const View columns{100, 0, 140, 399, 100, 0, 1};  // exactly the corners' columns of the t + 2 = m lines
    const View inner{101, 0, 139, 399, 101, 0, 1};
    const View cut{0, 0, 299, 399, 0, 0, 1};
    const View cutLeft{300, 0, 639, 399, 300, 0, 1};
    const View wide{-20000, 0, 20000, 399, 300, 0, 1};  // lines longer than 32,767 along x
    const Case cases[] = {
        {screen, {100, 100, 500, 300, 9, 1}}, {screen, {500, 300, 100, 100, 9, 1}},
        {screen, {100, 300, 500, 100, 9, 1}}, {screen, {500, 100, 100, 300, 9, 1}},
        {screen, {100, 100, 500, 300, 31, 2}}, {screen, {20, 50, 620, 80, 5, 1}},
        {screen, {620, 80, 20, 50, 5, 1}},     {screen, {100, 100, 230, 229, 31, 1}},
        {screen, {100, 229, 230, 100, 31, 1}}, {screen, {100, 100, 190, 110, 1, 1}},
        {screen, {100, 110, 190, 100, 1, 1}},  {screen, {100, 300, 216, 196, 49, 1}},
        {screen, {100, 100, 140, 104, 3, 1}},  {screen, {100, 100, 140, 103, 3, 1}},
        {screen, {140, 104, 100, 100, 3, 1}},  {screen, {100, 100, 160, 108, 7, 1}},
        {screen, {100, 100, 160, 107, 7, 1}},  {screen, {100, 104, 140, 100, 3, 1}},
        {columns, {100, 100, 140, 104, 3, 1}}, {columns, {100, 104, 140, 100, 3, 1}},
        {inner, {100, 100, 140, 104, 3, 1}},   {inner, {100, 104, 140, 100, 3, 1}},
        {cut, {100, 100, 500, 300, 9, 1}},     {cut, {500, 100, 100, 300, 9, 1}},
        {cutLeft, {100, 100, 500, 300, 9, 1}}, {cutLeft, {500, 100, 100, 300, 9, 1}},
        {wide, {-19000, 100, 19000, 300, 9, 1}}, {wide, {19000, 100, -19000, 350, 31, 1}},
    };
    open(screen);
    for (const Case& k : cases) {
        setView(k.v);
        Corners corners;
        ASSERT_EQ(wideCorners(k.c, corners), WideKind::Sloped) << k.c.describe();
        for (bool xorMode : {false, true}) expectLikeModel(k.c, xorMode);
    }
    // Random x-major bodies inside the screen, every direction and width.
    std::mt19937 rng(24);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    setView(screen);
    for (int i = 0; i < 120; ++i) {
        const int dy = pick(1, 120) * (i % 2 == 0 ? 1 : -1);
        const int dx = (std::abs(dy) + pick(1, 300)) * (i % 4 < 2 ? 1 : -1);
        const int x1 = dx > 0 ? pick(40, 600 - dx) : pick(40 - dx, 600);
        const int y1 = dy > 0 ? pick(40, 360 - dy) : pick(40 - dy, 360);
        expectLikeModel(WideLineCall{x1, y1, x1 + dx, y1 + dy, pick(1, 61), 1}, i % 3 == 0);
    }
    // The two lines at the row walk's edge: P2 lies t rows from P1, the far
    // end m rows from the near one.
    for (const auto& [c, t, m] : {std::tuple{WideLineCall{100, 100, 140, 104, 3, 1}, 2, 4},
                                  std::tuple{WideLineCall{100, 100, 160, 108, 7, 1}, 6, 8}}) {
        Corners k;
        wideCorners(c, k);
        EXPECT_EQ(k.y[1] - k.y[0], t) << c.describe();
        EXPECT_EQ(k.y[2] - k.y[0], m) << c.describe();
    }
}

// Bodies wholly on the screen whose rows hold every count of whole bytes
// between their end bytes from none to 30 (the row writer takes short runs
// a byte at a time and longer ones as a block, at a count of its own for
// each rule), at every bit phase of the left end, with rows in every bank.
TEST_F(WideLineTest, VisibleRowsOfEveryRunLength) {
    const View screen{0, 0, 639, 399, 0, 0, 1};
    open(screen);
    for (int length = 8; length <= 248; length += 8)
        for (int phase = 0; phase < 8; ++phase) {
            // Width 1, rows of about `length` pixels each, on the screen.
            const int rows = length <= 150 ? 4 : 2;
            const int x1 = 10 + phase, y1 = 37 + phase;
            const WideLineCall c{x1, y1, x1 + rows * length - 1, y1 + rows, 1, 1};
            for (bool xorMode : {false, true}) expectLikeModel(c, xorMode, "length " + std::to_string(length));
        }
}

// Round caps wholly on the screen, filled circles of radius 2 to 30 drawn
// a pair of rows at a time: every count of whole bytes between a row's end
// bytes from none to 7 (the pair writer takes few a byte at a time, at a
// count of its own for each rule), at every bit phase of the centre.
TEST_F(WideLineTest, CapsOfEveryRadiusAtEveryBitPhase) {
    const View screen{0, 0, 639, 399, 0, 0, 1};
    open(screen);
    for (int w = 5; w <= 61; w += 2)
        for (int phase = 0; phase < 8; ++phase) {
            const WideLineCall c{200 + phase, 150 + phase, 290 + phase, 201 + phase, w, 2};
            for (bool xorMode : {false, true}) expectLikeModel(c, xorMode, "width " + std::to_string(w));
        }
}

// XOR drawing twice gives back the screen it started on.
TEST_F(WideLineTest, XorTwiceRestoresTheScreen) {
    open({0, 0, 639, 399, 0, 0, 1});
    clearScreen(both);
    both.call("FillRect", {100, 100, 400, 300});
    both.call("DrawLine", {0, 0, 639, 399});
    const PixelSet before = screenPixels(both);
    setXor(true);
    for (const WideLineCall c : {WideLineCall{120, 80, 390, 310, 25, 2}, WideLineCall{50, 350, 350, 50, 17, 2},
                                 WideLineCall{300, 20, 300, 380, 11, 2}, WideLineCall{500, 200, 200, 230, 9, 0}}) {
        drawWide(c);
        drawWide(c);
        EXPECT_EQ(screenDifference(both, before), "") << c.describe();
    }
    setXor(false);
}

// At other zooms the body goes through the zoomed mapping like the rest of
// the line, every world row of a screen row in one run, so XOR inverts each
// pixel once, and rows below the zoom-1 row limit are drawn.
TEST_F(WideLineTest, ZoomedBodyMatchesTheModelAndItsOutline) {
    open({0, 0, 1279, 799, 0, 0, 2});
    const WideLineCall lines[] = {
        {100, 100, 900, 400, 41, 1}, {1200, 80, 300, 700, 25, 1}, {200, 650, 1100, 780, 31, 1},
        {600, 20, 640, 790, 15, 1},  {-100, 300, 1500, 420, 61, 2},
    };
    for (const View& v : {View{0, 0, 1279, 799, 0, 0, 2}, View{-300, -150, 1499, 899, 20, 30, 3}}) {
        setView(v);
        for (const WideLineCall& c : lines) {
            SCOPED_TRACE(c.describe() + " at zoom " + std::to_string(v.zoom));
            expectLikeModel(c, false);
            expectLikeModel(c, true);
            // Without caps, which overlap the body, XOR once is OR once.
            WideLineCall plain = c;
            plain.style = 1;
            expectLikeModel(plain, false);
            const PixelSet body = screenPixels(both);
            expectLikeModel(plain, true);
            EXPECT_EQ(screenDifference(both, body), "") << "XOR once is OR once";
            // The outline runs along the body's edge: each of its pixels is
            // a body pixel or next to one.
            WideLineCall outline = c;
            outline.style = 0;
            clearScreen(both);
            drawWide(outline);
            int astray = 0;
            for (const Pixel& p : screenPixels(both)) {
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = body.count({p.x + dx, p.y + dy}) != 0;
                astray += near ? 0 : 1;
            }
            EXPECT_EQ(astray, 0);
        }
    }
    // Rows 600 .. 700 lie below the zoom-1 limit (399) and are drawn.
    setView({0, 0, 1279, 799, 0, 0, 2});
    clearScreen(both);
    drawWide({100, 600, 1000, 700, 21, 1});
    EXPECT_TRUE(both.pixel(275, 325));
}

TEST_F(WideLineTest, CallsOutsideTheLimitsWriteNothingElsewhere) {
    open({0, 0, 639, 399, 0, 0, 1});
    const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, scratch);
    struct Case {
        WideLineCall c;
        bool drawsNothing;
    };
    const Case cases[] = {
        {{100, 100, 200, 150, -5, 2}, true},        // negative width
        {{32760, 100, 32700, 140, 101, 1}, true},   // a corner beyond 16 bits
        {{100, -32760, 150, -32700, 101, 2}, true},
        {{30000, 100, 30050, 100, 9, 2}, true},     // far outside, horizontal
        {{-32768, -32768, 32767, 32767, 1, 1}, false},  // the longest line there is
    };
    for (const Case& k : cases) {
        clearScreen(both);
        drawWide(k.c);
        if (k.drawsNothing) {
            EXPECT_EQ(screenDifference(both, {}), "") << k.c.describe();
        }
        EXPECT_EQ(positionDifference(both, view, k.c.x2, k.c.y2), "") << k.c.describe();
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside) << k.c.describe();
    }
    // Lines longer than 32,767 units crossing the window are filled: their
    // offsets come from the halved extents.
    for (const WideLineCall c : {WideLineCall{-30000, -22300, 30000, 22700, 51, 1},
                                 WideLineCall{30000, 300, -30000, 100, 33, 1},
                                 WideLineCall{-20000, 200, 20000, 180, 15, 1}}) {
        expectLikeModel(c, false);
        EXPECT_NE(screenDifference(both, {}), "") << c.describe() << " draws something";
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside) << c.describe();
    }
    // The widest line, with caps far larger than the screen.
    expectLikeModel(WideLineCall{0, 0, 100, 40, 32767, 2}, false);
    EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside);
}

// Without a ScratchBuffer a sloped filled line draws nothing (no body, no
// caps); what needs no table is drawn as usual.
TEST_F(WideLineTest, NoScratchBufferNoSlopedBody) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before the first open" : "after a close");
        if (round == 1) {
            openScreen(both);
            both.call("CloseDisplay", {});
        }
        both.call("SetWindow", {0, 0, 639, 399});
        both.call("SetOrigin", {0, 0});
        const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, 0);
        clearScreen(both);
        drawWide({100, 100, 200, 140, 9, 2});
        EXPECT_EQ(screenDifference(both, {}), "");
        EXPECT_EQ(positionDifference(both, view, 200, 140), "");
        DrawModel d{view};
        modelWideLine({100, 100, 200, 140, 9, 0}, d);
        clearScreen(both);
        drawWide({100, 100, 200, 140, 9, 0});
        EXPECT_EQ(screenDifference(both, d.screen(false)), "") << "the outline needs no table";
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, 0) == outside);
    }
}

}  // namespace
}  // namespace t3100test
