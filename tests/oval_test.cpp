// DrawOval and DrawOvalRel on both builds: circles and stadiums, outlined and
// filled, against a plain model of the midpoint walk; pictures checked by hand;
// the current position; XOR; clipping at the window; zoom; and calls outside
// the limits, which must draw nothing and write nowhere else.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/state/graphics_state.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {
namespace {

const View kScreenView{};
const View kInner{100, 50, 300, 200, 10, 20, 1};
const View kZoom2{0, 0, 1279, 799, 0, 0, 2};
const View kZoom3Offset{-300, -150, 1499, 899, 20, 30, 3};

struct Oval {
    int cx, cy, rx, ry;
    int fill;  // the whole argument word; only its low byte counts
};

std::string describe(const Oval& o, const View& v, bool xorMode) {
    return "DrawOval(" + std::to_string(o.cx) + ", " + std::to_string(o.cy) + ", " + std::to_string(o.rx) + ", " +
           std::to_string(o.ry) + ", " + std::to_string(o.fill) + ") in " + (xorMode ? "XOR" : "OR") + " mode, " +
           t3100test::describe(v);
}

// ---------------------------------------------------------------------------
// Reference model. Every screen pixel counts how often it is drawn; OR mode
// sets the pixels drawn at least once, XOR mode inverts those drawn an odd
// number of times.

using Counts = std::map<std::pair<int, int>, int>;

struct Outcome {
    Counts drawn;
    int curX = 0, curY = 0;
};

void plotWorld(Outcome& o, const View& v, int x, int y) {
    if (v.contains(x, y)) ++o.drawn[{v.screenX(x), v.screenY(y)}];
}

// An axis-parallel world rectangle (a line when one side is a single unit),
// ends in any order, every pixel it covers drawn once.
void worldRect(Outcome& o, const View& v, int x1, int y1, int x2, int y2) {
    const std::optional<ScreenRect> r =
        rectOnScreen(v, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (!r) return;
    for (int y = r->y1; y <= r->y2; ++y)
        for (int x = r->x1; x <= r->x2; ++x) ++o.drawn[{x, y}];
}
void worldLine(Outcome& o, const View& v, int x1, int y1, int x2, int y2) {
    worldRect(o, v, x1, y1, x2, y2);
    o.curX = x2, o.curY = y2;
}

// The octant points of the midpoint walk for radius r, from (0, r) while
// x < y, and (x, x) when the walk lands on the diagonal. y steps down after
// (x, y) when the midpoint (x + 1, y - 1/2) does not lie inside the circle by
// more than a quarter: 4(x + 1)^2 + (2y - 1)^2 - 4r^2 >= 1.
std::vector<std::pair<int, int>> octantPoints(int r) {
    std::vector<std::pair<int, int>> pts;
    int64_t x = 0, y = r;
    const int64_t rr = static_cast<int64_t>(r) * r;
    do {
        pts.emplace_back(static_cast<int>(x), static_cast<int>(y));
        if (4 * (x + 1) * (x + 1) + (2 * y - 1) * (2 * y - 1) - 4 * rr >= 1) --y;
        ++x;
    } while (x < y);
    if (x == y) pts.emplace_back(static_cast<int>(x), static_cast<int>(y));
    return pts;
}

void modelOval(Outcome& o, const View& v, int cx, int cy, int rx, int ry, bool filled);

// Filled circle: every row cy + k (|k| <= r) is one run between the circle's
// outermost outline points on that row, both scaled by the zoom; row cy is
// drawn twice. The last run drawn is the one of the walk's last point.
void modelFilledCircle(Outcome& o, const View& v, int cx, int cy, int r) {
    const auto pts = octantPoints(r);
    std::vector<int> halfWidth(static_cast<size_t>(r) + 1, -1);
    for (auto [a, b] : pts) {
        halfWidth[a] = std::max(halfWidth[a], b);
        halfWidth[b] = std::max(halfWidth[b], a);
    }
    const int z = v.zoom;
    for (int k = 0; k <= r; ++k) {
        const int h = halfWidth[k] * z;
        worldLine(o, v, cx - h, cy + k * z, cx + h, cy + k * z);
        worldLine(o, v, cx - h, cy - k * z, cx + h, cy - k * z);
    }
    const auto [a, b] = pts.back();
    if (a == b) {
        o.curX = cx + a * z, o.curY = cy - a * z;
    } else {  // the walk ended on a y step: the run pair (b, a) came last
        o.curX = cx + a * z, o.curY = cy - b * z;
    }
}

void modelOval(Outcome& o, const View& v, int cx, int cy, int rx, int ry, bool filled) {
    o.curX = cx, o.curY = cy;
    if (!v.meets(cx - rx, cy - ry, cx + rx, cy + ry)) return;
    if (rx == 0 || ry == 0) return;
    const int r = std::min(rx, ry), d = std::max(rx, ry) - r;
    const bool horizontal = rx > ry;
    const int sx = horizontal ? d : 0, sy = horizontal ? 0 : d;
    if (!filled) {
        if (d > 0) {
            if (horizontal) {
                worldLine(o, v, cx - d, cy + r, cx + d, cy + r);
                worldLine(o, v, cx - d, cy - r, cx + d, cy - r);
            } else {
                worldLine(o, v, cx + r, cy - d, cx + r, cy + d);
                worldLine(o, v, cx - r, cy - d, cx - r, cy + d);
            }
        }
        // Every octant point stands for eight points, each pushed d further
        // out along the long axis on its own side; coinciding ones count twice.
        for (auto [a, b] : octantPoints(r)) {
            const std::pair<int, int> eight[] = {{a + sx, b + sy},    {b + sx, a + sy},     {b + sx, -a - sy},
                                                 {-b - sx, -a - sy},  {-b - sx, a + sy},    {a + sx, -b - sy},
                                                 {-a - sx, -b - sy},  {-a - sx, b + sy}};
            for (auto [u, w] : eight) plotWorld(o, v, cx + u, cy + w);
        }
        o.curX = cx, o.curY = cy;
        return;
    }
    if (d == 0) {
        modelFilledCircle(o, v, cx, cy, r);
        return;
    }
    // A filled stadium: the body rectangle, then circular ends (each a
    // filled circle with its own window test) when r >= 2, whose screen
    // radius is the body's half-width r mapped by the zoom.
    const int x1 = horizontal ? cx - d : cx, y1 = horizontal ? cy : cy - d;
    const int x2 = horizontal ? cx + d : cx, y2 = horizontal ? cy : cy + d;
    worldRect(o, v, x1 - (horizontal ? 0 : r), y1 - (horizontal ? r : 0), x2 + (horizontal ? 0 : r),
              y2 + (horizontal ? r : 0));
    if (r >= 2) {
        const int capRadius = r / v.zoom;
        modelOval(o, v, x2, y2, capRadius, capRadius, true);
        modelOval(o, v, x1, y1, capRadius, capRadius, true);
    }
    o.curX = x2, o.curY = y2;
}

Outcome model(const View& v, const Oval& c) {
    Outcome o;
    modelOval(o, v, c.cx, c.cy, c.rx, c.ry, (c.fill & 0xFF) != 0);
    return o;
}

void apply(ScreenModel& screen, const Counts& drawn, bool xorMode) {
    for (const auto& [p, n] : drawn) {
        if (!ScreenModel::onScreen(p.first, p.second)) {
            ADD_FAILURE() << "model pixel off the screen: " << p.first << "," << p.second;
            continue;
        }
        if (!xorMode)
            screen.set(p.first, p.second);
        else if (n % 2 == 1)
            screen.invert(p.first, p.second);
    }
}

// ---------------------------------------------------------------------------

class OvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(both, 40);
        ASSERT_FALSE(HasFatalFailure());
    }

