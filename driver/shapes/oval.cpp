// DrawOval and DrawOvalRel: the kind of shape, the window test and the limits
// checked once per call before anything is drawn.
#include "driver/shapes/oval.hpp"

#include <algorithm>

#include "driver/port/entry_args.hpp"
#include "driver/shapes/shapes.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

// A filled stadium is a wide line of width 2r + 1, itself a signed word.
constexpr int16_t kMaxStadiumRadius = 16383;

// True when c - e and c + e both stay signed 16-bit values, so that no
// offset of the shape wraps round into the window.
bool reachFitsWord(int16_t c, int32_t e) {
    return c - e >= INT16_MIN && c + e <= INT16_MAX;
}

// The bounding box test; the sums are formed in 32 bits.
bool boxMissesWindow(int16_t cx, int16_t cy, int16_t rx, int16_t ry) {
    return cx - rx > gs.winXMax || cx + rx < gs.winXMin || cy - ry > gs.winYMax ||
           cy + ry < gs.winYMin;
}

// A zoom of 0 would shrink a filled circle to a dot.
bool zoomUsable() { return gs.zoom != 0 && zoomMapHeld(); }

}  // namespace

void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) {
    gs.curX = cx;  // the centre, also when nothing is drawn
    gs.curY = cy;
    if (rx < 0 || ry < 0) return;
    if (boxMissesWindow(cx, cy, rx, ry)) return;
    if (rx == 0 || ry == 0) return;
    if (!zoomUsable()) return;
    if (!reachFitsWord(cx, rx) || !reachFitsWord(cy, ry)) return;

    const int16_t r = std::min(rx, ry);
    const OvalShape shape{cx, cy, r, static_cast<int16_t>(std::max(rx, ry) - r), rx > ry};
    if (fill == 0) {
        DrawOvalOutline(shape);
    } else if (shape.d == 0) {
        // The runs of a filled circle reach r * zoom world units.
        const int32_t reach = static_cast<int32_t>(r) * gs.zoom;
        if (reachFitsWord(cx, reach) && reachFitsWord(cy, reach)) FillCircle(cx, cy, r, gs.zoom);
    } else if (r <= kMaxStadiumRadius) {
        FillStadium(shape);
    }
}

void DrawOvalRel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint8_t fill) {
    DrawOval(static_cast<int16_t>(gs.curX + dx), static_cast<int16_t>(gs.curY + dy), rx, ry, fill);
}

}  // namespace drv

DRIVER_ENTRY(DrawOval, 5) {
    drv::DrawOval(a.s(0), a.s(1), a.s(2), a.s(3), a.byte(4));
    return 0;
}
DRIVER_ENTRY(DrawOvalRel, 5) {
    drv::DrawOvalRel(a.s(0), a.s(1), a.s(2), a.s(3), a.byte(4));
    return 0;
}
