#include "driver/cursor/cursor.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/raster/blits.hpp"
#include "driver/raster/font8x8.hpp"
#include "driver/raster/rectangles.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

// The arrow's tip at world point (x, y). Only the window's left and top
// bounds are tested; the screen's edges decide the rest: an arrow that would
// reach past the right edge or start on the last row is not drawn, and near
// the bottom it loses rows so that it never covers row 399.
void showArrow(int16_t x, int16_t y) {
    if (x < gs.winXMin || y < gs.winYMin) return;
    if (!zoomMapHeld()) return;
    const int16_t sx = screenX(x);
    const int16_t sy = screenY(y);
    // A negative origin can map the point above or left of the screen.
    if (sx < 0 || sy < 0) return;
    if (sx + (raster::kCursorWidth - 1) > kMaxX || sy >= kMaxY) return;
    const uint16_t rows = sy <= kMaxY - static_cast<int16_t>(raster::kCursorRows)
                              ? raster::kCursorRows
                              : static_cast<uint16_t>(kMaxY - sy);
    raster::DrawCursorBitmap(rows, static_cast<uint16_t>(sx), static_cast<uint16_t>(sy));
    gs.cursorShown = 1;
}

}  // namespace

void CrossBars(int16_t x, int16_t y, int16_t s) {
    if (s == 0) return;
    InvertRect(x, static_cast<int16_t>(y - s), x, static_cast<int16_t>(y + s));
    InvertRect(static_cast<int16_t>(x - s), y, static_cast<int16_t>(x + s), y);
}

void TrackCursor(uint8_t show, int16_t x, int16_t y) {
    if (gs.cursorStyle != 0) {
        if (gs.cursorShown == 1) {
            CrossBars(gs.cursorX, gs.cursorY, gs.cursorSize);
            gs.cursorShown = 0;
        }
        if (show != 0) {
            gs.cursorX = x;
            gs.cursorY = y;
            CrossBars(x, y, gs.cursorSize);
            gs.cursorShown = 1;  // also when the window cut the bars away
        }
        return;
    }
    if (gs.cursorShown == 1) {
        raster::RestoreUnderCursor();
        gs.cursorShown = 0;
    }
    if (show != 0) showArrow(x, y);
}

void SetCursorStyle(uint8_t style, int16_t size) {
    TrackCursor(0, 0, 0);  // removed with the style it was drawn in
    gs.cursorStyle = style;
    gs.cursorSize = size;
}

}  // namespace drv

DRIVER_ENTRY(TrackCursor, 3) {
    drv::TrackCursor(a.byte(0), a.s(1), a.s(2));
    return 0;
}
DRIVER_ENTRY(SetCursorStyle, 2) {
    drv::SetCursorStyle(a.byte(0), a.s(1));
    return 0;
}