    void setMode(bool xorMode) { both.call(xorMode ? "SetXorMode" : "SetOrMode", {}); }
    void oval(const Oval& o) { both.call("DrawOval", {word(o.cx), word(o.cy), word(o.rx), word(o.ry), word(o.fill)}); }
    void moveTo(int x, int y) { both.call("MoveTo", {word(x), word(y)}); }

    // The current position, read on the native side after checking that the
    // image's GraphicsState agrees.
    std::pair<int, int> position(const std::string& what) {
        EXPECT_TRUE(both.compare(what));
        return {drv::gs.curX, drv::gs.curY};
    }

    // Draws the oval over a noisy screen and compares screen and current
    // position with the model.
    void expectLikeModel(const View& v, const Oval& o, bool xorMode, uint32_t seed) {
        const std::string what = describe(o, v, xorMode);
        applyView(both, v);
        setMode(xorMode);
        putNoise(both, seed);
        moveTo(-7, -9);
        ScreenModel want = ScreenModel::of(both);
        const Outcome m = model(v, o);
        apply(want, m.drawn, xorMode);
        oval(o);
        EXPECT_SCREEN_EQ(want, both) << what;
        EXPECT_EQ(position(what), std::make_pair(m.curX, m.curY)) << what;
    }

    // Pixels set on an empty screen by one call at zoom 1, whole-screen window.
    std::vector<std::pair<int, int>> drawnAlone(const Oval& o, bool xorMode = false) {
        clearScreen();
        applyView(both, View{});
        setMode(xorMode);
        oval(o);
        std::vector<std::pair<int, int>> set;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (both.pixel(x, y)) set.emplace_back(x, y);
        return set;
    }
    // Zeroes the whole frame buffer on both PCs, the unshown bytes too.
    void clearScreen() {
        std::memset(both.native().memory().videoMemory(), 0, pc::kVideoBytes);
        std::memset(both.image().memory().videoMemory(), 0, pc::kVideoBytes);
        both.compare("clearing the screen by hand");
    }

    Both both;
};

using PixelList = std::vector<std::pair<int, int>>;

PixelList sorted(PixelList v) {
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}
PixelList rectPixels(int x1, int y1, int x2, int y2) {
    PixelList v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.emplace_back(x, y);
    return v;
}
PixelList joined(PixelList a, const PixelList& b) {
    a.insert(a.end(), b.begin(), b.end());
    return sorted(a);
}
PixelList modelPixels(const Oval& o) {
    const Outcome m = model(View{}, o);
    PixelList v;
    for (const auto& [p, n] : m.drawn) v.push_back(p);
    return sorted(v);
}
std::string show(const PixelList& v) {
    std::string s;
    for (size_t i = 0; i < v.size() && i < 40; ++i)
        s += " (" + std::to_string(v[i].first) + "," + std::to_string(v[i].second) + ")";
    return v.size() > 40 ? s + " ..." : s;
}

