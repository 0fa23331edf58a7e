// DrawWideLine and DrawWideLineRel: a line of odd width as the quadrilateral
// between the two parallels at half the width, outlined or filled, with
// optional round caps. Axis-parallel lines fill one rectangle, 45-degree
// lines are filled with parallel one-pixel lines (no square root), and every
// other line is scan-converted through the SpanTable from four corners that
// an integer square root and two rounded divisions give.
#include "driver/shapes/wide_line.hpp"

#include <algorithm>
#include <utility>

#include "driver/port/entry_args.hpp"
#include "driver/lines/clipped_line.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/midpoint_walk.hpp"
#include "driver/raster/rectangles.hpp"
#include "driver/shapes/oval.hpp"
#include "driver/shapes/row_runs.hpp"
#include "driver/shapes/shapes.hpp"
#include "driver/shapes/span_table.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

constexpr int16_t kSmallestCapRadius = 2;

// Extents up to this keep the squared length in 32 bits; longer lines are
// halved for their length and offsets, which keeps their direction.
constexpr int32_t kMaxRootExtent = 46340;

enum class LineKind : uint8_t { Horizontal, Vertical, Diagonal, Sloped };

// P1 and P2 lie at the first end, P3 and P4 at the second; P1 and P3 on one
// long side, P2 and P4 on the other.
struct WideLine {
    int16_t x1, y1, x2, y2;
    int16_t w, h;
    LineKind kind;
    int16_t x[4], y[4];
};


// w * extent / length rounded half up, then halved.
int32_t halfOffset(int16_t w, int32_t extent, uint16_t length) {
    const uint32_t p = static_cast<uint32_t>(w) * static_cast<uint32_t>(extent);
    uint32_t q = p / length;
    if (2 * (p % length) >= length) ++q;
    return static_cast<int32_t>(q >> 1);
}

// The offset from the line to one long side, for a sloped line.
void slopedOffset(const WideLine& l, int32_t dx, int32_t dy, int32_t& offX, int32_t& offY) {
    int32_t ex = magnitude(dx), ey = magnitude(dy);
    while (std::max(ex, ey) > kMaxRootExtent) {
        ex >>= 1;
        ey >>= 1;
    }
    const uint16_t length = WideLineLength(static_cast<uint16_t>(std::min(ex, ey)),
                                           static_cast<uint16_t>(std::max(ex, ey)));
    offX = halfOffset(l.w, ey, length);
    if (dy < 0) offX = -offX;
    offY = halfOffset(l.w, ex, length);
    if (dx >= 0) offY = -offY;
}

// Classifies the line and places its corners. False when a corner leaves the
// 16-bit range: such a line is not drawn at all.
bool placeCorners(WideLine& l) {
    const int32_t dx = int32_t{l.x2} - l.x1, dy = int32_t{l.y2} - l.y1;
    int32_t cx[4], cy[4];
    if (dy == 0) {  // also a single point
        l.kind = LineKind::Horizontal;
        cx[0] = cx[1] = l.x1;
        cx[2] = cx[3] = l.x2;
        cy[0] = cy[2] = int32_t{l.y1} + l.h;
        cy[1] = cy[3] = int32_t{l.y1} - l.h;
    } else if (dx == 0) {
        l.kind = LineKind::Vertical;
        cx[0] = cx[2] = int32_t{l.x1} - l.h;
        cx[1] = cx[3] = int32_t{l.x1} + l.h;
        cy[0] = cy[1] = l.y1;
        cy[2] = cy[3] = l.y2;
    } else {
        int32_t offX, offY;
        if (magnitude(dx) == magnitude(dy)) {
            l.kind = LineKind::Diagonal;
            // 7071 / 10000 stands for one over the square root of two.
            const auto a = static_cast<int32_t>(((static_cast<uint32_t>(l.w) * 7071 + 5000) / 10000) >> 1);
            offX = dy > 0 ? a : -a;
            offY = dx < 0 ? a : -a;
        } else {
            l.kind = LineKind::Sloped;
            slopedOffset(l, dx, dy, offX, offY);
        }
        cx[0] = l.x1 + offX;
        cy[0] = l.y1 + offY;
        cx[1] = l.x1 - offX;
        cy[1] = l.y1 - offY;
        cx[2] = l.x2 + offX;
        cy[2] = l.y2 + offY;
        cx[3] = l.x2 - offX;
        cy[3] = l.y2 - offY;
    }
    for (int i = 0; i < 4; ++i) {
        if (!fitsWord(cx[i]) || !fitsWord(cy[i])) return false;
        l.x[i] = static_cast<int16_t>(cx[i]);
        l.y[i] = static_cast<int16_t>(cy[i]);
    }
    return true;
}

