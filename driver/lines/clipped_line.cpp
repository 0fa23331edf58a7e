// The current position and the clipped solid and dotted lines.
#include "driver/lines/clipped_line.hpp"

#include <utility>

#include "driver/port/entry_args.hpp"
#include "driver/lines/outcode.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/screen_line.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

struct ScreenEnds {
    int16_t x1, y1, x2, y2;
};

// Maps the clipped world ends to the screen. False when an end falls off the
// screen, which happens only when the host has broken the window/origin limit;
// the whole line is then dropped, and since both ends are on the screen
// otherwise, every pixel between them is too.
bool mapEnds(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenEnds& s) {
    s = {screenX(x1), screenY(y1), screenX(x2), screenY(y2)};
    return onScreen(s.x1, s.y1) && onScreen(s.x2, s.y2);
}

// Clips a vertical (or single-point) line at column x by comparisons alone.
bool clipColumn(int16_t x, int16_t& y1, int16_t& y2) {
    if (x < gs.winXMin || x > gs.winXMax) return false;
    if (y1 > y2) std::swap(y1, y2);
    if (y1 > gs.winYMax || y2 < gs.winYMin) return false;
    if (y1 < gs.winYMin) y1 = gs.winYMin;
    if (y2 > gs.winYMax) y2 = gs.winYMax;
    return true;
}

// Clips a horizontal line on row y by comparisons alone.
bool clipRow(int16_t y, int16_t& x1, int16_t& x2) {
    if (y < gs.winYMin || y > gs.winYMax) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (x1 > gs.winXMax || x2 < gs.winXMin) return false;
    if (x1 < gs.winXMin) x1 = gs.winXMin;
    if (x2 > gs.winXMax) x2 = gs.winXMax;
    return true;
}

}  // namespace

void MoveTo(int16_t x, int16_t y) {
    gs.curX = x;
    gs.curY = y;
}

void MoveRel(int16_t dx, int16_t dy) {
    gs.curX = static_cast<int16_t>(gs.curX + dx);
    gs.curY = static_cast<int16_t>(gs.curY + dy);
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawLineRel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

void DrawRowRun(int16_t x1, int16_t x2, int16_t y) {
    if (!zoomMapHeld() || !clipRow(y, x1, x2)) return;
    // Both ends share the row, which is mapped once. A zoom can map the run
    // onto one pixel, and mapped columns that wrap round 16 bits can turn
    // it round.
    int16_t a = screenX(x1), b = screenX(x2);
    const int16_t row = screenY(y);
    if (!onScreen(a, row) || !onScreen(b, row)) return;
    if (a > b) std::swap(a, b);
    raster::withWriteMode([&]<class Rule>() { raster::rowSpan<Rule>(raster::PixelAddress(a, row), a, b); });
}

void DrawLineRel(int16_t dx, int16_t dy) {
    int16_t x1 = gs.curX, y1 = gs.curY;
    int16_t x2 = static_cast<int16_t>(x1 + dx), y2 = static_cast<int16_t>(y1 + dy);
    gs.curX = x2;  // the unclipped end, whatever is drawn
    gs.curY = y2;
    if (dy == 0 && dx != 0) {
        DrawRowRun(x1, x2, y1);
        return;
    }
    if (!zoomMapHeld()) return;

    bool visible;
    if (dx == 0)
        visible = clipColumn(x1, y1, y2);
    else
        visible = clipToWindow(x1, y1, x2, y2);
    ScreenEnds s;
    if (!visible || !mapEnds(x1, y1, x2, y2, s)) return;

    if (s.x1 == s.x2 && s.y1 == s.y2) {
        raster::PlotPixel(s.x1, s.y1);
        return;
    }
    // ScreenLine takes axis-parallel lines ordered; a zoom can turn any line
    // into one, so the order is settled on the mapped ends.
    if (s.x1 == s.x2 && s.y1 > s.y2) std::swap(s.y1, s.y2);
    if (s.y1 == s.y2 && s.x1 > s.x2) std::swap(s.x1, s.x2);
    raster::ScreenLine(s.x1, s.y1, s.x2, s.y2);
}

void DrawDottedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawDottedLineRel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

void DrawDottedLineRel(int16_t dx, int16_t dy) {
    int16_t x1 = gs.curX, y1 = gs.curY;
    int16_t x2 = static_cast<int16_t>(x1 + dx), y2 = static_cast<int16_t>(y1 + dy);
    gs.curY = y2;
    gs.curX = x2;
    if (!zoomMapHeld()) return;

    ScreenEnds s;
    if (!clipToWindow(x1, y1, x2, y2) || !mapEnds(x1, y1, x2, y2, s)) return;
    if (s.x1 == s.x2 && s.y1 == s.y2) {
        raster::PlotPixel(s.x1, s.y1);  // a single point is always set, no pattern
        return;
    }
    // The dotted walk picks its starting end itself, so the ends go unordered.
    raster::ScreenDottedLine(s.x1, s.y1, s.x2, s.y2);
}

}  // namespace drv

DRIVER_ENTRY(MoveTo, 2) {
    drv::MoveTo(a.s(0), a.s(1));
    return 0;
}
DRIVER_ENTRY(MoveRel, 2) {
    drv::MoveRel(a.s(0), a.s(1));
    return 0;
}
DRIVER_ENTRY(DrawLine, 4) {
    drv::DrawLine(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(DrawLineRel, 2) {
    drv::DrawLineRel(a.s(0), a.s(1));
    return 0;
}
DRIVER_ENTRY(DrawDottedLine, 4) {
    drv::DrawDottedLine(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(DrawDottedLineRel, 2) {
    drv::DrawDottedLineRel(a.s(0), a.s(1));
    return 0;
}