// ---------------------------------------------------------------------------
// Pictures checked by hand, each written out.

TEST_F(OvalTest, RadiusOneOutlineSetsFourPixelsEachTwiceSoNoneInXor) {
    const PixelList four = sorted({{100, 101}, {101, 100}, {99, 100}, {100, 99}});
    EXPECT_EQ(show(drawnAlone({100, 100, 1, 1, 0})), show(four));
    EXPECT_EQ(position("radius 1 outline"), std::make_pair(100, 100));
    EXPECT_EQ(show(drawnAlone({100, 100, 1, 1, 0}, true)), "") << "XOR: every point is plotted twice";
}

TEST_F(OvalTest, OutlineVisitsTheHandCheckedOctantPoints) {
    struct Case {
        int r;
        PixelList octant;
    };
    const Case cases[] = {
        {3, {{0, 3}, {1, 3}, {2, 2}}},
        {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}}},
        {8, {{0, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6}}},
    };
    for (const Case& c : cases) {
        PixelList want;
        for (auto [a, b] : c.octant)
            for (int sa : {-1, 1})
                for (int sb : {-1, 1}) {
                    want.emplace_back(200 + sa * a, 150 + sb * b);
                    want.emplace_back(200 + sb * b, 150 + sa * a);
                }
        EXPECT_EQ(show(drawnAlone({200, 150, c.r, c.r, 0})), show(sorted(want))) << "radius " << c.r;
    }
}

TEST_F(OvalTest, HorizontalStadiumOutline) {
    const int cx = 300, cy = 200;
    const PixelList got = drawnAlone({cx, cy, 10, 4, 0});
    EXPECT_EQ(show(got), show(modelPixels({cx, cy, 10, 4, 0})));
    for (int x = cx - 6; x <= cx + 6; ++x) {
        EXPECT_TRUE(both.pixel(x, cy + 4)) << "lower side at x " << x;
        EXPECT_TRUE(both.pixel(x, cy - 4)) << "upper side at x " << x;
    }
    EXPECT_TRUE(both.pixel(cx - 10, cy));
    EXPECT_TRUE(both.pixel(cx + 10, cy));
    int minX = 9999, maxX = -9999, minY = 9999, maxY = -9999;
    for (auto [x, y] : got) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_EQ(minX, cx - 10);
    EXPECT_EQ(maxX, cx + 10);
    EXPECT_EQ(minY, cy - 4);
    EXPECT_EQ(maxY, cy + 4);
    EXPECT_EQ(position("stadium outline"), std::make_pair(cx, cy)) << "outlines end at the centre";
}

TEST_F(OvalTest, FilledCirclesOfRadiusThreeAndOne) {
    const int cx = 50, cy = 60;
    PixelList three = joined(rectPixels(cx - 3, cy - 1, cx + 3, cy + 1), rectPixels(cx - 1, cy - 3, cx + 1, cy - 3));
    three = joined(three, rectPixels(cx - 1, cy + 3, cx + 1, cy + 3));
    three = joined(three, rectPixels(cx - 2, cy - 2, cx + 2, cy - 2));
    three = joined(three, rectPixels(cx - 2, cy + 2, cx + 2, cy + 2));
    EXPECT_EQ(show(drawnAlone({cx, cy, 3, 3, 1})), show(three));
    EXPECT_EQ(position("filled radius 3"), std::make_pair(cx + 2, cy - 2));

    const PixelList one = sorted({{cx - 1, cy}, {cx, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}});
    EXPECT_EQ(show(drawnAlone({cx, cy, 1, 1, 1})), show(one));
    EXPECT_EQ(position("filled radius 1"), std::make_pair(cx, cy - 1));

    // The centre row is drawn twice, so XOR leaves only the other rows.
    const PixelList oneXor = sorted({{cx, cy - 1}, {cx, cy + 1}});
    EXPECT_EQ(show(drawnAlone({cx, cy, 1, 1, 1}, true)), show(oneXor));
}

TEST_F(OvalTest, FilledStadiums) {
    const int cx = 320, cy = 200;
    // r = 1: the body only, no circular ends.
    EXPECT_EQ(show(drawnAlone({cx, cy, 10, 1, 1})), show(rectPixels(cx - 9, cy - 1, cx + 9, cy + 1)));
    EXPECT_EQ(position("filled 10x1"), std::make_pair(cx + 9, cy));
    // r = 4: the body and filled circles of radius 4 at both ends.
    PixelList want = rectPixels(cx - 4, cy - 6, cx + 4, cy + 6);
    want = joined(want, modelPixels({cx, cy + 6, 4, 4, 1}));
    want = joined(want, modelPixels({cx, cy - 6, 4, 4, 1}));
    EXPECT_EQ(show(drawnAlone({cx, cy, 4, 10, 1})), show(want));
    EXPECT_EQ(position("filled 4x10"), std::make_pair(cx, cy + 6));
}

