// DrawWideArc on both builds: hand-checked pieces of rings, the arc side, the
// width rules, arcs wholly in the window, zoom, the current position, XOR
// and calls outside the limits;
// ArcSqrt and ScaleToRadius on their own.
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/shapes/wide_arc.hpp"
#include "tests/support/span_reference.hpp"

namespace t3100test {
namespace {

// ---------------------------------------------------------------------------
// The square root and the scaling.

TEST(ArcSqrt, HandCheckedValues) {
    const std::pair<uint32_t, uint16_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 2},   {6, 3},     {7, 3},
                                                   {400, 20}, {420, 21}, {100, 10}, {0x3FFF, 128},
                                                   {0x4000, 128}, {0xFFFF, 256}, {0x10000, 256}};
    for (const auto& [n, k] : cases) EXPECT_EQ(drv::ArcSqrt(n), k) << "n = " << n;
}

TEST(ArcSqrt, MatchesItsDefinitionOverTheExactRange) {
    for (uint32_t n = 0; n < (1u << 22); ++n)
        ASSERT_EQ(drv::ArcSqrt(n), arcSqrtModel(n)) << "n = " << n;
    // Both sides of every step of the result, up to the end of the range.
    for (int64_t k = 1; k * k + k + 1 < 0x7FFF8000; ++k)
        for (int64_t n : {k * k + k - 1, k * k + k, k * k + k + 1})
            ASSERT_EQ(drv::ArcSqrt(static_cast<uint32_t>(n)), arcSqrtModel(n)) << "n = " << n;
    std::mt19937 rng(11);
    std::uniform_int_distribution<uint32_t> any(1u << 22, 0x7FFF7FFF);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t n = any(rng);
        ASSERT_EQ(drv::ArcSqrt(n), arcSqrtModel(n)) << "n = " << n;
    }
}

TEST(ScaleToRadius, RoundsHalvesAwayFromZero) {
    struct Case {
        int16_t a, b;
        uint16_t c;
        int16_t want;
    };
    for (const Case k : {Case{1, 1, 2, 1}, Case{-1, 1, 2, -1}, Case{3, 5, 10, 2}, Case{-3, 5, 10, -2},
                         Case{1, 3, 10, 0}, Case{-1, 3, 10, 0}, Case{10, 20, 10, 20}, Case{0, 20, 10, 0},
                         Case{7, 24, 25, 7}, Case{32767, 32767, 32767, 32767}, Case{-32767, 32767, 32767, -32767}})
        EXPECT_EQ(drv::ScaleToRadius(k.a, k.b, k.c), k.want) << k.a << " * " << k.b << " / " << k.c;
}

// ---------------------------------------------------------------------------
// Drawing.

class WideArcTest : public SpanShapeTest {
protected:
    // An arc that draws nothing: the screen stays empty, the table and the
    // current position as they were.
    void expectNothingDrawn(const ArcCall& c) {
        SCOPED_TRACE(c.describe());
        both.call("MoveTo", {7, 8});
        fillScratch(both, scratch);
        const std::vector<uint8_t> table = scratchBytes(both, scratch);
        clearScreen(both);
        drawArc(c);
        EXPECT_EQ(screenDifference(both, {}), "");
        EXPECT_TRUE(scratchBytes(both, scratch) == table) << "the table is not touched";
        EXPECT_EQ(positionDifference(both, view, 7, 8), "");
    }
};

// Window -50 .. 50 at origin (100, 100): world (x, y) is screen (x + 150, y + 150).
const View kAround{-50, -50, 50, 50, 100, 100, 1};

using Rows = std::map<int, std::pair<int, int>>;

// Empty when the table's rows listed hold those runs and the screen shows
// them on those rows.
std::string rowsShown(Both& both, uint16_t scratch, const View& v, const Rows& rows) {
    std::string out;
    for (const auto& [y, r] : rows) {
        const auto got = tableRow(both, scratch, y - v.yMin);
        if (got != r)
            out += " table row " + std::to_string(y) + ": " + std::to_string(got.first) + ".." +
                   std::to_string(got.second) + ";";
        for (int x = v.xMin; x <= v.xMax; ++x) {
            const Pixel p = v.toScreen(x, y);
            if (both.pixel(p.x, p.y) != (x >= r.first && x <= r.second))
                out += " screen (" + std::to_string(x) + ", " + std::to_string(y) + ");";
        }
    }
    return out;
}