bool missesWindow(const WideLine& l, int32_t limit) {
    const auto [minX, maxX] = std::minmax({l.x[0], l.x[1], l.x[2], l.x[3]});
    const auto [minY, maxY] = std::minmax({l.y[0], l.y[1], l.y[2], l.y[3]});
    return minX > gs.winXMax || maxX < gs.winXMin || minY > limit || maxY < gs.winYMin;
}

void drawSide(const WideLine& l, int from, int to) { DrawLine(l.x[from], l.y[from], l.x[to], l.y[to]); }

void drawOutline(const WideLine& l) {
    drawSide(l, 0, 1);
    drawSide(l, 0, 2);
    drawSide(l, 3, 1);
    drawSide(l, 3, 2);
}

int16_t add(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }

// A 45-degree body: the line shifted by (s, t) and by (-s, -t) while both
// step toward 0, with a line between each pair of neighbours (shifted one
// step at one end and the other step at the other end) closing the gaps that
// 45-degree neighbours leave, then the centre line.
void fillDiagonal(const WideLine& l) {
    const int16_t offX = static_cast<int16_t>(l.x[0] - l.x1), offY = static_cast<int16_t>(l.y[0] - l.y1);
    const int16_t stepX = offX > 0 ? -1 : offX < 0 ? 1 : 0;
    const int16_t stepY = offY > 0 ? -1 : offY < 0 ? 1 : 0;
    int16_t s = offX, t = offY;
    do {
        DrawLine(add(l.x1, -s), add(l.y1, -t - stepY), add(l.x2, -s - stepX), add(l.y2, -t));
        DrawLine(add(l.x1, -s), add(l.y1, -t), add(l.x2, -s), add(l.y2, -t));
        DrawLine(add(l.x1, s + stepX), add(l.y1, t), add(l.x2, s), add(l.y2, t + stepY));
        DrawLine(add(l.x1, s), add(l.y1, t), add(l.x2, s), add(l.y2, t));
        s = add(s, stepX);
        t = add(t, stepY);
    } while (t != 0);
    DrawLine(l.x1, l.y1, l.x2, l.y2);
}

// The points of an edge and of its copy moved by (dx, dy) into the SpanRows,
// a row at a time: along x the points of one row follow each other from
// left to right. Both edges make the same steps, so one walk serves both.
struct EdgePairWalker : raster::PointWalker {
    SpanRows& rows;
    int16_t dx, dy;
    int16_t runLeft = 0;

    EdgePairWalker(SpanRows& r, int16_t moveX, int16_t moveY) : rows(r), dx(moveX), dy(moveY) {}
    void start(int16_t x0, int16_t y0, int16_t minorStep) {
        begin(x0, y0, minorStep);
        runLeft = x0;
    }
    void widenRows() {
        rows.widen(runLeft, x, y);
        rows.widen(static_cast<int16_t>(runLeft + dx), static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy));
    }
    template <bool xMajor>
    void step(bool minorToo) {
        if (xMajor && !minorToo) {
            ++x;
            return;
        }
        widenRows();
        advance<xMajor>(minorToo);
        runLeft = x;
    }
};

