// Outline of a circle or stadium: the straight sides by DrawLine, then the
// curve point by point, each point tested against the window on its own,
// or, for a curve wholly on the screen at zoom 1, plotted untested.
#include "driver/lines/clipped_line.hpp"
#include "driver/lines/world_point.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/shapes/oval.hpp"
#include "driver/shapes/oval_midpoint.hpp"
#include "driver/shapes/row_runs.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

// PlotWorldPoint for a curve whose box is WhollyVisible: each point only
// moved by the origin.
struct VisiblePoints {
    int16_t cx = static_cast<int16_t>(gs.curX + gs.originX - gs.winXMin);
    int16_t cy = static_cast<int16_t>(gs.curY + gs.originY - gs.winYMin);

    void plot(int16_t u, int16_t v) const {
        const auto x = static_cast<uint16_t>(cx + u), y = static_cast<uint16_t>(cy + v);
        raster::writeByMode(raster::PixelAddress(x, y), raster::kBitMask[x & 7]);
    }
};

struct TestedPoints {
    void plot(int16_t u, int16_t v) const { PlotWorldPoint(u, v); }
};

// Plots the eight points one octant point (a, b) stands for, relative to the
// current position (the centre). In a stadium each point is moved (sx, sy)
// further out, on the side of the long axis where it lies.
template <class Points>
struct OctantPlotter {
    int16_t sx, sy;
    Points points;

    void point(int16_t a, int16_t b) const {
        const auto ax = static_cast<int16_t>(a + sx), bx = static_cast<int16_t>(b + sx);
        const auto ay = static_cast<int16_t>(a + sy), by = static_cast<int16_t>(b + sy);
        // Coinciding points are plotted twice on purpose: XOR mode then
        // leaves them unchanged.
        points.plot(ax, by);
        points.plot(bx, ay);
        points.plot(bx, static_cast<int16_t>(-ay));
        points.plot(static_cast<int16_t>(-bx), static_cast<int16_t>(-ay));
        points.plot(static_cast<int16_t>(-bx), ay);
        points.plot(ax, static_cast<int16_t>(-by));
        points.plot(static_cast<int16_t>(-ax), static_cast<int16_t>(-by));
        points.plot(static_cast<int16_t>(-ax), by);
    }
    void beforeYStep(int16_t, int16_t) const {}
};

void drawStraightSides(const OvalShape& s) {
    const auto cx = s.cx, cy = s.cy;
    const auto nearX = static_cast<int16_t>(cx - s.d), farX = static_cast<int16_t>(cx + s.d);
    const auto nearY = static_cast<int16_t>(cy - s.d), farY = static_cast<int16_t>(cy + s.d);
    const auto lowX = static_cast<int16_t>(cx - s.r), highX = static_cast<int16_t>(cx + s.r);
    const auto lowY = static_cast<int16_t>(cy - s.r), highY = static_cast<int16_t>(cy + s.r);
    if (s.horizontal) {
        DrawLine(nearX, highY, farX, highY);
        DrawLine(nearX, lowY, farX, lowY);
    } else {
        DrawLine(highX, nearY, highX, farY);
        DrawLine(lowX, nearY, lowX, farY);
    }
}

}  // namespace

void DrawOvalOutline(const OvalShape& s) {
    if (s.d != 0) {
        drawStraightSides(s);
        gs.curX = s.cx;  // the curve is plotted around the centre
        gs.curY = s.cy;
    }
    const int16_t sx = s.horizontal ? s.d : int16_t{0}, sy = s.horizontal ? int16_t{0} : s.d;
    const int32_t ex = int32_t{s.r} + sx, ey = int32_t{s.r} + sy;
    if (WhollyVisible(s.cx - ex, s.cy - ey, s.cx + ex, s.cy + ey)) {
        OctantPlotter<VisiblePoints> plotter{sx, sy, {}};
        walkOctant(s.r, plotter);
    } else {
        OctantPlotter<TestedPoints> plotter{sx, sy, {}};
        walkOctant(s.r, plotter);
    }
}

}  // namespace drv