TEST_F(WideArcTest, HandCheckedQuarterRing) {
    open(kAround);
    const ArcCall c{0, 0, 10, 0, 0, 10, 20, 5};
    const Rows rows = {{0, {20, 24}},  {1, {20, 24}},  {2, {20, 24}},  {3, {20, 24}}, {4, {20, 24}},
                       {5, {19, 23}},  {10, {17, 22}}, {15, {13, 19}}, {19, {6, 15}}, {20, {1, 13}},
                       {21, {1, 12}},  {22, {1, 10}},  {23, {1, 7}},   {24, {1, 1}}};
    for (bool xorMode : {false, true}) {
        const DrawModel d = expectLikeModel(c, xorMode);
        EXPECT_EQ(rowsShown(both, scratch, view, rows), "");
        EXPECT_EQ(d.curX, 1);
        EXPECT_EQ(d.curY, 24);
        EXPECT_EQ(positionDifference(both, view, 1, 24), "");
    }
}

TEST_F(WideArcTest, HalfRingsOnEitherSide) {
    open(kAround);
    expectLikeModel(ArcCall{0, 0, 0, -5, 0, 5, 6, 3}, false);
    EXPECT_EQ(rowsShown(both, scratch, view, {{0, {6, 8}}, {-8, {1, 1}}, {8, {1, 1}}}), "");
    PixelSet mirrored;
    for (const Pixel& p : screenPixels(both)) mirrored.insert({2 * 150 - p.x, p.y});
    expectLikeModel(ArcCall{0, 0, 0, 5, 0, -5, 6, 3}, false);
    EXPECT_EQ(rowsShown(both, scratch, view, {{0, {-8, -6}}, {-8, {-1, -1}}, {8, {-1, -1}}}), "");
    EXPECT_EQ(screenDifference(both, mirrored), "") << "the left half is the mirror image";
}

TEST_F(WideArcTest, PointsOnOppositeSidesDrawNothing) {
    open(kAround);
    for (const ArcCall c : {ArcCall{0, 0, 5, 0, -5, 0, 10, 3}, ArcCall{0, 0, -5, 3, 5, 3, 10, 3},
                            ArcCall{0, 0, 1, -9, -1, 9, 10, 3}, ArcCall{0, 0, -1, 9, 1, -9, 10, 3}})
        expectNothingDrawn(c);
}

// The window test takes the band's reach, the larger of r and r + w - 1: a
// band one unit beyond a side of the window draws nothing and leaves the
// table alone; one that reaches the side is drawn.
TEST_F(WideArcTest, BandsBeyondASideOfTheWindowDrawNothing) {
    open(kAround);
    struct Case {
        const char* side;
        int cx, cy;  // the centre with the band one unit beyond the side
        int dx, dy;  // the step that brings the band onto the side
    };
    const Case cases[] = {
        {"right", 63, 0, -1, 0}, {"left", -63, 0, 1, 0}, {"below", 0, 63, 0, -1}, {"above", 0, -63, 0, 1}};
    for (const Case& k : cases)
        for (const int w : {3, -5}) {  // reach 12, and 10 from r itself
            const int beyond = w > 0 ? 0 : 2;
            const int cx = k.cx + beyond * k.dx, cy = k.cy + beyond * k.dy;
            for (const int side : {1, -1}) {  // right and left half rings
                SCOPED_TRACE(k.side);
                expectNothingDrawn({cx, cy, cx + 5 * side, cy - 5, cx + 5 * side, cy + 5, 10, w});
                const int x = cx + k.dx, y = cy + k.dy;
                expectLikeModel(ArcCall{x, y, x + 5 * side, y - 5, x + 5 * side, y + 5, 10, w}, false);
            }
        }
}