TEST_F(OvalTest, RelativeFormIsTheAbsoluteOneAroundTheCurrentPosition) {
    struct Case {
        int fromX, fromY, dx, dy, rx, ry, fill;
    };
    const Case cases[] = {{40, 40, 5, -5, 3, 3, 0}, {200, 100, -30, 12, 9, 9, 1}, {100, 300, 7, 7, 12, 5, 0}};
    for (const Case& c : cases) {
        const PixelList want = drawnAlone({c.fromX + c.dx, c.fromY + c.dy, c.rx, c.ry, c.fill});
        const auto wantPos = position("absolute");
        clearScreen();
        moveTo(c.fromX, c.fromY);
        both.call("DrawOvalRel", {word(c.dx), word(c.dy), word(c.rx), word(c.ry), word(c.fill)});
        PixelList got;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (both.pixel(x, y)) got.emplace_back(x, y);
        EXPECT_EQ(show(got), show(want)) << "DrawOvalRel(" << c.dx << ", " << c.dy << ") from " << c.fromX << "," << c.fromY;
        EXPECT_EQ(position("relative"), wantPos);
    }
    EXPECT_EQ(show(drawnAlone({45, 35, 3, 3, 0})), show(modelPixels({45, 35, 3, 3, 0})));
}

TEST_F(OvalTest, ZoomScalesFilledCirclesButNotOutlines) {
    for (int fill : {0, 1}) {
        clearScreen();
        applyView(both, kZoom2);
        oval({400, 300, 10, 10, fill});
        int minX = 9999, maxX = -9999, minY = 9999, maxY = -9999;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (both.pixel(x, y))
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                    maxY = std::max(maxY, y);
        const int reach = fill ? 10 : 5;  // pixels either side of the centre (200, 150)
        EXPECT_EQ(minX, 200 - reach) << "fill " << fill;
        EXPECT_EQ(maxX, 200 + reach) << "fill " << fill;
        EXPECT_EQ(minY, 150 - reach) << "fill " << fill;
        EXPECT_EQ(maxY, 150 + reach) << "fill " << fill;
        // The walk for radius 10 ends on the diagonal at (7, 7), scaled by 2.
        EXPECT_EQ(position("zoom 2"), fill ? std::make_pair(414, 286) : std::make_pair(400, 300)) << "fill " << fill;
    }
}

TEST_F(OvalTest, WindowTestOnTheBoundingBox) {
    const View& inner = kInner;
    struct Case {
        View view;
        Oval oval;
        bool passes;
    };
    const Case cases[] = {
        {kScreenView, {-20, 50, 10, 10, 0}, false},  // the hand-checked case, left of the window
        {inner, {79, 120, 20, 20, 1}, false},  {inner, {80, 120, 20, 20, 1}, true},    // left edge
        {inner, {321, 120, 20, 20, 1}, false}, {inner, {320, 120, 20, 20, 1}, true},   // right edge
        {inner, {200, 29, 20, 20, 1}, false},  {inner, {200, 30, 20, 20, 1}, true},    // top edge
        {inner, {200, 222, 30, 21, 1}, false}, {inner, {200, 221, 30, 21, 1}, true},   // bottom edge
        {inner, {79, 120, 20, 20, 0}, false},  {inner, {80, 120, 20, 20, 0}, true},
        {inner, {200, 120, 0, 5, 0}, false},   {inner, {200, 120, 5, 0, 1}, false},    // zero radius
        {inner, {200, 120, 0, 0, 1}, false},   {inner, {200, 120, 0, 5, 1}, false},
        // The test takes the radius in world units also where a filled
        // circle's runs reach radius * zoom: this one would reach x = 5.
        {kZoom2, {-15, 300, 10, 10, 1}, false}, {kZoom2, {-10, 300, 10, 10, 1}, true},
    };
    uint32_t seed = 500;
    for (const Case& c : cases)
        for (bool xorMode : {false, true}) {
            const std::string what = describe(c.oval, c.view, xorMode);
            const Outcome m = model(c.view, c.oval);
            ASSERT_EQ(!m.drawn.empty(), c.passes) << "model: " << what;
            expectLikeModel(c.view, c.oval, xorMode, seed++);
            if (!c.passes) {
                EXPECT_EQ(position(what), std::make_pair(c.oval.cx, c.oval.cy)) << what;
            }
        }
}

// ---------------------------------------------------------------------------
// Against the model: every kind, clipped at the window, mapped with origin and
// zoom, in both write modes over a noisy screen.

struct ModelCase {
    View view;
    Oval oval;
};