// The four edges as two pairs of parallel ones: P1 to P3 is P0 to P2 moved
// by P1 - P0, and P2 to P3 is P0 to P1 moved by P2 - P0.
void walkBody(const WideLine& l, SpanRows& rows) {
    WalkEdgePair(rows, l.x[0], l.y[0], l.x[2], l.y[2], static_cast<int16_t>(l.x[1] - l.x[0]),
                 static_cast<int16_t>(l.y[1] - l.y[0]));
    WalkEdgePair(rows, l.x[0], l.y[0], l.x[1], l.y[1], static_cast<int16_t>(l.x[2] - l.x[0]),
                 static_cast<int16_t>(l.y[2] - l.y[0]));
}

// The round caps' rows, for a line whose caps and body are drawn as one
// shape (capsMerge: its box fits the screen's 400 rows, so r < 200).
struct CapRows {
    int16_t r;
    int16_t widths[kMaxTabledRadius + 1];
};

// Under OR a capped body whose whole box lies in the window and maps onto
// the screen is one shape: no run of the body or of a cap is clipped, so
// each row can be drawn once, as the union of the body's run and the caps'
// runs on it, with the same pixels as the body and two filled circles.
bool capsMerge(const WideLine& l, uint8_t style) {
    if (style != kWideFilledWithCaps || l.h < kSmallestCapRadius || l.kind != LineKind::Sloped) return false;
    if (gs.writeMode != WriteMode::Or) return false;
    const auto [cornerMinX, cornerMaxX] = std::minmax({l.x[0], l.x[1], l.x[2], l.x[3]});
    const auto [cornerMinY, cornerMaxY] = std::minmax({l.y[0], l.y[1], l.y[2], l.y[3]});
    return WhollyVisible(std::min<int32_t>(cornerMinX, std::min(l.x1, l.x2) - l.h),
                         std::min<int32_t>(cornerMinY, std::min(l.y1, l.y2) - l.h),
                         std::max<int32_t>(cornerMaxX, std::max(l.x1, l.x2) + l.h),
                         std::max<int32_t>(cornerMaxY, std::max(l.y1, l.y2) + l.h));
}

// Merges the cap's rows into the body's rows they meet; under OR any other
// cap row is drawn on its own (a pixel drawn twice stays lit).
void mergeCap(SpanRows& rows, const CapRows& caps, int16_t cx, int16_t cy, const VisibleRuns<raster::OrRule>& runs) {
    const int32_t first = rows.first, count = rows.count;
    int16_t *left = rows.left, *right = rows.right;
    for (int32_t u = -caps.r; u <= caps.r; ++u) {
        const int16_t v = caps.widths[u < 0 ? -u : u];
        const auto a = static_cast<int16_t>(cx - v), b = static_cast<int16_t>(cx + v);
        const auto y = static_cast<int16_t>(cy + u);
        const auto i = static_cast<uint32_t>(y - first);
        if (i < static_cast<uint32_t>(count)) {
            const int16_t l = left[i], r = right[i];
            // A row with points whose run meets the cap's (l <= r, since
            // the cap's run is never empty).
            if (a <= r + 1 && b + 1 >= l && l <= r) {
                left[i] = std::min(l, a);
                right[i] = std::max(r, b);
                continue;
            }
        }
        runs.run(a, b, y);
    }
}

// The body's rows with both caps merged into them (capsMerge holds).
void fillBodyWithCaps(const WideLine& l, const CapRows& caps, SpanRows& rows) {
    const VisibleRuns<raster::OrRule> runs;
    mergeCap(rows, caps, l.x1, l.y1, runs);
    mergeCap(rows, caps, l.x2, l.y2, runs);
    const int32_t first = rows.first, count = rows.count;
    const int16_t *left = rows.left, *right = rows.right;
    for (int32_t i = 0; i < count; ++i)
        if (left[i] <= right[i]) runs.run(left[i], right[i], static_cast<int16_t>(first + i));
}