TEST_F(WideArcTest, WidthOneSetsOnePointPerRow) {
    open(kAround);
    expectLikeModel(ArcCall{0, 0, 3, -4, 3, 4, 10, 1}, false);
    for (int y = -8; y <= 8; ++y) {
        const auto row = tableRow(both, scratch, y - view.yMin);
        EXPECT_EQ(row.first, row.second) << "row " << y;
    }
    EXPECT_EQ(rowsShown(both, scratch, view, {{-8, {6, 6}}, {0, {10, 10}}, {8, {6, 6}}, {-9, {52, -52}}}), "");
    // A start point on the centre has a horizontal ray on the arc side.
    expectLikeModel(ArcCall{0, 0, 0, 0, 0, 0, 4, 1}, false);
    EXPECT_EQ(screenDifference(both, {view.toScreen(4, 0)}), "");
}

TEST_F(WideArcTest, WidthRules) {
    open(kAround);
    auto picture = [&](const ArcCall& c) {
        clearScreen(both);
        drawArc(c);
        return screenPixels(both);
    };
    // Even widths are made odd; a negative width lays the band inside r.
    EXPECT_EQ(picture({0, 0, 10, -3, 2, 10, 20, 4}), picture({0, 0, 10, -3, 2, 10, 20, 5}));
    EXPECT_EQ(picture({0, 0, 10, -3, 2, 10, 20, 0}), picture({0, 0, 10, -3, 2, 10, 20, 1}));
    const PixelSet inside = picture({0, 0, 10, -3, 2, 10, 10, -3});
    EXPECT_EQ(inside, picture({0, 0, 10, -3, 2, 10, 6, 5})) << "w = -3 fills radii 6 .. 10";
    EXPECT_FALSE(inside.empty());
    // The square of radius 6 misses the window's left edge (-50) while the
    // band reaches radius 10: the piece is drawn, as its positive-width twin.
    const PixelSet edge = picture({-57, 0, -50, -3, -48, 10, 10, -3});
    EXPECT_FALSE(edge.empty());
    EXPECT_EQ(edge, picture({-57, 0, -50, -3, -48, 10, 6, 5}));
    for (const ArcCall c : {ArcCall{0, 0, 10, -3, 2, 10, 10, -11}, ArcCall{0, 0, 10, -3, 2, 10, 0, 5},
                            ArcCall{0, 0, 10, -3, 2, 10, -4, 9}, ArcCall{0, 0, 10, -3, 2, 10, 10, -21}})
        EXPECT_TRUE(picture(c).empty()) << c.describe();
}

// Every circle point lies a column away from the centre, so a right-side
// piece never reaches the centre's column, nor a left-side one.
TEST_F(WideArcTest, NeverFillsTheCentreColumn) {
    open({0, 0, 639, 399, 0, 0, 1});
    std::mt19937 rng(3);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 30; ++i) {
        const int side = i % 2 == 0 ? 1 : -1;
        const ArcCall c{320, 200, 320 + side * pick(0, 50), 200 + pick(-50, 50), 320 + side * pick(0, 50),
                        200 + pick(-50, 50), pick(1, 60), pick(1, 40)};
        expectLikeModel(c, false);
        for (int y = 0; y < 400; ++y) EXPECT_FALSE(both.pixel(320, y)) << c.describe() << " row " << y;
    }
}

TEST_F(WideArcTest, RandomArcsMatchTheModel) {
    const View views[] = {
        {0, 0, 639, 399, 0, 0, 1},
        {-200, -100, 199, 199, 100, 50, 1},
        {0, 0, 299, 399, 0, 0, 1},
        {1000, -3000, 1299, -2801, 300, 150, 1},
    };
    std::mt19937 rng(8);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    open(views[0]);
    for (const View& v : views) {
        setView(v);
        for (int i = 0; i < 30; ++i) {
            const int cx = pick(v.xMin - 50, v.xMax + 50), cy = pick(v.yMin - 50, v.yMax + 50);
            const int r = pick(-2, 120), w = pick(-20, 60);
            const ArcCall c{cx, cy, cx + pick(-300, 300), cy + pick(-300, 300), cx + pick(-300, 300),
                            cy + pick(-300, 300), r, w};
            expectLikeModel(c, i % 2 == 1);
        }
    }
}

