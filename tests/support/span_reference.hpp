// Reference model of the filled shapes that go through the SpanTable (wide
// arcs and wide lines), written plainly and apart from the driver: square
// roots by their definition, edges by the closed-form line walk of
// line_reference.hpp, the table as a map from world row to extremes, and
// every drawing step as the world lines, rectangles and screen runs it makes.
// Each screen pixel counts how often it is drawn: OR mode lights those drawn
// at least once, XOR mode inverts those drawn an odd number of times.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pc/memory.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/scratch_buffer.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {

// --- square roots ----------------------------------------------------------

// The smallest k >= 1 with k * (k + 1) > n.
inline int64_t arcSqrtModel(int64_t n) {
    int64_t k = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(n))) - 2);
    while (k > 1 && (k - 1) * k > n) --k;
    while (k * (k + 1) <= n) ++k;
    return k;
}

// Length of a sloped wide line: at most 8 Newton steps from M, quotients
// rounded half up.
inline int64_t wideLineLengthModel(int64_t m, int64_t M) {
    const int64_t n = m * m + M * M;
    int64_t g = M, next = g;
    for (int step = 0; step < 8; ++step) {
        if (g == 0) g = 1;
        const int64_t q = n / g + (2 * (n % g) >= g ? 1 : 0);
        next = (g + q) / 2;
        if (next == g) break;
        g = next;
    }
    return next == 0 ? 1 : next;
}

// --- the screen as draw counts ---------------------------------------------

struct DrawModel {
    View view;
    std::map<Pixel, int> counts;
    int curX = 0, curY = 0;
    std::vector<Segment> lines;  // every DrawLine, in order

    void pixels(const PixelSet& s) {
        for (const Pixel& p : s) ++counts[p];
    }
    // DrawLine: the current position moves to the second end.
    void line(int x1, int y1, int x2, int y2) {
        lines.push_back({x1, y1, x2, y2});
        pixels(worldLinePixels(view, {x1, y1, x2, y2}));
        curX = x2;
        curY = y2;
    }
    // FillRect(x1, y1, x2, y2): every pixel it covers once.
    void rect(int x1, int y1, int x2, int y2) {
        const std::optional<ScreenRect> r = rectOnScreen(view, x1, y1, x2, y2);
        if (!r) return;
        for (int y = r->y1; y <= r->y2; ++y)
            for (int x = r->x1; x <= r->x2; ++x) ++counts[{x, y}];
    }
    // ScreenLine(a, row, b, row).
    void run(int a, int row, int b) {
        for (int x = a; x <= b; ++x) ++counts[{x, row}];
    }
    // DrawOval(cx, cy, r, r, 1): rows of the midpoint walk, offsets times
    // the zoom; the position ends at the last run's second end.
    void filledCircle(int cx, int cy, int r) {
        curX = cx;
        curY = cy;
        if (!view.meets(cx - r, cy - r, cx + r, cy + r)) return;
        if (r <= 0) return;
        const int z = view.zoom;
        auto rowPair = [&](int u, int v) {
            line(cx - v * z, cy + u * z, cx + v * z, cy + u * z);
            line(cx - v * z, cy - u * z, cx + v * z, cy - u * z);
        };
        int x = 0, y = r, p = 1 - r, e = 1, se = 1 - 2 * r;
        do {
            rowPair(x, y);
            e += 2;
            if (p < 0) {
                se += 2;
                p += e;
            } else {
                rowPair(y, x);
                se += 4;
                p += se;
                --y;
            }
            ++x;
        } while (x < y);
        if (x == y) rowPair(x, y);
    }

    PixelSet screen(bool xorMode) const {
        PixelSet s;
        for (const auto& [p, n] : counts)
            if (xorMode ? (n % 2) != 0 : n > 0) s.insert(p);
        return s;
    }
};

// --- the SpanTable ---------------------------------------------------------

inline int saturate16(int v) { return std::clamp(v, -32768, 32767); }

// Last world row the table covers: at zoom 1 the last window row that lands
// on the screen, otherwise the window's last row.
inline int spanRowLimit(const View& v) {
    return v.zoom == 1 ? std::min(v.yMax, v.yMin + 399 - v.originY) : v.yMax;
}