const ModelCase kModelCases[] = {
    // circles, outline and filled, around the screen and at its edges
    {kScreenView, {100, 100, 1, 1, 0}},  {kScreenView, {100, 100, 2, 2, 0}},
    {kScreenView, {13, 17, 3, 3, 0}},    {kScreenView, {320, 200, 17, 17, 0}},
    {kScreenView, {320, 200, 150, 150, 0}}, {kScreenView, {320, 200, 250, 250, 0}},
    {kScreenView, {0, 0, 30, 30, 0}},    {kScreenView, {639, 399, 45, 45, 0}},
    {kScreenView, {100, 100, 1, 1, 1}},  {kScreenView, {100, 100, 2, 2, 1}},
    {kScreenView, {300, 200, 8, 8, 0xFF}}, {kScreenView, {320, 200, 199, 199, 1}},
    {kScreenView, {320, 200, 250, 250, 1}}, {kScreenView, {5, 395, 20, 20, 1}},
    {kScreenView, {300, 200, 8, 8, 0x100}},  // high byte only: an outline
    // stadiums outlined, both axes, thin ones
    {kScreenView, {200, 150, 10, 4, 0}}, {kScreenView, {300, 200, 4, 10, 0}},
    {kScreenView, {50, 50, 7, 1, 0}},    {kScreenView, {60, 60, 1, 7, 0}},
    {kScreenView, {320, 10, 300, 30, 0}}, {kScreenView, {630, 200, 12, 300, 0}},
    // clipped at an inner window, centre outside but the box overlapping
    {kInner, {100, 120, 30, 30, 0}},     {kInner, {90, 120, 20, 20, 0}},
    {kInner, {310, 210, 40, 40, 1}},     {kInner, {200, 45, 60, 12, 0}},
    {kInner, {200, 125, 150, 100, 0}},   {kInner, {200, 125, 120, 120, 1}},
    // zoom: outlines in world units, filled circles in screen pixels
    {kZoom2, {400, 300, 10, 10, 0}},     {kZoom2, {400, 300, 10, 10, 1}},
    {kZoom2, {641, 401, 33, 33, 1}},     {kZoom2, {5, 7, 40, 40, 1}},
    {kZoom2, {640, 400, 80, 20, 0}},     {kZoom3Offset, {-290, -140, 60, 60, 0}},
    {kZoom3Offset, {600, 400, 25, 25, 1}}, {kZoom3Offset, {600, 400, 300, 120, 0}},
    {kZoom3Offset, {1490, 890, 30, 30, 1}},
    // filled stadiums (wide lines with circular ends)
    {kScreenView, {200, 150, 10, 4, 1}},  {kScreenView, {300, 200, 4, 10, 1}},
    {kScreenView, {200, 150, 10, 1, 1}},  {kScreenView, {200, 150, 1, 10, 1}},
    {kScreenView, {100, 100, 6, 2, 1}},   {kScreenView, {400, 300, 40, 13, 1}},
    {kInner, {110, 60, 50, 20, 1}},       {kInner, {290, 190, 12, 40, 1}},
    {kZoom2, {600, 400, 30, 6, 1}},       {kZoom3Offset, {0, 0, 8, 90, 1}},
};

// Circles, filled and outlined, whose box lies just inside each side of the
// window, on it, or one pixel beyond, in windows smaller than the screen and
// moved on it, at zoom 1 and 2: the rows and points inside go to the screen
// untested (at zoom 2 the outline's points skip the window test), the
// others are clipped run by run or point by point.
TEST_F(OvalTest, CirclesNearTheWindowsSides) {
    const View views[] = {{100, 50, 299, 249, 20, 30, 1}, {0, 0, 599, 369, 40, 30, 1},
                          {200, 100, 999, 699, 20, 30, 2}};
    uint32_t seed = 700;
    for (const View& v : views) {
        for (const int r : {1, 8, 40})
            for (const int d : {-1, 0, 1})
                for (const int fill : {0, 1})
                    for (bool xorMode : {false, true}) {
                        expectLikeModel(v, {v.xMin + r + d, 150, r, r, fill}, xorMode, seed++);
                        expectLikeModel(v, {v.xMax - r - d, 150, r, r, fill}, xorMode, seed++);
                        expectLikeModel(v, {200, v.yMin + r + d, r, r, fill}, xorMode, seed++);
                        expectLikeModel(v, {200, v.yMax - r - d, r, r, fill}, xorMode, seed++);
                    }
    }
}

// Filled circles wholly on the screen at zoom 1 with their centre at each
// of 16 columns and radii from 1 to 24: every row's run starts and ends at
// each bit of a byte, its whole bytes start on both sides of a word and
// number from none to several, odd and even. Against the model, in both
// modes over noise.
TEST_F(OvalTest, VisibleFilledCirclesAtEveryBytePhase) {
    uint32_t seed = 1500;
    for (int cx = 96; cx < 112; ++cx)
        for (const int r : {1, 2, 3, 4, 5, 6, 7, 9, 12, 17, 24})
            for (bool xorMode : {false, true}) expectLikeModel(kScreenView, {cx, 150 + r % 4, r, r, 1}, xorMode, seed++);
}