// Arcs whose box lies wholly in the window and on the screen: the rows that
// both circles reach and no radial edge does go straight to the table and
// the screen, walked out from the row nearest the centre (mirrored rows as
// pairs while both lie in the piece, then the longer side alone); the other
// rows go through the table. A half ring's rows are all the walk's, the
// smaller circle's k staying 1 past its radius. Each case reaches one part
// of that walk, one of its edges or one of the ways back to the table's own
// walk.
TEST_F(WideArcTest, ArcsWhollyInTheWindow) {
    struct Case {
        const char* what;
        View view;
        ArcCall arc;
    };
    const View screen{0, 0, 639, 399, 0, 0, 1};
    const View inside{-200, -100, 199, 199, 100, 50, 1};  // world (x, y) on screen (x + 300, y + 150)
    const View tall{0, 0, 639, 32000, 0, -4000, 1};       // rows 4000 .. 4399 on the screen
    const Case cases[] = {
        {"a half ring right of its centre", screen, {320, 200, 320, 110, 320, 290, 90, 9}},
        {"a half ring left of it", screen, {320, 200, 320, 290, 320, 110, 90, 31}},
        {"more rows below the centre than above", screen, {300, 200, 400, 150, 310, 390, 60, 12}},
        {"more rows above", screen, {300, 200, 310, 10, 400, 250, 60, 12}},
        {"left of the centre, more rows above", screen, {300, 200, 290, 390, 200, 150, 60, 12}},
        {"wholly below the centre", screen, {200, 100, 300, 120, 220, 300, 80, 20}},
        {"wholly above it", screen, {200, 300, 220, 100, 300, 280, 80, 20}},
        {"left and wholly below", screen, {400, 100, 380, 300, 300, 120, 80, 20}},
        {"left and wholly above", screen, {400, 300, 300, 280, 380, 100, 80, 20}},
        {"a negative width", screen, {320, 200, 400, 100, 400, 300, 60, -15}},
        {"a half ring of negative width", screen, {320, 200, 320, 100, 320, 300, 60, -15}},
        {"a half ring of width one", screen, {320, 200, 320, 150, 320, 250, 50, 1}},
        {"a half ring of radius one, width five", screen, {320, 200, 320, 190, 320, 210, 1, 4}},
        {"both points above the centre on its vertical", screen, {320, 200, 320, 150, 320, 100, 40, 9}},
        {"a start point at the centre", screen, {320, 200, 320, 200, 320, 300, 40, 9}},
        {"width one: both circles one", screen, {320, 200, 330, 100, 330, 300, 50, 1}},
        {"radius one: the centre's row alone", screen, {320, 200, 320, 190, 320, 210, 1, 1}},
        {"radius one, width two", screen, {320, 200, 321, 190, 321, 210, 1, 2}},
        {"a narrow piece: its radial edges hold every row both circles reach", screen, {320, 200, 400, 0, 400, 1, 40, 9}},
        {"thick and narrow: no row on both circles", screen, {100, 100, 200, 150, 200, 160, 5, 200}},
        {"touching the window's left side", inside, {-201, 50, -201, 0, -201, 100, 140, 9}},
        {"touching its right side", inside, {200, 50, 200, 100, 200, 0, 140, 9}},
        {"touching the screen's last column and row", screen, {491, 251, 491, 100, 491, 402, 140, 9}},
        {"runs from a byte's first column", screen, {7, 200, 7, 150, 7, 250, 40, 9}},
        {"runs to a byte's last column", screen, {632, 200, 632, 250, 632, 150, 40, 8}},
        {"in a band of its own in a tall window", tall, {100, 4030, 200, 4020, 200, 4040, 50, 9}},
        {"a band's last rows, the circle reaching past them", tall, {100, 4060, 200, 4040, 200, 4080, 100, 9}},
    };
    open(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setView(c.view);
        for (bool xorMode : {false, true}) {
            fillScratch(both, scratch);  // every row of the table must be written
            const DrawModel d = expectLikeModel(c.arc, xorMode);
            // The probe plots the window's top-left corner: on the screen
            // except in the tall window (whose position the harness's state
            // comparison holds).
            if (c.view.originY >= 0) {
                EXPECT_EQ(positionDifference(both, view, d.curX, d.curY), "");
            }
        }
    }
}

