// Filled circles as one horizontal run per row through DrawLine, and filled
// stadiums handed to the wide line.
#include "driver/lines/clipped_line.hpp"
#include "driver/shapes/oval.hpp"
#include "driver/shapes/oval_midpoint.hpp"
#include "driver/shapes/shapes.hpp"

namespace drv {
namespace {

// Draws the runs of rows cy + u and cy - u, each from cx - v to cx + v. The
// offsets are multiplied by the zoom first, so that the mapped circle has a
// radius of r screen pixels at every zoom.
struct RowPairDrawer {
    int16_t cx, cy;
    uint16_t zoom;

    void drawRowPair(int16_t u, int16_t v) const {
        if (zoom != 1) {
            u = static_cast<int16_t>(static_cast<uint16_t>(u) * zoom);
            v = static_cast<int16_t>(static_cast<uint16_t>(v) * zoom);
        }
        const auto left = static_cast<int16_t>(cx - v), right = static_cast<int16_t>(cx + v);
        const auto below = static_cast<int16_t>(cy + u), above = static_cast<int16_t>(cy - u);
        DrawLine(left, below, right, below);
        DrawLine(left, above, right, above);
    }
    // Rows cy +- x come with every octant point, rows cy +- y once per y,
    // just before y decreases.
    void point(int16_t x, int16_t y) const { drawRowPair(x, y); }
    void beforeYStep(int16_t x, int16_t y) const { drawRowPair(y, x); }
};

}  // namespace

void FillCircle(int16_t cx, int16_t cy, int16_t r, uint16_t zoom) {
    RowPairDrawer drawer{cx, cy, zoom};
    walkOctant(r, drawer);
}

void FillStadium(const OvalShape& s) {
    const auto width = static_cast<int16_t>(2 * s.r + 1);
    constexpr uint8_t kFilledWithCaps = 2;
    if (s.horizontal)
        DrawWideLine(static_cast<int16_t>(s.cx - s.d), s.cy, static_cast<int16_t>(s.cx + s.d), s.cy,
                     width, kFilledWithCaps);
    else
        DrawWideLine(s.cx, static_cast<int16_t>(s.cy - s.d), s.cx, static_cast<int16_t>(s.cy + s.d),
                     width, kFilledWithCaps);
}

}  // namespace drv