// Outlined stadiums, long axis x, wholly on the screen at zoom 1 (their two
// sides drawn as one run pair) with the centre at each of 16 columns and on
// rows of every bank, half-lengths from 1 (sides of three pixels) to ones
// spanning several bytes, radii from 1; then at the sides of an inner
// window and of the screen in a wider window, inside, on and one beyond
// (the sides then drawn as lines). Against the model in both modes over
// noise (the ones partly off the screen on both builds); the current
// position is the centre.
TEST_F(OvalTest, HorizontalStadiumOutlinesOnTheScreen) {
    uint32_t seed = 2100;
    for (int cx = 96; cx < 112; ++cx)
        for (const auto& [d, r] : {std::pair{1, 1}, {2, 3}, {5, 1}, {7, 2}, {9, 4}, {16, 6}, {30, 9}})
            for (bool xorMode : {false, true})
                expectLikeModel(kScreenView, {cx, 150 + (cx + d) % 4, r + d, r, 0}, xorMode, seed++);
    const View views[] = {{100, 50, 299, 249, 20, 30, 1}, {0, 0, 999, 799, -100, -60, 1}};
    for (const View& v : views) {
        const int left = std::max(v.xMin, v.xMin - v.originX), right = std::min(v.xMax, v.xMin + 639 - v.originX);
        const int top = std::max(v.yMin, v.yMin - v.originY), bottom = std::min(v.yMax, v.yMin + 399 - v.originY);
        for (const int beyond : {-1, 0, 1})
            for (bool xorMode : {false, true}) {
                const Oval ovals[] = {{left + 12 - beyond, 150, 12, 3, 0}, {right - 12 + beyond, 150, 12, 3, 0},
                                      {200, top + 3 - beyond, 12, 3, 0},  {200, bottom - 3 + beyond, 12, 3, 0}};
                for (const Oval& o : ovals) {
                    if (beyond == 1 && v.xMax > 639) {  // partly off the screen: both builds
                        applyView(both, v);
                        setMode(xorMode);
                        putNoise(both, seed++);
                        oval(o);
                        EXPECT_EQ(position(describe(o, v, xorMode)), std::make_pair(o.cx, o.cy));
                        continue;
                    }
                    expectLikeModel(v, o, xorMode, seed++);
                }
            }
    }
}

// A window larger than the screen, moved up and left of it: a circle,
// filled or outlined, whose box touches a side of the screen from inside is
// drawn whole, the same pixels as the circle at the same screen place in a
// screen-sized window; one a pixel beyond is drawn as the run-by-run or
// point-by-point path draws it (both builds compared after every call).
TEST_F(OvalTest, CirclesAtTheScreensSidesInAWiderWindow) {
    const View wide{0, 0, 999, 799, -100, -60, 1};  // screen: world 100..739 by 60..459
    for (const int r : {1, 8, 40})
        for (const int fill : {0, 1})
            for (bool xorMode : {false, true}) {
                const Oval inside[] = {{100 + r, 250, r, r, fill}, {739 - r, 250, r, r, fill},
                                       {400, 60 + r, r, r, fill}, {400, 459 - r, r, r, fill}};
                for (const Oval& o : inside) {
                    const std::string what = describe(o, wide, xorMode);
                    const PixelList want = drawnAlone({o.cx - 100, o.cy - 60, r, r, fill}, xorMode);
                    const auto [wantX, wantY] = position(what + ", alone");
                    clearScreen();
                    applyView(both, wide);
                    setMode(xorMode);
                    oval(o);
                    PixelList got;
                    for (int y = 0; y < 400; ++y)
                        for (int x = 0; x < 640; ++x)
                            if (both.pixel(x, y)) got.emplace_back(x, y);
                    EXPECT_EQ(show(got), show(want)) << what;
                    EXPECT_EQ(got.size(), want.size()) << what;
                    EXPECT_EQ(position(what), std::make_pair(wantX + 100, wantY + 60)) << what;
                }
                const Oval beyond[] = {{99 + r, 250, r, r, fill}, {740 - r, 250, r, r, fill},
                                       {400, 59 + r, r, r, fill}, {400, 460 - r, r, r, fill}};
                for (const Oval& o : beyond) {
                    applyView(both, wide);
                    setMode(xorMode);
                    putNoise(both, static_cast<uint32_t>(o.cx * 7 + o.cy));
                    oval(o);
                }
            }
}

