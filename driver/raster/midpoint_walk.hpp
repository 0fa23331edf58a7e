// The one midpoint walk of sloped lines, used by solid and dotted screen
// lines and by the wide line's edges: the same two ends give the same points
// in the same order whoever walks them.
#pragma once
#include <cstdint>
#include <utility>

namespace drv::raster {

// Walks from (x1, y1) to (x2, y2), both ends included, along the major axis
// (x when |dx| >= |dy|, so 45-degree lines too) from the end with the
// smaller major coordinate, so a line and its reverse give the same points.
// The minor coordinate steps only when d > 0, so d = 0 keeps it.
//
// The walker is told the first point, walker.start(x, y, minorStep) with
// minorStep +1 or -1, and then each step, walker.template step<xMajor>(
// minorToo): the major coordinate goes up by one, the minor one by
// minorStep when minorToo. Equal ends give the one point.
template <bool xMajor, class Walker>
inline void walkSteps(int32_t major, int32_t minor, Walker& walker) {
    const int32_t stay = 2 * minor, step = 2 * (minor - major);
    int32_t d = stay - major;
    for (int32_t n = major; n != 0; --n) {
        const bool minorToo = d > 0;
        d += minorToo ? step : stay;
        walker.template step<xMajor>(minorToo);
    }
}

template <class Walker>
inline void MidpointWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Walker& walker) {
    const int32_t dx = int32_t{x2} - x1, dy = int32_t{y2} - y1;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    if (xMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (xMajor) {
        walker.start(x1, y1, static_cast<int16_t>(y1 <= y2 ? 1 : -1));
        walkSteps<true>(adx, ady, walker);
    } else {
        walker.start(x1, y1, static_cast<int16_t>(x1 <= x2 ? 1 : -1));
        walkSteps<false>(ady, adx, walker);
    }
}

// A walker that keeps the point's coordinates, for walkers that need them.
struct PointWalker {
    int16_t x = 0, y = 0, minorStep = 1;
    void begin(int16_t x0, int16_t y0, int16_t step) {
        x = x0;
        y = y0;
        minorStep = step;
    }
    template <bool xMajor>
    void advance(bool minorToo) {
        int16_t& along = xMajor ? x : y;
        int16_t& across = xMajor ? y : x;
        ++along;
        if (minorToo) across = static_cast<int16_t>(across + minorStep);
    }
};

}  // namespace drv::raster