struct SpanModel {
    View view;
    int first = 0, last = -1;           // rows covered
    std::map<int, std::pair<int, int>> points;  // row -> smallest, largest x added

    explicit SpanModel(const View& v) : view(v), first(v.yMin), last(spanRowLimit(v)) {}

    void add(int x, int y) {
        if (y < first || y > last) return;
        auto [it, fresh] = points.try_emplace(y, x, x);
        if (!fresh) {
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
    }
    // What the table holds for row y after the reset and the points.
    std::pair<int, int> row(int y) const {
        int left = saturate16(view.xMax + 2), right = saturate16(view.xMin - 2);
        if (auto it = points.find(y); it != points.end()) {
            left = std::min(left, it->second.first);
            right = std::max(right, it->second.second);
        }
        return {left, right};
    }
    bool drawsRow(int y) const {
        const auto [left, right] = row(y);
        return !(left > view.xMax || right < view.xMin);
    }

    // Every row through DrawLine.
    void fillThroughLines(DrawModel& d) const {
        for (int y = first; y <= last; ++y)
            if (drawsRow(y)) d.line(row(y).first, y, row(y).second, y);
    }
    // Straight onto the screen. Zoom 1: moved by the origin, cut to the
    // screen's columns. Other zooms: cut to the window's columns, mapped,
    // all world rows of one screen row as one run.
    void fillDirect(DrawModel& d) const {
        const View& v = view;
        if (v.zoom == 1) {
            for (int y = first; y <= last; ++y) {
                if (!drawsRow(y)) continue;
                const int a = v.screenX(row(y).first), b = v.screenX(row(y).second);
                const int s = v.screenY(y);
                if (a > 639 || b < 0 || s < 0 || s > 399) continue;
                d.run(std::max(a, 0), s, std::min(b, 639));
            }
            return;
        }
        std::map<int, std::pair<int, int>> merged;  // screen row -> run
        for (int y = first; y <= last; ++y) {
            if (!drawsRow(y)) continue;
            const int lo = std::max(row(y).first, v.xMin), hi = std::min(row(y).second, v.xMax);
            const int s = v.screenY(y);
            auto [it, fresh] = merged.try_emplace(s, lo, hi);
            if (!fresh) {
                it->second.first = std::min(it->second.first, lo);
                it->second.second = std::max(it->second.second, hi);
            }
        }
        for (const auto& [s, r] : merged) {
            if (s < 0 || s > 399) continue;
            const int a = std::max(v.screenX(r.first), 0);
            const int b = std::min(v.screenX(r.second), 639);
            if (a <= b) d.run(a, s, b);
        }
    }
};

// --- wide arcs ---------------------------------------------------------------

struct ArcCall {
    int cx, cy, x1, y1, x2, y2, r, w;
    std::string describe() const {
        return "DrawWideArc(" + std::to_string(cx) + ", " + std::to_string(cy) + ", " + std::to_string(x1) + ", " +
               std::to_string(y1) + ", " + std::to_string(x2) + ", " + std::to_string(y2) + ", " +
               std::to_string(r) + ", " + std::to_string(w) + ")";
    }
    std::vector<uint16_t> words() const {
        return {word(cx), word(cy), word(x1), word(y1), word(x2), word(y2), word(r), word(w)};
    }
};

// The arc's table and drawing; false when the call draws nothing before
// the table is touched. Coordinates stay well inside 16 bits.
inline bool modelWideArc(const ArcCall& c, DrawModel& d, SpanModel* tableOut = nullptr) {
    const View& v = d.view;
    const int w = static_cast<int16_t>(c.w | 1);
    const int R = c.r + w - 1;
    if (c.r <= 0 || R <= 0) return false;
    // The bounding square of the larger radius (r itself for a negative width).
    const int reach = std::max(c.r, R);
    if (!v.meets(c.cx - reach, c.cy - reach, c.cx + reach, c.cy + reach)) return false;
    const int sx = c.x1 - c.cx, sy = c.y1 - c.cy, ex = c.x2 - c.cx, ey = c.y2 - c.cy;
    int side;
    if (sx > 0)
        side = ex >= 0 ? 1 : 0;
    else if (sx < 0)
        side = ex <= 0 ? -1 : 0;
    else if (ex != 0)
        side = ex > 0 ? 1 : -1;
    else
        side = sy <= ey ? 1 : -1;
    if (side == 0) return false;

    const int64_t lenS = arcSqrtModel(int64_t{sx} * sx + int64_t{sy} * sy);
    const int64_t lenE = arcSqrtModel(int64_t{ex} * ex + int64_t{ey} * ey);
    auto scale = [](int a, int b, int64_t len) {
        const int64_t mag = (2 * int64_t{std::abs(a)} * b / len + 1) / 2;
        return static_cast<int>(a < 0 ? -mag : mag);
    };
    auto circleX = [&](int rad, int y) {
        return side * static_cast<int>(arcSqrtModel(int64_t{rad} * rad - int64_t{y} * y));
    };
    struct P {
        int u, v;
    };
    auto onCircle = [&](int rad, int dirY, int64_t len) {
        const int vv = scale(dirY, rad, len);
        return P{circleX(rad, vv), vv};
    };
    const P innerStart = onCircle(c.r, sy, lenS), innerEnd = onCircle(c.r, ey, lenE);
    const P outerStart = onCircle(R, sy, lenS), outerEnd = onCircle(R, ey, lenE);

    SpanModel t(v);
    auto add = [&](int u, int vv) { t.add(c.cx + u, c.cy + vv); };
    auto radial = [&](P p, P q) {
        if (std::abs(q.u - p.u) <= std::abs(q.v - p.v)) {
            if (p.v > q.v) std::swap(p, q);
            const int dx = q.u - p.u, dy = std::max(q.v - p.v, 1);
            for (int y = p.v; y <= q.v; ++y) add(p.u + ((y - p.v) * dx + dy / 2) / dy, y);
        } else {
            if (p.u > q.u) std::swap(p, q);
            const int dx = q.u - p.u, dy = q.v - p.v;
            for (int x = p.u; x <= q.u; ++x) add(x, p.v + ((x - p.u) * dy + dx / 2) / dx);
        }
    };
    auto circular = [&](int rad, int ya, int yb) {
        if (ya > yb) std::swap(ya, yb);
        for (int y = ya; y <= yb; ++y) add(circleX(rad, y), y);
    };
    radial(innerStart, outerStart);
    radial(innerEnd, outerEnd);
    circular(c.r, innerStart.v, innerEnd.v);
    circular(R, outerStart.v, outerEnd.v);
    t.fillThroughLines(d);
    if (tableOut) *tableOut = t;
    return true;
}

// --- wide lines --------------------------------------------------------------

// The points of the screen-line walk from (x1, y1) to (x2, y2), as
// walkPixels gives them, with 64-bit products for edges of any length.
template <class Visit>
void edgePoints(int x1, int y1, int x2, int y2, Visit&& visit) {
    const int64_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const bool alongX = adx >= ady;
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t major = alongX ? adx : ady, minor = alongX ? ady : adx;
    const int minorSign = alongX ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
    for (int64_t k = 0; k <= major; ++k) {
        const int moved = major == 0 ? 0 : static_cast<int>((2 * k * minor + major - 1) / (2 * major));
        if (alongX)
            visit(x1 + static_cast<int>(k), y1 + minorSign * moved);
        else
            visit(x1 + minorSign * moved, y1 + static_cast<int>(k));
    }
}

struct WideLineCall {
    int x1, y1, x2, y2, w, style;
    std::string describe() const {
        return "DrawWideLine(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " + std::to_string(x2) + ", " +
               std::to_string(y2) + ", " + std::to_string(w) + ", " + std::to_string(style) + ")";
    }
    std::vector<uint16_t> words() const {
        return {word(x1), word(y1), word(x2), word(y2), word(w), word(style)};
    }
};

struct Corners {
    int x[4], y[4];
};

enum class WideKind { Horizontal, Vertical, Diagonal, Sloped };

inline WideKind wideCorners(const WideLineCall& c, Corners& k) {
    const int w = static_cast<int16_t>(c.w | 1), h = w >> 1;
    const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    if (dy == 0) {
        k = {{c.x1, c.x1, c.x2, c.x2}, {c.y1 + h, c.y1 - h, c.y1 + h, c.y1 - h}};
        return WideKind::Horizontal;
    }
    if (dx == 0) {
        k = {{c.x1 - h, c.x1 + h, c.x1 - h, c.x1 + h}, {c.y1, c.y1, c.y2, c.y2}};
        return WideKind::Vertical;
    }
    int offX, offY;
    WideKind kind;
    if (std::abs(dx) == std::abs(dy)) {
        const int a = static_cast<int>((int64_t{w} * 7071 + 5000) / 10000) >> 1;
        offX = dy > 0 ? a : -a;
        offY = dx < 0 ? a : -a;
        kind = WideKind::Diagonal;
    } else {
        int64_t ex = std::abs(dx), ey = std::abs(dy);
        while (std::max(ex, ey) > 46340) {  // longer lines are halved for the root
            ex >>= 1;
            ey >>= 1;
        }
        const int64_t len = wideLineLengthModel(std::min(ex, ey), std::max(ex, ey));
        auto half = [&](int64_t extent) {
            const int64_t p = int64_t{w} * extent;
            return static_cast<int>((p / len + (2 * (p % len) >= len ? 1 : 0)) >> 1);
        };
        offX = dy >= 0 ? half(ey) : -half(ey);
        offY = dx < 0 ? half(ex) : -half(ex);
        kind = WideKind::Sloped;
    }
    k = {{c.x1 + offX, c.x1 - offX, c.x2 + offX, c.x2 - offX}, {c.y1 + offY, c.y1 - offY, c.y2 + offY, c.y2 - offY}};
    return kind;
}

// DrawWideLine on the model; the table of a sloped filled line goes to
// tableOut, and the result says whether the call used the table.
// Coordinates stay inside 16 bits.
inline bool modelWideLine(const WideLineCall& c, DrawModel& d, SpanModel* tableOut = nullptr) {
    const View& v = d.view;
    const int w = static_cast<int16_t>(c.w | 1), h = w >> 1;
    const uint8_t style = static_cast<uint8_t>(c.style);
    bool tabled = false;
    auto finish = [&] {
        d.curX = c.x2;
        d.curY = c.y2;
        return tabled;
    };
    if (w < 0) return finish();
    Corners k;
    const WideKind kind = wideCorners(c, k);
    const bool axis = kind == WideKind::Horizontal || kind == WideKind::Vertical;
    if (!axis) {
        const int minX = *std::min_element(k.x, k.x + 4), maxX = *std::max_element(k.x, k.x + 4);
        const int minY = *std::min_element(k.y, k.y + 4), maxY = *std::max_element(k.y, k.y + 4);
        if (minX > v.xMax || maxX < v.xMin || minY > spanRowLimit(v) || maxY < v.yMin) return finish();
    }
    auto side = [&](int a, int b) { d.line(k.x[a], k.y[a], k.x[b], k.y[b]); };
    if (style == 0) {
        side(0, 1);
        side(0, 2);
        side(3, 1);
        side(3, 2);
        return finish();
    }
    if (axis) {
        d.rect(std::min(k.x[0], k.x[3]), std::min(k.y[0], k.y[3]), std::max(k.x[0], k.x[3]),
               std::max(k.y[0], k.y[3]));
    } else if (kind == WideKind::Diagonal) {
        const int offX = k.x[0] - c.x1, offY = k.y[0] - c.y1;
        const int stepX = offX > 0 ? -1 : offX < 0 ? 1 : 0, stepY = offY > 0 ? -1 : offY < 0 ? 1 : 0;
        int s = offX, t = offY;
        do {
            d.line(c.x1 - s, c.y1 - t - stepY, c.x2 - s - stepX, c.y2 - t);
            d.line(c.x1 - s, c.y1 - t, c.x2 - s, c.y2 - t);
            d.line(c.x1 + s + stepX, c.y1 + t, c.x2 + s, c.y2 + t + stepY);
            d.line(c.x1 + s, c.y1 + t, c.x2 + s, c.y2 + t);
            s += stepX;
            t += stepY;
        } while (t != 0);
        d.line(c.x1, c.y1, c.x2, c.y2);
    } else {
        SpanModel t(v);
        auto edge = [&](int a, int b) { edgePoints(k.x[a], k.y[a], k.x[b], k.y[b], [&](int x, int y) { t.add(x, y); }); };
        edge(0, 2);
        edge(0, 1);
        edge(1, 3);
        edge(2, 3);
        t.fillDirect(d);
        if (tableOut) *tableOut = t;
        tabled = true;
    }
    if (style == 2 && h >= 2) {
        // Caps have the screen size of the half-width, like the body.
        const int r = h / v.zoom;
        d.filledCircle(c.x2, c.y2, r);
        d.filledCircle(c.x1, c.y1, r);
    }
    return finish();
}

// --- observing both builds ----------------------------------------------------

// Row i of the SpanTable as the native PC holds it (equal on both).
inline std::pair<int, int> tableRow(Both& both, uint16_t scratchSeg, int i) {
    const uint32_t a = pc::linear(scratchSeg, 0) + 4 * static_cast<uint32_t>(i);
    const uint8_t* m = both.native().memory().data();
    return {static_cast<int16_t>(m[a] | (m[a + 1] << 8)), static_cast<int16_t>(m[a + 2] | (m[a + 3] << 8))};
}

// Empty when the table's rows 0 .. rows - 1 hold what the model says.
inline std::string tableDifference(Both& both, uint16_t scratchSeg, const SpanModel& t) {
    std::string out;
    int shown = 0;
    for (int y = t.first; y <= t.last; ++y) {
        const auto got = tableRow(both, scratchSeg, y - t.first);
        const auto want = t.row(y);
        if (got != want && shown++ < 6)
            out += " row " + std::to_string(y) + ": " + std::to_string(got.first) + ".." +
                   std::to_string(got.second) + " want " + std::to_string(want.first) + ".." +
                   std::to_string(want.second) + ";";
    }
    return out;
}

// The native PC's memory apart from the frame buffer and the ScratchBuffer
// (pass 0 for no ScratchBuffer): a change there is a stray write.
inline std::vector<uint8_t> memoryOutsideDrawingAreas(Both& both, uint16_t scratchSeg) {
    std::vector<uint8_t> v(both.native().memory().data(), both.native().memory().data() + pc::kMemorySize);
    const uint32_t video = pc::linear(pc::kVideoSegment, 0);
    std::fill(v.begin() + video, v.begin() + video + pc::kVideoBytes, 0);
    if (scratchSeg != 0) {
        const uint32_t s = pc::linear(scratchSeg, 0);
        std::fill(v.begin() + s, v.begin() + s + 0x4000, 0);
    }
    return v;
}

// A test of the span shapes on both builds: the display open, a view set.
class SpanShapeTest : public ::testing::Test {
protected:
    void open(const View& v, uint16_t maxZoom = 16) {
        openScreen(both, maxZoom);
        ASSERT_FALSE(HasFatalFailure());
        setView(v);
        scratch = scratchSegment(both);
        ASSERT_NE(scratch, 0);
    }
    void setView(const View& v) {
        applyView(both, v);
        view = v;
    }
    void setXor(bool on) { both.call(on ? "SetXorMode" : "SetOrMode", {}); }
    void drawWide(const WideLineCall& c) { both.call("DrawWideLine", std::span<const uint16_t>(c.words())); }
    void drawArc(const ArcCall& c) { both.call("DrawWideArc", std::span<const uint16_t>(c.words())); }

    // Draws c on a cleared screen and compares the screen (and, for
    // tableOut, the SpanTable) with the model; returns the model.
    template <class Call>
    DrawModel expectLikeModel(const Call& c, bool xorMode, const std::string& what = "") {
        SCOPED_TRACE(c.describe() + (xorMode ? " XOR " : " OR ") + what);
        DrawModel d{view};
        d.curX = d.curY = 0;
        SpanModel table(view);
        bool tabled = false;
        if constexpr (std::is_same_v<Call, ArcCall>)
            tabled = modelWideArc(c, d, &table);
        else
            tabled = modelWideLine(c, d, &table);
        clearScreen(both);
        setXor(xorMode);
        if constexpr (std::is_same_v<Call, ArcCall>)
            drawArc(c);
        else
            drawWide(c);
        EXPECT_EQ(screenDifference(both, d.screen(xorMode)), "");
        // One band of rows: the table holds all of them.
        if (tabled && table.last - table.first < 4096) {
            EXPECT_EQ(tableDifference(both, scratch, table), "");
        }
        setXor(false);
        return d;
    }

    Both both;
    View view;
    uint16_t scratch = 0;
};

}  // namespace t3100test
