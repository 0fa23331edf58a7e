// DrawWideArc: the band of a ring on one side of its centre. Its two radial
// and two circular edges are walked into the SpanTable, and every row is
// drawn as DrawLine draws it. The circle's points are an integer square root
// per row, stepped from the row before; only the y of each direction is
// scaled to a radius, the x is taken on the circle.
#include "driver/shapes/wide_arc.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "driver/port/entry_args.hpp"
#include "driver/shapes/shapes.hpp"
#include "driver/shapes/span_table.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

// Squares below this give ArcSqrt its exact result.
constexpr uint32_t kExactSquareBound = 0x7FFF8000;  // 0xFFFF * 0x8000

// A direction from the centre, as the difference of two world points.
struct Direction {
    int32_t x, y;
};

// A point relative to the centre.
struct ArcPoint {
    int16_t u, v;
};


// +1 when the piece lies right of the centre, -1 left, 0 when the points lie
// on opposite sides of the vertical through the centre.
int16_t arcSide(Direction s, Direction e) {
    if (s.x > 0) return e.x >= 0 ? 1 : 0;
    if (s.x < 0) return e.x <= 0 ? -1 : 0;
    if (e.x > 0) return 1;
    if (e.x < 0) return -1;
    return s.y <= e.y ? 1 : -1;  // both on the vertical: clockwise on the screen
}

uint32_t squaredLength(Direction d) {
    return static_cast<uint32_t>(d.x * d.x) + static_cast<uint32_t>(d.y * d.y);
}

// A point so far from the centre that its squared distance leaves the exact
// range gives its direction halved until it fits: the same ray, told less
// finely.
Direction shortened(Direction d) {
    while (magnitude(d.x) > INT16_MAX || magnitude(d.y) > INT16_MAX || squaredLength(d) >= kExactSquareBound) {
        d.x >>= 1;
        d.y >>= 1;
    }
    return d;
}

// A circle's x row by row: ArcSqrt(n) for n = rad * rad - y * y, the
// smallest k >= 1 with k * (k + 1) > n, found by stepping the k of the row
// before while n lies outside k's range lo = (k - 1) * k <= n < hi =
// k * (k + 1). Down to the centre row n grows from row to row and below it
// n shrinks, so k only rises until the centre row and only falls after it.
// Rows keep |y| <= rad.
struct CircleRoot {
    int32_t n = 0, k = 1, lo = 0, hi = 2;

    CircleRoot() = default;
    // Row y, whose root is known when not 0.
    CircleRoot(int16_t rad, int32_t y, uint16_t known)
        : n(int32_t{rad} * rad - y * y), k(known != 0 ? known : ArcSqrt(static_cast<uint32_t>(n))),
          lo((k - 1) * k), hi(k * (k + 1)) {}
    // From row y to row y + 1.
    void next(int32_t y) {
        n -= 2 * y + 1;
        if (y < 0) {
            while (hi <= n) {
                ++k;
                lo = hi;
                hi += 2 * k;
            }
        } else {
            while (k > 1 && lo > n) {
                --k;
                hi = lo;
                lo -= 2 * k;
            }
        }
    }
};

// Passes the points of the edges, relative to the centre, to the SpanRows.
// Walks over rows skip the rows outside the band, which would be ignored
// anyway.
struct ArcWalk {
    int16_t cx, cy;
    int16_t side;  // +1 right, -1 left

    // x of the circle of radius rad at height y, on the arc side; never 0.
    int16_t circleX(int16_t rad, int16_t y) const {
        const uint32_t n = static_cast<uint32_t>(int32_t{rad} * rad) - static_cast<uint32_t>(int32_t{y} * y);
        return static_cast<int16_t>(side * static_cast<int32_t>(ArcSqrt(n)));
    }

    ArcPoint onCircle(int16_t rad, int16_t dirY, uint16_t length) const {
        const int16_t v = ScaleToRadius(dirY, rad, length);
        return {circleX(rad, v), v};
    }
};

// The walk over the rows of one band.
struct BandWalk {
    const ArcWalk& arc;
    SpanRows& rows;

    void add(int32_t u, int32_t v) const {
        rows.add(static_cast<int16_t>(arc.cx + u), static_cast<int16_t>(arc.cy + v));
    }
    int32_t bandTop() const { return rows.firstRow() - arc.cy; }
    int32_t bandBottom() const { return rows.lastRow() - arc.cy; }

    // The half divisor is added before a division that truncates toward
    // zero, so a positive slope rounds to nearest and a negative one stops
    // short.
    void radialEdge(ArcPoint p, ArcPoint q) const {
        if (magnitude(q.u - p.u) <= magnitude(q.v - p.v)) {
            if (p.v > q.v) std::swap(p, q);
            const int32_t dx = q.u - p.u;
            const int32_t dy = std::max<int32_t>(q.v - p.v, 1);
            const int32_t to = std::min<int32_t>(q.v, bandBottom());
            for (int32_t y = std::max<int32_t>(p.v, bandTop()); y <= to; ++y)
                add(p.u + ((y - p.v) * dx + dy / 2) / dy, y);
        } else {
            if (p.u > q.u) std::swap(p, q);
            const int32_t dx = q.u - p.u;
            const int32_t dy = q.v - p.v;
            for (int32_t x = p.u; x <= q.u; ++x) add(x, p.v + ((x - p.u) * dy + dx / 2) / dx);
        }
    }

