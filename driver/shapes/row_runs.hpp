// Runs of one world row at zoom 1, for shapes that draw many: what
// DrawRowRun draws, with the window, the origin and the write rule taken
// once per shape instead of once per run.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>

#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {

// DrawRowRun(x1, x2, y) at zoom 1: the run clipped to the window, mapped by
// the origin, dropped when an end lands off the screen, every pixel by Rule.
template <class Rule>
struct UnzoomedRuns {
    int16_t xMin = gs.winXMin, yMin = gs.winYMin, xMax = gs.winXMax, yMax = gs.winYMax;
    int16_t originX = gs.originX, originY = gs.originY;

    void run(int16_t x1, int16_t x2, int16_t y) const {
        if (x1 > x2) std::swap(x1, x2);
        if (y < yMin || y > yMax || x1 > xMax || x2 < xMin) return;
        x1 = std::max(x1, xMin);
        x2 = std::min(x2, xMax);
        auto a = static_cast<int16_t>(static_cast<uint16_t>(x1 - xMin) + originX);
        auto b = static_cast<int16_t>(static_cast<uint16_t>(x2 - xMin) + originX);
        const auto row = static_cast<int16_t>(static_cast<uint16_t>(y - yMin) + originY);
        if (!onScreen(a, row) || !onScreen(b, row)) return;
        if (a > b) std::swap(a, b);  // mapped columns that wrap round 16 bits
        raster::rowSpan<Rule>(raster::PixelAddress(a, row), a, b);
    }
};

// Whether the world box x1 .. x2, y1 .. y2 lies in the window and lands on
// the screen at zoom 1: then no run inside it is clipped or dropped.
inline bool WhollyVisible(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (gs.zoom != 1) return false;
    if (x1 < gs.winXMin || x2 > gs.winXMax || y1 < gs.winYMin || y2 > gs.winYMax) return false;
    const int32_t shiftX = int32_t{gs.originX} - gs.winXMin, shiftY = int32_t{gs.originY} - gs.winYMin;
    return x1 + shiftX >= 0 && x2 + shiftX <= kMaxX && y1 + shiftY >= 0 && y2 + shiftY <= kMaxY;
}

// The runs UnzoomedRuns draws, for a shape inside a WhollyVisible box
// (x1 <= x2): each moved by the origin, nothing else to do.
template <class Rule>
struct VisibleRuns {
    int16_t shiftX = static_cast<int16_t>(gs.originX - gs.winXMin);
    int16_t shiftY = static_cast<int16_t>(gs.originY - gs.winYMin);

    void run(int16_t x1, int16_t x2, int16_t y) const {
        const auto a = static_cast<uint16_t>(x1 + shiftX), b = static_cast<uint16_t>(x2 + shiftX);
        raster::rowSpan<Rule>(raster::PixelAddress(a, static_cast<uint16_t>(y + shiftY)), a, b);
    }
    // The same columns on two rows, y1 first: the bytes worked out once.
    void runPair(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const {
        const auto a = static_cast<uint16_t>(x1 + shiftX), b = static_cast<uint16_t>(x2 + shiftX);
        const raster::SpanBytes bytes(a, b);
        bytes.put<Rule>(raster::PixelAddress(a, static_cast<uint16_t>(y1 + shiftY)));
        bytes.put<Rule>(raster::PixelAddress(a, static_cast<uint16_t>(y2 + shiftY)));
    }
};

}  // namespace drv