// A sloped body: its four edges into the SpanTable, the rows straight onto
// the screen, with the caps when they merge into it. False when the table
// cannot be used.
bool fillSloped(const WideLine& l, int32_t limit, bool withCaps) {
    const auto [top, bottom] = std::minmax({l.y[0], l.y[1], l.y[2], l.y[3]});
    const auto [left, right] = std::minmax({l.x[0], l.x[1], l.x[2], l.x[3]});
    const SpanReach reach{top, bottom, top, bottom, left, right};
    const auto walk = [&](SpanRows& rows) { walkBody(l, rows); };
    if (!withCaps) return ScanSpans(limit, reach, walk, FillSpansDirect);
    CapRows caps;
    caps.r = l.h;
    CircleRowWidths(caps.r, caps.widths);
    return ScanSpans(limit, reach, walk, [&](SpanRows& rows) { fillBodyWithCaps(l, caps, rows); });
}

void drawWideLine(WideLine& l, uint8_t style, int32_t limit) {
    if (!placeCorners(l)) return;
    const bool axisParallel = l.kind == LineKind::Horizontal || l.kind == LineKind::Vertical;
    // FillRect and DrawLine clip axis-parallel lines themselves.
    if (!axisParallel && missesWindow(l, limit)) return;
    if (style == kWideOutline) {
        drawOutline(l);  // never capped
        return;
    }
    if (axisParallel) {
        FillRect(std::min(l.x[0], l.x[3]), std::min(l.y[0], l.y[3]), std::max(l.x[0], l.x[3]),
                 std::max(l.y[0], l.y[3]));
    } else if (l.kind == LineKind::Diagonal) {
        fillDiagonal(l);
    } else {
        const bool merged = capsMerge(l, style);
        if (!fillSloped(l, limit, merged)) return;  // no body, so no caps either
        if (merged) return;
    }
    if (style == kWideFilledWithCaps && l.h >= kSmallestCapRadius) {
        // A filled circle's radius counts in screen pixels at every zoom, the
        // body's half-width in world units: away from zoom 1 the caps take the
        // half-width's screen size, so that they line up with the body.
        const int16_t r = gs.zoom == 1 ? l.h : static_cast<int16_t>(mapRelative(static_cast<uint16_t>(l.h)));
        DrawOval(l.x2, l.y2, r, r, 1);
        DrawOval(l.x1, l.y1, r, r, 1);
    }
}

}  // namespace

uint16_t WideLineLength(uint16_t m, uint16_t M) {
    const uint32_t n = uint32_t{m} * m + uint32_t{M} * M;
    uint32_t g = M, next = g;
    for (int step = 0; step < 8; ++step) {
        if (g == 0) g = 1;
        uint32_t q = n / g;
        if (2 * (n % g) >= g) ++q;  // rounded half up
        next = (g + q) >> 1;
        if (next == g) break;
        g = next;
    }
    return static_cast<uint16_t>(next == 0 ? 1 : next);
}

void WalkEdgePair(SpanRows& rows, int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t dx, int16_t dy) {
    EdgePairWalker walker(rows, dx, dy);
    raster::MidpointWalk(xa, ya, xb, yb, walker);
    walker.widenRows();
}

void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t w, uint8_t style) {
    const int32_t limit = SpanRowLimit();
    const auto width = static_cast<int16_t>(w | 1);
    // Widths are positive; a negative one draws nothing.
    if (width > 0 && zoomMapHeld()) {
        WideLine l{x1, y1, x2, y2, width, static_cast<int16_t>(width >> 1), LineKind::Horizontal, {}, {}};
        drawWideLine(l, style, limit);
    }
    gs.curX = x2;  // whatever was drawn, rejected or capped
    gs.curY = y2;
}

void DrawWideLineRel(int16_t dx, int16_t dy, int16_t w, uint8_t style) {
    DrawWideLine(gs.curX, gs.curY, static_cast<int16_t>(gs.curX + dx), static_cast<int16_t>(gs.curY + dy), w,
                 style);
}

}  // namespace drv

DRIVER_ENTRY(DrawWideLine, 6) {
    drv::DrawWideLine(a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.byte(5));
    return 0;
}
DRIVER_ENTRY(DrawWideLineRel, 4) {
    drv::DrawWideLineRel(a.s(0), a.s(1), a.s(2), a.byte(3));
    return 0;
}