// Outlines at zoom 2 and 3 whose box lies in a window that maps past the
// screen's sides (the window as wide as the ZoomTable is built, the origin
// moving it left and up or right and down): the points of each quad
// (+-h, +-v) that land on the screen are drawn and the others dropped, also
// where a quad has one column or row off the screen and the other on it.
// Circles against the model with its off-screen points dropped, over noise,
// in both modes; stadiums (whose sides are lines, dropped whole when an end
// lands off the screen) on both builds.
TEST_F(OvalTest, ZoomedOutlinesPartlyOffTheScreen) {
    struct Case {
        View view;
        bool lowSides;  // the screen's left and top sides cross the window, else its right and bottom
    };
    const Case cases[] = {{{0, 0, 1279, 1279, -200, -150, 2}, true},
                          {{0, 0, 1279, 1279, 200, 150, 2}, false},
                          {{-600, -450, 1319, 1469, -100, -80, 3}, true},
                          {{-600, -450, 1319, 1469, 100, 80, 3}, false}};
    uint32_t seed = 1100;
    for (const Case& c : cases) {
        const View& v = c.view;
        // The world column and row on the crossed screen sides, and a
        // column and row well inside the screen.
        const int sideX = v.xMin + ((c.lowSides ? 0 : 639) - v.originX) * v.zoom;
        const int sideY = v.yMin + ((c.lowSides ? 0 : 399) - v.originY) * v.zoom;
        const int midX = v.xMin + (320 - v.originX) * v.zoom, midY = v.yMin + (200 - v.originY) * v.zoom;
        for (const int r : {1, 2, 7, 40})
            for (const int d : {-2 * r, -1, 0, 1, 2 * r})
                for (const int stretch : {0, 5})
                    for (bool xorMode : {false, true}) {
                        const Oval ovals[] = {{sideX + d, midY, r + stretch, r, 0},
                                              {sideX + d, midY, r, r + stretch, 0},
                                              {midX, sideY + d, r + stretch, r, 0},
                                              {midX, sideY + d, r, r + stretch, 0},
                                              {sideX + d, sideY + d, r, r, 0}};
                        for (const Oval& o : ovals) {
                            const std::string what = describe(o, v, xorMode);
                            ASSERT_TRUE(v.contains(o.cx - o.rx, o.cy - o.ry) && v.contains(o.cx + o.rx, o.cy + o.ry))
                                << "the box lies in the window: " << what;
                            applyView(both, v);
                            setMode(xorMode);
                            putNoise(both, seed++);
                            if (stretch != 0) {
                                oval(o);
                                continue;
                            }
                            ScreenModel want = ScreenModel::of(both);
                            Outcome m = model(v, o);
                            std::erase_if(m.drawn,
                                          [](const auto& p) { return !ScreenModel::onScreen(p.first.first, p.first.second); });
                            apply(want, m.drawn, xorMode);
                            oval(o);
                            EXPECT_SCREEN_EQ(want, both) << what;
                            EXPECT_EQ(position(what), std::make_pair(o.cx, o.cy)) << what;
                        }
                    }
    }
}

// Zoomed outlines whose box lies in the window with radii around the
// largest the short walk takes (8,191) and far beyond it, where the walk's
// decision value needs more than 16 bits: at zoom 40 against the model
// with its off-screen points dropped, and at zoom 2 through the widest
// window (table offsets wrapping round 16 bits) on both builds.
TEST_F(OvalTest, ZoomedOutlinesOfLargeRadii) {
    const View zoom40{0, 0, 25559, 25559, 0, 0, 40};
    uint32_t seed = 1700;
    for (const int r : {8190, 8191, 8192, 12000})
        for (bool xorMode : {false, true}) {
            if (r == 12000 && xorMode) continue;
            const Oval o{12780, 12780, r, r, 0};
            const std::string what = describe(o, zoom40, xorMode);
            applyView(both, zoom40);
            setMode(xorMode);
            putNoise(both, seed++);
            ScreenModel want = ScreenModel::of(both);
            Outcome m = model(zoom40, o);
            std::erase_if(m.drawn, [](const auto& p) { return !ScreenModel::onScreen(p.first.first, p.first.second); });
            apply(want, m.drawn, xorMode);
            oval(o);
            EXPECT_SCREEN_EQ(want, both) << what;
        }
    const View widest{-32768, -32768, 32767, 32767, 0, 0, 2};
    applyView(both, widest);
    putNoise(both, seed++);
    oval({0, 0, 16384, 16384, 0});
    setMode(true);
    oval({-100, 50, 20007, 20000, 0});
}

// At zoom 2 the ZoomTable is built for the window's first 1,280 columns; a
// wider window reaches its entries past them, which hold what they held
// before (not i div 2). Outlines there, in the window, on both builds.
TEST_F(OvalTest, ZoomedOutlinesPastTheBuiltTable) {
    const View wide{0, 0, 3999, 2999, -600, -500, 2};
    uint32_t seed = 1300;
    for (const int cx : {1270, 1279, 1280, 1290, 1500})
        for (const int r : {2, 9, 30})
            for (bool xorMode : {false, true}) {
                applyView(both, wide);
                setMode(xorMode);
                putNoise(both, seed++);
                oval({cx, cx - 200, r, r, 0});
                oval({cx, 1100, r + 4, r, 0});
            }
}

// Stadium outlines whose straight half-length d passes 16,383, so that
// 2d leaves 16 bits and the walk's offsets y + d reach 32,767, both axes:
// at zoom 1 across the screen (the curve tested point by point) against the
// model in both modes over noise; at zoom 2 in the widest window (the
// zoomed path, its table offsets wrapping round 16 bits) on both builds.
TEST_F(OvalTest, StadiumsWhoseSidesReachTheSixteenBitEdge) {
    const Oval screenCases[] = {{0, 200, 32767, 60, 0},  {320, 0, 40, 32767, 0}, {100, 150, 16484, 100, 0},
                                {200, 100, 7, 16391, 0}, {-1, 200, 32766, 1, 0}};
    uint32_t seed = 1900;
    for (const Oval& o : screenCases)
        for (bool xorMode : {false, true}) expectLikeModel(kScreenView, o, xorMode, seed++);
    const View widest{-32768, -32768, 32767, 32767, 0, 0, 2};
    const Oval zoomedCases[] = {{0, 0, 32767, 100, 0}, {0, 0, 100, 32767, 0}, {-100, 50, 32000, 16500, 0},
                                {300, -200, 16384, 16383, 0}};
    for (const Oval& o : zoomedCases)
        for (bool xorMode : {false, true}) {
            applyView(both, widest);
            setMode(xorMode);
            putNoise(both, seed++);
            oval(o);
            EXPECT_EQ(position(describe(o, widest, xorMode)), std::make_pair(o.cx, o.cy));
        }
}