    // The rows of a circle between two of its points, inside the band.
    struct CircleRows {
        int32_t from, to;
        CircleRoot root;
    };
    CircleRows circleRows(int16_t rad, ArcPoint a, ArcPoint b) const {
        if (a.v > b.v) std::swap(a, b);
        const int32_t from = std::max<int32_t>(a.v, bandTop()), to = std::min<int32_t>(b.v, bandBottom());
        if (from > to) return {from, to, CircleRoot{}};  // no row: from may lie beyond the circle
        const uint16_t k = from == a.v ? static_cast<uint16_t>(magnitude(a.u)) : 0;
        return {from, to, CircleRoot(rad, from, k)};
    }
    // Rows from .. to of one circle.
    void circleRun(CircleRoot& c, int32_t from, int32_t to) const {
        for (int32_t y = from; y <= to; c.next(y), ++y) add(arc.side * c.k, y);
    }

    // Both circular edges; on the rows both reach, one loop steps both roots
    // and widens each row once.
    void circularEdges(int16_t inner, ArcPoint ia, ArcPoint ib, int16_t outer, ArcPoint oa, ArcPoint ob) const {
        CircleRows in = circleRows(inner, ia, ib), out = circleRows(outer, oa, ob);
        const int32_t from = std::max(in.from, out.from), to = std::min(in.to, out.to);
        if (from > to) {
            circleRun(in.root, in.from, in.to);
            circleRun(out.root, out.from, out.to);
            return;
        }
        circleRun(in.root, in.from, from - 1);
        circleRun(out.root, out.from, from - 1);
        for (int32_t y = from; y <= to; in.root.next(y), out.root.next(y), ++y) {
            const int32_t x1 = arc.side * in.root.k, x2 = arc.side * out.root.k;
            rows.widen(static_cast<int16_t>(arc.cx + std::min(x1, x2)), static_cast<int16_t>(arc.cx + std::max(x1, x2)),
                       static_cast<int16_t>(arc.cy + y));
        }
        circleRun(in.root, to + 1, in.to);
        circleRun(out.root, to + 1, out.to);
    }
};

}  // namespace

uint16_t ArcSqrt(uint32_t n) {
    // The first value, a power of two, lies above the root and within twice
    // it, so the steps come down onto it in a few divisions.
    uint32_t g = uint32_t{1} << ((std::bit_width(n) + 1) / 2);
    uint32_t next = g;
    for (int step = 0; step < 14; ++step) {
        next = (n / g + g + 1) >> 1;  // at least 1, so g never becomes 0
        if (next == g) break;
        g = next;
    }
    return static_cast<uint16_t>(next);
}

int16_t ScaleToRadius(int16_t a, int16_t b, uint16_t c) {
    const auto twice = static_cast<uint32_t>(2 * magnitude(a)) * static_cast<uint16_t>(b);
    const auto rounded = static_cast<int32_t>((twice / c + 1) >> 1);
    return static_cast<int16_t>(a < 0 ? -rounded : rounded);
}

void DrawWideArc(int16_t cx, int16_t cy, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r,
                 int16_t w) {
    const int32_t outer = int32_t{r} + static_cast<int16_t>(w | 1) - 1;
    if (r <= 0 || outer <= 0 || !zoomMapHeld()) return;
    // A negative width puts the band inside r, so the larger of the two radii
    // bounds it, for the window test too.
    const int32_t reach = std::max<int32_t>(r, outer);
    if (cx - reach > gs.winXMax || cx + reach < gs.winXMin || cy - reach > gs.winYMax ||
        cy + reach < gs.winYMin)
        return;
    const Direction start{int32_t{x1} - cx, int32_t{y1} - cy};
    const Direction end{int32_t{x2} - cx, int32_t{y2} - cy};
    const int16_t side = arcSide(start, end);
    if (side == 0) return;
    // Every point of the band must keep its world coordinates in 16 bits.
    if (!fitsWord(cx - reach) || !fitsWord(cx + reach) || !fitsWord(cy - reach) || !fitsWord(cy + reach))
        return;

    const int32_t limit = SpanRowLimit();
    const Direction s = shortened(start), e = shortened(end);
    const uint16_t lengthS = ArcSqrt(squaredLength(s)), lengthE = ArcSqrt(squaredLength(e));
    const auto sy = static_cast<int16_t>(s.y), ey = static_cast<int16_t>(e.y);
    const auto rOuter = static_cast<int16_t>(outer);

    const ArcWalk walk{cx, cy, side};
    const ArcPoint innerStart = walk.onCircle(r, sy, lengthS);
    const ArcPoint innerEnd = walk.onCircle(r, ey, lengthE);
    const ArcPoint outerStart = walk.onCircle(rOuter, sy, lengthS);
    const ArcPoint outerEnd = walk.onCircle(rOuter, ey, lengthE);
    const auto walkBand = [&](SpanRows& rows) {
        const BandWalk band{walk, rows};
        band.radialEdge(innerStart, outerStart);
        band.radialEdge(innerEnd, outerEnd);
        band.circularEdges(r, innerStart, innerEnd, rOuter, outerStart, outerEnd);
    };
    // The edges' rows run between the four corners' rows, their columns
    // from 1 to reach away from the centre on the piece's side.
    const auto [lowest, highest] = std::minmax({innerStart.v, innerEnd.v, outerStart.v, outerEnd.v});
    const int32_t nearX = cx + side, farX = cx + side * reach;
    const SpanReach box{cy - reach, cy + reach, int32_t{cy} + lowest, int32_t{cy} + highest,
                        std::min(nearX, farX), std::max(nearX, farX)};
    ScanSpans(limit, box, walkBand, FillSpansThroughLines);
}

}  // namespace drv

DRIVER_ENTRY(DrawWideArc, 8) {
    drv::DrawWideArc(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6), a.s(7));
    return 0;
}
