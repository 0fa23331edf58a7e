// Outline of a circle or stadium: the straight sides by DrawLine, then the
// curve point by point, each point tested against the window on its own.
#include "driver/lines/clipped_line.hpp"
#include "driver/lines/world_point.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/shapes/oval.hpp"
#include "driver/shapes/oval_midpoint.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

// Plots the eight points one octant point (a, b) stands for, relative to the
// current position (the centre). In a stadium each point is moved (sx, sy)
// further out, on the side of the long axis where it lies.
struct OctantPlotter {
    int16_t sx, sy;

    void point(int16_t a, int16_t b) const {
        const auto ax = static_cast<int16_t>(a + sx), bx = static_cast<int16_t>(b + sx);
        const auto ay = static_cast<int16_t>(a + sy), by = static_cast<int16_t>(b + sy);
        // Coinciding points are plotted twice on purpose: XOR mode then
        // leaves them unchanged.
        PlotWorldPoint(ax, by);
        PlotWorldPoint(bx, ay);
        PlotWorldPoint(bx, static_cast<int16_t>(-ay));
        PlotWorldPoint(static_cast<int16_t>(-bx), static_cast<int16_t>(-ay));
        PlotWorldPoint(static_cast<int16_t>(-bx), ay);
        PlotWorldPoint(ax, static_cast<int16_t>(-by));
        PlotWorldPoint(static_cast<int16_t>(-ax), static_cast<int16_t>(-by));
        PlotWorldPoint(static_cast<int16_t>(-ax), by);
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
    OctantPlotter plotter{s.horizontal ? s.d : int16_t{0}, s.horizontal ? int16_t{0} : s.d};
    walkOctant(s.r, plotter);
}

}  // namespace drv
