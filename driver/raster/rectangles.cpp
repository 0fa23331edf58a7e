// Cleared, filled and inverted rectangles: one world-coordinate body that
// clips and maps, and the three screen routines it ends in.
#include "driver/raster/rectangles.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/screen_line.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace raster {
namespace {

// The row-span rule on every row y1 .. y2, the rows of each bank together
// (as columnByBank does): consecutive rows lie 8 KB apart, and the read of
// one row's end byte would wait for the writes to the row before it. Each
// row is combined once, so the order leaves the same bytes.
// Rows that span the screen's width lie back to back in their bank: each
// bank's rows are then one run of whole bytes.
template <class Rule>
void rowSpans(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const auto rows = static_cast<uint16_t>(y2 - y1 + 1);
    const bool wholeRows = x1 == 0 && x2 == kMaxX;
    const SpanBytes span(static_cast<uint16_t>(x1), static_cast<uint16_t>(x2));
    uint16_t o = PixelAddress(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
    for (uint16_t pass = 0; pass < 4 && pass < rows; ++pass, o = rowDown(o)) {
        const auto bankRows = static_cast<uint16_t>((rows - pass + 3) >> 2);
        if (wholeRows) {
            Rule::wholeRun(o, static_cast<uint16_t>(bankRows * kRowBytes));
            continue;
        }
        uint16_t row = o;
        for (uint16_t n = bankRows; n != 0; --n, row = static_cast<uint16_t>(row + kRowBytes))
            span.put<Rule>(row);
    }
}

}  // namespace

void ScreenClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 == x2)
        columnSpan<ClearRule>(x1, y1, y2);
    else
        rowSpans<ClearRule>(x1, y1, x2, y2);
}

void ScreenInvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 == x2)
        columnSpan<InvertRule>(x1, y1, y2);
    else
        rowSpans<InvertRule>(x1, y1, x2, y2);
}

void ScreenFillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 == x2) {
        ScreenLine(x1, y1, x1, y2);
        return;
    }
    withWriteMode([&]<class Rule>() { rowSpans<Rule>(x1, y1, x2, y2); });
}

}  // namespace raster

namespace {

using ScreenRectRoutine = void (*)(int16_t, int16_t, int16_t, int16_t);

// Window-relative extent of [lo, hi] clipped to [min, max], or false when
// nothing is left. Corners given the wrong way round draw nothing.
bool clipSpan(int16_t lo, int16_t hi, int16_t min, int16_t max, int16_t& relLo, int16_t& relHi) {
    if (lo > hi || lo > max || hi < min) return false;
    // Compared before subtracting, so that a far-left corner cannot wrap.
    relLo = lo > min ? static_cast<int16_t>(lo - min) : int16_t{0};
    relHi = static_cast<int16_t>((hi < max ? hi : max) - min);
    return true;
}

// Keeps a mapped rectangle on the screen. Inside the window's limits this
// changes nothing; a window whose image leaves the screen is cut at the
// screen's edges instead of writing beyond the frame buffer.
bool keepOnScreen(int16_t& lo, int16_t& hi, int16_t max) {
    if (lo < 0) lo = 0;
    if (hi > max) hi = max;
    return lo <= hi;
}

// The body shared by ClearRect, FillRect and InvertRect.
void clippedRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ScreenRectRoutine screenRoutine) {
    if (!zoomMapHeld()) return;
    int16_t sx1, sx2, sy1, sy2;
    if (!clipSpan(x1, x2, gs.winXMin, gs.winXMax, sx1, sx2)) return;
    if (!clipSpan(y1, y2, gs.winYMin, gs.winYMax, sy1, sy2)) return;
    if (gs.zoom != 1) {
        sx1 = static_cast<int16_t>(zoomEntry(static_cast<uint16_t>(sx1)));
        sx2 = static_cast<int16_t>(zoomEntry(static_cast<uint16_t>(sx2)));
        sy1 = static_cast<int16_t>(zoomEntry(static_cast<uint16_t>(sy1)));
        sy2 = static_cast<int16_t>(zoomEntry(static_cast<uint16_t>(sy2)));
    }
    sx1 = static_cast<int16_t>(sx1 + gs.originX);
    sx2 = static_cast<int16_t>(sx2 + gs.originX);
    sy1 = static_cast<int16_t>(sy1 + gs.originY);
    sy2 = static_cast<int16_t>(sy2 + gs.originY);
    if (!keepOnScreen(sx1, sx2, kMaxX) || !keepOnScreen(sy1, sy2, kMaxY)) return;
    screenRoutine(sx1, sy1, sx2, sy2);
}

}  // namespace

void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    clippedRect(x1, y1, x2, y2, raster::ScreenClearRect);
}
void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    clippedRect(x1, y1, x2, y2, raster::ScreenFillRect);
}
void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    clippedRect(x1, y1, x2, y2, raster::ScreenInvertRect);
}

}  // namespace drv

DRIVER_ENTRY(ClearRect, 4) {
    drv::ClearRect(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(FillRect, 4) {
    drv::FillRect(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(InvertRect, 4) {
    drv::InvertRect(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