TEST_F(OvalTest, EveryKindMatchesTheModelInBothModes) {
    uint32_t seed = 1;
    for (const ModelCase& c : kModelCases) {
        for (bool xorMode : {false, true}) expectLikeModel(c.view, c.oval, xorMode, seed++);
    }
}

TEST_F(OvalTest, LargeCirclesAcrossTheWindow) {
    // Radii far beyond the screen whose offsets still fit in 16 bits: only
    // the arcs through the window are drawn.
    const Oval cases[] = {
        {-15000, 200, 15300, 15300, 0}, {-15000, 200, 15300, 15300, 1},
        {320, 16000, 15900, 15900, 0},  {320, -16000, 20000, 16100, 0},
        {0, 0, 32767, 32767, 0},
    };
    uint32_t seed = 900;
    for (const Oval& o : cases) expectLikeModel(kScreenView, o, false, seed++);
}

// ---------------------------------------------------------------------------
// Outside the limits: no fault, nothing drawn, and nothing written outside the
// frame buffer; the current position is the centre.

TEST_F(OvalTest, CallsOutsideTheLimitsDrawNothing) {
    struct Case {
        const char* what;
        View view;
        Oval oval;
    };
    const View farLeft{-32768, 0, -32129, 399, 0, 0, 1};
    const View farRight{32000, 0, 32639, 399, 0, 0, 1};
    const View zoom40{0, 0, 25559, 15999, 0, 0, 40};
    const Case cases[] = {
        {"negative x radius", kScreenView, {100, 100, -5, 10, 0}},
        {"negative y radius, filled", kScreenView, {100, 100, 10, -5, 1}},
        {"both radii negative", kScreenView, {100, 100, -3, -3, 1}},
        {"most negative radius", kScreenView, {100, 100, -32768, 20, 0}},
        {"offsets that would wrap into the window", farLeft, {100, 200, 32767, 32767, 0}},
        {"filled, offsets that would wrap", farLeft, {100, 200, 32767, 32767, 1}},
        {"right edge beyond 16 bits", farRight, {32700, 200, 100, 100, 0}},
        {"filled circle reaching past 16 bits at zoom 40", zoom40, {12000, 8000, 600, 600, 1}},
        {"filled stadium wider than a 16-bit width", kScreenView, {0, 0, 20000, 16384, 1}},
    };
    uint32_t seed = 700;
    for (const Case& c : cases) {
        applyView(both, c.view);
        putNoise(both, seed++);
        const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
        const ScreenModel before = ScreenModel::of(both);
        oval(c.oval);
        const std::string what = std::string(c.what) + ": " + describe(c.oval, c.view, false);
        EXPECT_SCREEN_EQ(before, both) << what;
        EXPECT_TRUE(memoryOutsideFrameBuffer(both) == outside) << what;
        EXPECT_EQ(position(what), std::make_pair(c.oval.cx, c.oval.cy)) << what;
    }
}

TEST_F(OvalTest, LimitsAreExactAtTheSixteenBitEdge) {
    const View farRight{32000, 0, 32639, 399, 0, 0, 1};
    // cx + r = 32767 still fits and is drawn; one more is not.
    expectLikeModel(farRight, {32667, 200, 100, 100, 0}, false, 31);
    clearScreen();
    applyView(both, farRight);
    oval({32668, 200, 100, 100, 0});
    EXPECT_EQ(screenDifference(ScreenModel{}, ScreenModel::of(both)), "");
    // A filled circle reaching exactly 32,767 at zoom 40.
    const View zoom40{0, 0, 25559, 15999, 0, 0, 40};
    expectLikeModel(zoom40, {12767, 8000, 500, 500, 1}, false, 32);
    // The widest filled stadium whose width is a 16-bit value.
    expectLikeModel(kScreenView, {320, 200, 16400, 16383, 1}, false, 33);
}

TEST_F(OvalTest, ZoomWithoutTableOrZoomZeroDrawsNothing) {
    for (int z : {0, 2}) {  // zoom 0 with the table held, then zoom 2 without one
        applyView(both, kScreenView);
        if (z == 2) {
            both.call("SetZoom", {2});
            both.call("CloseTables", {});  // the zoom stays 2 with no table held
        } else {
            both.call("SetZoom", {0});
        }
        putNoise(both, 40 + z);
        const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
        const ScreenModel before = ScreenModel::of(both);
        for (int fill : {0, 1}) {
            oval({300, 200, 20, 20, fill});
            EXPECT_SCREEN_EQ(before, both) << "zoom " << z << " fill " << fill;
            EXPECT_EQ(position("zoom"), std::make_pair(300, 200));
        }
        EXPECT_TRUE(memoryOutsideFrameBuffer(both) == outside) << "zoom " << z;
    }
}

}  // namespace
}  // namespace t3100test