// Half rings wholly on the screen over a patterned screen: every row is a
// mirrored pair, and a run by OR goes as words where it spans two bytes or
// more. The screen must end as the pattern with the model's pixels ORed or
// XORed in: no pixel of a run's end bytes outside it changed. The centres
// take every bit of a byte and every bank; the widths give runs of one byte
// (width one), two, three and many, the radii rows past the smaller
// circle's end; the views a shift of whole bytes and one of half a byte;
// the last cases touch the screen's four sides.
TEST_F(WideArcTest, HalfRingsOverAPatternedScreen) {
    const View screen{0, 0, 639, 399, 0, 0, 1};
    const View inside{-200, -100, 199, 199, 100, 50, 1};  // world (x, y) on screen (x + 300, y + 150)
    std::vector<std::pair<View, ArcCall>> cases;
    for (const View& v : {screen, inside}) {
        const int cx0 = v.xMin == 0 ? 320 : 0, cy0 = v.yMin == 0 ? 200 : 40;
        for (int bit = 0; bit < 8; ++bit)
            for (const int r : {3, 40})
                for (const int w : {1, 4, 9, 20, 47})
                    for (const int side : {1, -1}) {
                        const int cx = cx0 + bit, cy = cy0 + bit % 4, reach = r + (w | 1) - 1;
                        cases.push_back({v, {cx, cy, cx, cy - side * reach, cx, cy + side * reach, r, w}});
                    }
    }
    cases.push_back({screen, {98, 98, 98, 196, 98, 0, 90, 9}});       // left: columns from 0, rows from 0
    cases.push_back({screen, {541, 301, 541, 203, 541, 399, 90, 9}});  // right: to column 639, row 399
    open(screen);
    uint32_t seed = 1;
    for (const auto& [v, c] : cases) {
        setView(v);
        for (bool xorMode : {false, true}) {
            SCOPED_TRACE(c.describe() + (xorMode ? " XOR" : " OR"));
            DrawModel d{view};
            SpanModel table(view);
            ASSERT_TRUE(modelWideArc(c, d, &table));
            std::vector<uint8_t> bytes(0x8000);
            for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u + seed) >> 13);
            ++seed;
            both.native().memory().copyIn(pc::linear(0xB800, 0), bytes.data(), bytes.size());
            both.image().memory().copyIn(pc::linear(0xB800, 0), bytes.data(), bytes.size());
            both.compare("patterning the screen");
            std::vector<uint8_t> want = bytes;
            for (const Pixel& p : d.screen(xorMode)) {
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (p.x & 7));
                uint8_t& b = want[(p.y & 3) * 0x2000 + (p.y >> 2) * 80 + (p.x >> 3)];
                b = xorMode ? b ^ bit : b | bit;
            }
            setXor(xorMode);
            drawArc(c);
            setXor(false);
            std::vector<uint8_t> got(0x8000);
            both.image().memory().copyOut(pc::linear(0xB800, 0), got.data(), got.size());
            std::string wrong;
            for (uint32_t i = 0; i < got.size(); ++i)
                if (got[i] != want[i] && wrong.size() < 200) wrong += " byte " + std::to_string(i) + ": " +
                                                                    std::to_string(got[i]) + " not " +
                                                                    std::to_string(want[i]) + ";";
            EXPECT_EQ(wrong, "");
            EXPECT_EQ(tableDifference(both, scratch, table), "");
        }
    }
}

// Pieces whose rays are steep (|x| <= |y|), so that each radial edge gives
// one point a row: slopes from the vertical to 45 degrees on both sides and
// in both directions of y, edges of a few rows, edges of over 20,000 rows
// from the screen down or up, and, centred off the screen so that the
// end's edge crosses it, such edges whose first rows lie above the window's
// and last ones below.
TEST_F(WideArcTest, SteepRadialEdgesOfEverySlope) {
    const int rays[][2] = {{0, 1}, {1, 1}, {1, 2}, {2, 3}, {3, 7}, {1, 9}, {5, 6}, {99, 100}, {1, 100}, {7, 3000}};
    const int bands[][2] = {{5, 9}, {40, 60}, {100, 99}, {2, 180}};
    open({0, 0, 639, 399, 0, 0, 1});
    for (const auto& ray : rays)
        for (const int side : {1, -1})
            for (const bool xorMode : {false, true}) {
                // Start above and end below on the right, the other way on the left.
                const int ux = side * ray[0], uy = side * ray[1];
                for (const auto& band : bands)
                    expectLikeModel(ArcCall{320, 200, 320 + ux, 200 - uy, 320 + ux, 200 + uy, band[0], band[1]},
                                    xorMode);
                const double length = std::hypot(ux, uy);
                const int cx = 320 - static_cast<int>(std::lround(1800 * ux / length));
                const int cy = 200 - static_cast<int>(std::lround(1800 * uy / length));
                expectLikeModel(ArcCall{cx, cy, cx + ux, cy - uy, cx + ux, cy + uy, 1000, 29000}, xorMode,
                                "the end's edge across the screen");
                expectLikeModel(ArcCall{320, 200, 320 + ux, 200 - uy, 320 + ux, 200 + uy, 20, 29000}, xorMode,
                                "edges of over 20,000 rows from the screen");
            }
}

