#include "driver/lines/triple_line.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/lines/clipped_line.hpp"
#include "driver/lines/triple_line_offsets.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

// Magnitudes are 32-bit so that -32768 can be negated. For example, (5, -5) at zoom 2 has
// differing signs and gives row 2 + 4 = 6.
uint8_t directionClass(int16_t dx, int16_t dy, uint16_t zoom) {
    const int32_t adx = dx < 0 ? -static_cast<int32_t>(dx) : dx;
    const int32_t ady = dy < 0 ? -static_cast<int32_t>(dy) : dy;
    uint8_t row;
    if (adx < ady)
        row = 0;
    else if (adx > ady)
        row = 1;
    else
        row = (dx < 0) != (dy < 0) ? 2 : 3;
    return zoom == 1 ? row : static_cast<uint8_t>(row + 4);
}

int16_t add(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }

// A vertical triple line at zoom 1 whose three columns lie in the window and
// on the screen: the pixels its three lines set are three neighbouring columns
// of the same rows, so they go as one or two byte columns by the WriteMode,
// and the position moves to the line's end. False, with nothing done, for any
// other line.
bool tripleColumn(int16_t dy) {
    const int16_t x = gs.curX, y1 = gs.curY, y2 = add(y1, dy);
    if (gs.zoom != 1 || x - 1 < gs.winXMin || x + 1 > gs.winXMax || !insideWindow(x, y1) || !insideWindow(x, y2))
        return false;
    const int16_t left = static_cast<int16_t>(screenX(x) - 1), a = screenY(y1), b = screenY(y2);
    if (!onScreen(left, a) || !onScreen(left, b) || left + 2 > kMaxX) return false;
    const int16_t top = a < b ? a : b;
    const uint16_t rows = static_cast<uint16_t>((a < b ? b - a : a - b) + 1);
    const uint16_t o = raster::PixelAddress(static_cast<uint16_t>(left), static_cast<uint16_t>(top));
    const uint16_t pattern = static_cast<uint16_t>(0xE000u >> (left & 7));  // the left byte's in the high half
    raster::withWriteMode([&]<class Rule>() {
        raster::columnByBank<Rule>(o, rows, static_cast<uint8_t>(pattern >> 8));
        if (static_cast<uint8_t>(pattern) != 0)
            raster::columnByBank<Rule>(static_cast<uint16_t>(o + 1), rows, static_cast<uint8_t>(pattern));
    });
    gs.curY = y2;
    return true;
}

}  // namespace

void DrawTripleLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawTripleLineRel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

void DrawTripleLineRel(int16_t dx, int16_t dy) {
    const uint16_t z = gs.zoom;
    if (z > 2) {
        DrawLineRel(dx, dy);
        return;
    }
    const int16_t x0 = gs.curX, y0 = gs.curY;
    const int16_t side = static_cast<int16_t>(z);  // z world units are one screen pixel
    const int16_t back = static_cast<int16_t>(-dx), up = static_cast<int16_t>(-dy);
    if (dx == 0) {
        if (tripleColumn(dy)) return;
        // Companions at x0 - z and x0 + z (the second drawn back to y0), then the line.
        gs.curX = add(x0, static_cast<int16_t>(-side));
        DrawLineRel(0, dy);
        gs.curX = add(x0, side);
        DrawLineRel(0, up);
        gs.curX = x0;
        DrawLineRel(0, dy);
        return;
    }
    if (dy == 0) {
        gs.curY = add(y0, static_cast<int16_t>(-side));
        DrawLineRel(dx, 0);
        gs.curY = add(y0, side);
        DrawLineRel(back, 0);
        gs.curY = y0;
        DrawLineRel(dx, 0);
        return;
    }
    const int16_t* o = kTripleLineOffsets[directionClass(dx, dy, z)];
    const int16_t x2 = add(x0, dx), y2 = add(y0, dy);
    DrawLine(add(x0, o[0]), add(y0, o[1]), add(x2, o[2]), add(y2, o[3]));
    DrawLine(add(x0, o[4]), add(y0, o[5]), add(x2, o[6]), add(y2, o[7]));
    DrawLine(x0, y0, x2, y2);  // the line itself, leaving the position at its end
}

}  // namespace drv

DRIVER_ENTRY(DrawTripleLine, 4) {
    drv::DrawTripleLine(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(DrawTripleLineRel, 2) {
    drv::DrawTripleLineRel(a.s(0), a.s(1));
    return 0;
}
