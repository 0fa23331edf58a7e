// Filled circles as one horizontal run per row, clipped and mapped as
// DrawLine does it, and filled stadiums handed to the wide line.
#include <algorithm>
#include <utility>

#include "driver/lines/clipped_line.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/shapes/oval.hpp"
#include "driver/shapes/oval_midpoint.hpp"
#include "driver/shapes/row_runs.hpp"
#include "driver/shapes/shapes.hpp"

namespace drv {
namespace {

struct ZoomedRuns {
    void run(int16_t x1, int16_t x2, int16_t y) const { DrawRowRun(x1, x2, y); }
};

// Draws the runs of rows cy + u and cy - u, each from cx - v to cx + v. The
// offsets are multiplied by the zoom first, so that the mapped circle has a
// radius of r screen pixels at every zoom. The current position is left
// where DrawLine would leave it after the last run: its right end.
template <class Runs>
struct RowPairDrawer {
    int16_t cx, cy;
    uint16_t zoom;
    Runs runs;
    int16_t lastRight = 0, lastRow = 0;

    void drawRowPair(int16_t u, int16_t v) {
        if (zoom != 1) {
            u = static_cast<int16_t>(static_cast<uint16_t>(u) * zoom);
            v = static_cast<int16_t>(static_cast<uint16_t>(v) * zoom);
        }
        const auto left = static_cast<int16_t>(cx - v), right = static_cast<int16_t>(cx + v);
        const auto below = static_cast<int16_t>(cy + u), above = static_cast<int16_t>(cy - u);
        if constexpr (requires { runs.runPair(left, right, below, above); }) {
            runs.runPair(left, right, below, above);
        } else {
            runs.run(left, right, below);
            runs.run(left, right, above);
        }
        lastRight = right;
        lastRow = above;
    }
    // Rows cy +- x come with every octant point, rows cy +- y once per y,
    // just before y decreases.
    void point(int16_t x, int16_t y) { drawRowPair(x, y); }
    void beforeYStep(int16_t x, int16_t y) { drawRowPair(y, x); }
};

template <class Runs>
void fillWith(int16_t cx, int16_t cy, int16_t r, uint16_t zoom, Runs runs) {
    RowPairDrawer<Runs> drawer{cx, cy, zoom, runs};
    walkOctant(r, drawer);
    MoveTo(drawer.lastRight, drawer.lastRow);
}

// The run of every row pair. The walk gives each row pair one run: rows
// cy +- x while x < y (or x = y at the end), rows cy +- y, above them, when
// y steps.
struct RowWidthRecorder {
    int16_t* widths;
    void point(int16_t x, int16_t y) { widths[x] = y; }
    void beforeYStep(int16_t x, int16_t y) { widths[y] = x; }
};

}  // namespace

void CircleRowWidths(int16_t r, int16_t* widths) {
    RowWidthRecorder recorder{widths};
    walkOctant(r, recorder);
}

void FillCircle(int16_t cx, int16_t cy, int16_t r, uint16_t zoom) {
    if (zoom != 1) {
        fillWith(cx, cy, r, zoom, ZoomedRuns{});
        return;
    }
    if (WhollyVisible(int32_t{cx} - r, int32_t{cy} - r, int32_t{cx} + r, int32_t{cy} + r))
        raster::withWriteMode([&]<class Rule>() { fillWith(cx, cy, r, zoom, VisibleRuns<Rule>{}); });
    else
        raster::withWriteMode([&]<class Rule>() { fillWith(cx, cy, r, zoom, UnzoomedRuns<Rule>{}); });
}

void FillStadium(const OvalShape& s) {
    const auto width = static_cast<int16_t>(2 * s.r + 1);
    if (s.horizontal)
        DrawWideLine(static_cast<int16_t>(s.cx - s.d), s.cy, static_cast<int16_t>(s.cx + s.d), s.cy,
                     width, kWideFilledWithCaps);
    else
        DrawWideLine(s.cx, static_cast<int16_t>(s.cy - s.d), s.cx, static_cast<int16_t>(s.cy + s.d),
                     width, kWideFilledWithCaps);
}

}  // namespace drv