// Many arcs whose boxes mostly lie on the screen, of every side, width and
// reach of their rows across the centre's row.
TEST_F(WideArcTest, RandomArcsOnTheScreen) {
    std::mt19937 rng(24);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    open({0, 0, 639, 399, 0, 0, 1});
    for (int i = 0; i < 120; ++i) {
        const int cx = pick(150, 490), cy = pick(150, 250);
        const int side = i % 2 == 0 ? 1 : -1;
        const ArcCall c{cx, cy, cx + side * pick(0, 40), cy + pick(-40, 40), cx + side * pick(0, 40),
                        cy + pick(-40, 40), pick(1, 100), pick(-30, 50)};
        expectLikeModel(c, i % 3 == 1);
    }
}

// Rings of large radii (8188 and 8191: inner circles of the largest radius
// whose rows are stepped from the row before, outer ones past it) seen
// through windows of 400 rows at the top of the circle, across its centre
// row and at its bottom: every row's x on both circles, in the table and on
// the screen, is the square root the model takes anew for each row.
TEST_F(WideArcTest, CircleRowsOfLargeRadii) {
    open({0, 0, 639, 399, 0, 0, 1});
    for (const int r : {1000, 8188, 8191, 12000, 32000}) {
        const int w = 5, reach = r + w - 1;
        const ArcCall right{0, 0, 1, -30000, 1, 30000, r, w};
        const ArcCall left{0, 0, -1, 30000, -1, -30000, r, w};
        for (const int yMin : {-reach, -200, reach - 399}) {
            SCOPED_TRACE("radius " + std::to_string(r) + ", rows from " + std::to_string(yMin));
            setView({0, yMin, 639, yMin + 399, 0, 0, 1});
            expectLikeModel(right, false);
            expectLikeModel(right, true);
            setView({-639, yMin, 0, yMin + 399, 0, 0, 1});
            expectLikeModel(left, false);
        }
    }
}

// At zoom 2 every world row is drawn through DrawLine, two on each screen
// row: in XOR mode their common pixels cancel.
TEST_F(WideArcTest, ZoomDrawsEveryWorldRow) {
    open({0, 0, 1279, 799, 0, 0, 2});
    const ArcCall c{640, 400, 900, 100, 900, 700, 200, 41};
    expectLikeModel(c, false);
    const PixelSet orPicture = screenPixels(both);
    expectLikeModel(c, true);
    EXPECT_NE(screenDifference(both, orPicture), "");
    setView({-300, -150, 1499, 899, 20, 30, 3});
    for (bool xorMode : {false, true}) {
        expectLikeModel(ArcCall{600, 400, 100, 100, 300, 800, 250, 60}, xorMode);
        // Rows below the zoom-1 row limit (yMin + 369) are drawn too.
        expectLikeModel(ArcCall{600, 700, 900, 650, 900, 800, 100, 30}, xorMode);
        EXPECT_NE(screenDifference(both, {}), "");
    }
}

TEST_F(WideArcTest, XorTwiceRestoresTheScreen) {
    open({0, 0, 639, 399, 0, 0, 1});
    clearScreen(both);
    both.call("FillRect", {100, 100, 400, 300});
    const PixelSet before = screenPixels(both);
    setXor(true);
    for (const ArcCall c : {ArcCall{250, 200, 400, 100, 400, 300, 50, 80}, ArcCall{250, 200, 100, 100, 200, 390, 10, 150}}) {
        drawArc(c);
        EXPECT_NE(screenDifference(both, before), "");
        drawArc(c);
        EXPECT_EQ(screenDifference(both, before), "") << c.describe();
    }
    setXor(false);
}

TEST_F(WideArcTest, PositionIsTheLastRowsRightEnd) {
    open(kAround);
    both.call("MoveTo", {3, 4});
    drawArc({0, 0, 5, 0, -5, 0, 10, 3});  // nothing drawn
    EXPECT_EQ(positionDifference(both, view, 3, 4), "");
    drawArc({200, 0, 10, 0, 0, 10, 20, 5});  // misses the window
    EXPECT_EQ(positionDifference(both, view, 3, 4), "");
    // A left-side piece whose lowest rows fall below the window: the last row
    // drawn is the window's last.
    DrawModel d = expectLikeModel(ArcCall{0, 30, -5, 35, -5, 60, 25, 9}, false);
    EXPECT_EQ(d.curY, 50);
    EXPECT_EQ(positionDifference(both, view, d.curX, d.curY), "");
}

TEST_F(WideArcTest, CallsOutsideTheLimitsWriteNothingElsewhere) {
    open({31500, 0, 32139, 399, 0, 0, 1});
    const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, scratch);
    const ArcCall nothing[] = {
        {32000, 200, 32100, 150, 32100, 250, 500, 301},   // reaches beyond 16 bits
        {32000, 200, 32100, 150, 32100, 250, 30000, 5001},  // r + w - 1 beyond 16 bits
        {32000, 200, 32100, 150, 32100, 250, 32767, 3},
        {-30000, 200, -29000, 150, -29000, 250, 100, 3},  // far outside the window
    };
    for (const ArcCall& c : nothing) {
        clearScreen(both);
        drawArc(c);
        EXPECT_EQ(screenDifference(both, {}), "") << c.describe();
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside) << c.describe();
    }
    // A point so far away that its distance leaves the exact range gives its
    // direction halved: the same piece as the halved point.
    setView({19800, -200, 20439, 199, 0, 0, 1});
    auto picture = [&](const ArcCall& c) {
        clearScreen(both);
        drawArc(c);
        return screenPixels(both);
    };
    const PixelSet far = picture({20000, 0, -20000, 10000, 20000, -150, 120, 40});
    EXPECT_FALSE(far.empty());
    EXPECT_EQ(far, picture({20000, 0, 0, 5000, 20000, -150, 120, 40}));
    EXPECT_TRUE(memoryOutsideDrawingAreas(both, scratch) == outside);
}

TEST_F(WideArcTest, NoScratchBufferDrawsNothing) {
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            openScreen(both);
            both.call("CloseDisplay", {});
        }
        both.call("SetWindow", {0, 0, 639, 399});
        both.call("SetOrigin", {0, 0});
        both.call("MoveTo", {9, 9});
        const std::vector<uint8_t> outside = memoryOutsideDrawingAreas(both, 0);
        clearScreen(both);
        drawArc({300, 200, 400, 150, 400, 250, 40, 21});
        EXPECT_EQ(screenDifference(both, {}), "") << "round " << round;
        EXPECT_TRUE(memoryOutsideDrawingAreas(both, 0) == outside) << "round " << round;
        EXPECT_EQ(positionDifference(both, view, 9, 9), "");
    }
}

// A wide line refused for want of a ScratchBuffer (after CloseTables) has
// noted its box for the fill; the next shape, an arc that notes none, must
// not take that note for its own and draw unclipped rows from a table the
// old blocks left: both builds draw the same and nothing past the screen.
TEST_F(WideArcTest, ARefusedShapesBoxIsNotTheNextArcs) {
    openScreen(both);
    both.call("DrawWideLineRel", {10, 10, 10, 10});
    both.call("DrawWideLineRel", {10, 10, 10, 10});
    both.call("DrawWideLineRel", {16, 8, 255, 63});
    both.call("CloseTables", {});
    both.call("DrawWideLineRel", {word(-32), 10, 10, 10});  // refused: no ScratchBuffer
    ASSERT_EQ(openDisplay(both, 15).status, 0);
    clearScreen(both);
    drawArc({15, 15, -15, 15, 15, 15, 15, 6});  // every call compared on both builds
}

}  // namespace
}  // namespace t3100test
