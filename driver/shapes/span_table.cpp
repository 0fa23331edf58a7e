// The SpanTable in the ScratchBuffer, its bands, and the two fills.
#include "driver/shapes/span_table.hpp"

#include <algorithm>

#include "driver/lines/clipped_line.hpp"
#include "driver/port/port.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/screen_line.hpp"
#include "driver/shapes/row_runs.hpp"
#include "driver/state/driver_state.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"
#include "driver/state/state_items.hpp"

namespace drv {
namespace {

struct SpanBand {
    int32_t limit = -1;            // row limit of the call
    int32_t top = 0, bottom = -1;  // world rows the shape reaches
    int16_t first = 0, last = -1;  // world rows of the band
    // Away from zoom 1 several world rows land on one screen row; the direct
    // fill merges them into one run, which may go on into the next band.
    bool runPending = false;
    int16_t runLeft = 0, runRight = 0;  // world x, inside the window
    int32_t runRow = 0;                 // screen row
};

DRIVER_STATE constinit SpanBand band{};
DRIVER_STATE_LABEL(band_limit, band.limit)
DRIVER_STATE_LABEL(band_top, band.top)
DRIVER_STATE_LABEL(band_bottom, band.bottom)
DRIVER_STATE_LABEL(band_first, band.first)
DRIVER_STATE_LABEL(band_last, band.last)
DRIVER_STATE_LABEL(band_runPending, band.runPending)
DRIVER_STATE_LABEL(band_runLeft, band.runLeft)
DRIVER_STATE_LABEL(band_runRight, band.runRight)
DRIVER_STATE_LABEL(band_runRow, band.runRow)

int16_t saturate(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// A table row as it lies in the ScratchBuffer: the left word, then the right.
uint32_t packedRow(int16_t left, int16_t right) {
    static_assert(kSpanRowBytes == 4, "a row is its left word, then its right word");
    return static_cast<uint16_t>(left) | uint32_t{static_cast<uint16_t>(right)} << 16;
}
uint16_t rowOffset(int32_t y) { return static_cast<uint16_t>((y - band.first) * kSpanRowBytes); }

// Whether a row from left to right misses the window's columns.
bool SpanRowMissesWindow(int16_t left, int16_t right) { return left > gs.winXMax || right < gs.winXMin; }

// The world rows of the band that a fill reads: those held, or every row of
// the band when the empty row reaches into the window (a window of the
// whole 16-bit range of columns). Rows without points are empty and miss
// the window otherwise.
struct SpanRowRange {
    int32_t top, bottom;
};
SpanRowRange SpanRowsToFill(const SpanRows& rows) {
    if (!SpanRowMissesWindow(rows.emptyLeft, rows.emptyRight)) return {band.first, band.last};
    return {rows.firstRow(), rows.lastRow()};
}

// visit(y, left, right) for the rows from .. to of the band that reach into
// the window's columns. Everything is read into locals first: visit()
// writes through the port, which could alias any field.
template <class Visit>
void forEachRowInWindow(const SpanRows& rows, int32_t from, int32_t to, Visit&& visit) {
    const int32_t first = rows.first, count = rows.count;
    const int16_t emptyLeft = rows.emptyLeft, emptyRight = rows.emptyRight;
    const int16_t *left = rows.left, *right = rows.right;
    const int16_t xMin = gs.winXMin, xMax = gs.winXMax;
    for (int32_t y = from; y <= to; ++y) {
        const auto i = static_cast<uint32_t>(y - first);
        const bool held = i < static_cast<uint32_t>(count);
        const int16_t l = held ? left[i] : emptyLeft, r = held ? right[i] : emptyRight;
        if (l <= xMax && r >= xMin) visit(y, l, r);
    }
}

bool moreBands() { return band.last < band.limit && band.last < band.bottom; }

void flushRun() {
    if (!band.runPending) return;
    band.runPending = false;
    // The ZoomTable may hold values of another zoom (after RestoreState), so
    // the mapped run is held to the screen here.
    if (band.runRow < 0 || band.runRow > kMaxY) return;
    const int32_t a = std::max<int32_t>(
        mapRelative(static_cast<uint16_t>(band.runLeft - gs.winXMin)) + int32_t{gs.originX}, 0);
    const int32_t b = std::min<int32_t>(
        mapRelative(static_cast<uint16_t>(band.runRight - gs.winXMin)) + int32_t{gs.originX}, kMaxX);
    if (a > b) return;
    const auto row = static_cast<int16_t>(band.runRow);
    raster::ScreenLine(static_cast<int16_t>(a), row, static_cast<int16_t>(b), row);
}

// Zoom 1: the run's screen columns are its world columns moved by the
// origin, clipped to the screen's columns rather than the window's.
template <class Rule>
void fillDirectUnzoomed(const SpanRows& rows) {
    const int32_t shift = int32_t{gs.originX} - gs.winXMin;
    const int32_t rowShift = int32_t{gs.originY} - gs.winYMin;
    // Only an origin off the screen puts rows of the band off it.
    const SpanRowRange range = SpanRowsToFill(rows);
    const int32_t from = std::max<int32_t>(range.top, -rowShift);
    const int32_t to = std::min<int32_t>(range.bottom, kMaxY - rowShift);
    forEachRowInWindow(rows, from, to, [&](int32_t y, int16_t left, int16_t right) {
        const int32_t a = left + shift, b = right + shift;
        if (a > kMaxX || b < 0) return;
        const auto x1 = static_cast<uint16_t>(std::max<int32_t>(a, 0));
        const auto x2 = static_cast<uint16_t>(std::min<int32_t>(b, kMaxX));
        const auto row = static_cast<uint16_t>(y + rowShift);
        raster::rowSpan<Rule>(raster::PixelAddress(x1, row), x1, x2);
    });
}

// Other zooms: rows and columns go through the mapping every other part of
// the shape uses, so the body lines up with its outline and caps; the runs
// are cut to the window's columns, the part of the world the mapping covers,
// and all world rows of one screen row make one run, so that XOR inverts
// each pixel once.
void fillDirectZoomed(const SpanRows& rows) {
    const SpanRowRange range = SpanRowsToFill(rows);
    forEachRowInWindow(rows, range.top, range.bottom, [](int32_t y, int16_t left, int16_t right) {
        const int16_t lo = std::max(left, gs.winXMin), hi = std::min(right, gs.winXMax);
        const int32_t row = mapRelative(static_cast<uint16_t>(y - gs.winYMin)) + int32_t{gs.originY};
        if (band.runPending && row == band.runRow) {
            band.runLeft = std::min(band.runLeft, lo);
            band.runRight = std::max(band.runRight, hi);
            return;
        }
        flushRun();
        band.runPending = true;
        band.runLeft = lo;
        band.runRight = hi;
        band.runRow = row;
    });
    if (!moreBands()) flushRun();
}

// The last row a fill drew, for the current position.
struct SpanRowsDrawn {
    bool any = false;
    int16_t lastRight = 0, lastRow = 0;
};

// Zoom 1, the points in a WhollyVisible box and every empty row outside the
// window: both fills then draw exactly the rows with points, each as it is.
bool rowsWhollyVisible(const SpanRows& rows) {
    return SpanRowMissesWindow(rows.emptyLeft, rows.emptyRight) &&
           WhollyVisible(rows.pointsLeft, rows.firstRow(), rows.pointsRight, rows.lastRow());
}

SpanRowsDrawn drawVisibleRows(const SpanRows& rows) {
    const int32_t first = rows.first, count = rows.count;
    const int16_t *left = rows.left, *right = rows.right;
    raster::withWriteMode([&]<class Rule>() {
        const VisibleRuns<Rule> runs;
        for (int32_t i = 0; i < count; ++i)
            if (left[i] <= right[i]) runs.run(left[i], right[i], static_cast<int16_t>(first + i));
    });
    for (int32_t i = count - 1; i >= 0; --i)
        if (left[i] <= right[i]) return {true, right[i], static_cast<int16_t>(first + i)};
    return {};
}

// Zoom 1, any window: each row that reaches into the window's columns as
// DrawRowRun draws it.
SpanRowsDrawn drawRowRuns(const SpanRows& rows, SpanRowRange range) {
    SpanRowsDrawn drawn;
    raster::withWriteMode([&]<class Rule>() {
        const UnzoomedRuns<Rule> runs;
        forEachRowInWindow(rows, range.top, range.bottom, [&](int32_t y, int16_t left, int16_t right) {
            const auto row = static_cast<int16_t>(y);
            runs.run(left, right, row);
            drawn = {true, right, row};
        });
    });
    return drawn;
}

}  // namespace

int32_t SpanRowLimit() {
    if (gs.zoom != 1) return gs.winYMax;  // every window row reaches the screen
    return std::min<int32_t>(gs.winYMax, int32_t{gs.winYMin} + kMaxY - gs.originY);
}

bool BeginSpans(int32_t limit, const SpanReach& reach) {
    if (gs.scratchSeg == 0) return false;  // never write through segment 0
    if (gs.zoom == 0 || !zoomMapHeld()) return false;
    if (limit < gs.winYMin) return false;
    band = {};
    band.limit = limit;
    band.top = reach.top;
    band.bottom = reach.bottom;
    band.first = gs.winYMin;
    band.last = static_cast<int16_t>(std::min<int32_t>(limit, int32_t{gs.winYMin} + kSpanTableRows - 1));
    return true;
}

bool NextSpanBand() {
    if (!moreBands()) return false;
    int32_t first = int32_t{band.last} + 1;
    if (first < band.top) first += (band.top - first) / kSpanTableRows * kSpanTableRows;
    // A shape that starts below the rows the call covers has no band left
    // (its band would end before it began).
    if (first > band.limit) return false;
    band.first = static_cast<int16_t>(first);
    band.last = static_cast<int16_t>(std::min<int32_t>(band.limit, first + kSpanTableRows - 1));
    return true;
}

void ResetSpans(SpanRows& rows, const SpanReach& reach) {
    // The empty row: saturated, so that a window at the end of the 16-bit
    // range still gets empty rows outside it.
    rows.emptyLeft = saturate(int32_t{gs.winXMax} + 2);
    rows.emptyRight = saturate(int32_t{gs.winXMin} - 2);
    rows.pointsLeft = reach.pointsLeft;
    rows.pointsRight = reach.pointsRight;
    rows.first = std::max<int32_t>(band.first, reach.pointsTop);
    rows.count = std::max<int32_t>(std::min<int32_t>(band.last, reach.pointsBottom) - rows.first + 1, 0);
    std::fill_n(rows.left, rows.count, rows.emptyLeft);
    std::fill_n(rows.right, rows.count, rows.emptyRight);
    // Every row of the band is written, also those the shape will not
    // reach: the table is the ScratchBuffer's content after the call. The
    // rows held are written by StoreSpans, the others here.
    const uint32_t empty = packedRow(rows.emptyLeft, rows.emptyRight);
    const int32_t before = rows.count == 0 ? band.last - band.first + 1 : rows.first - band.first;
    const int32_t after = rows.count == 0 ? 0 : band.last - rows.lastRow();
    port::farFill32(gs.scratchSeg, 0, empty, static_cast<uint16_t>(before));
    if (after > 0) port::farFill32(gs.scratchSeg, rowOffset(rows.lastRow() + 1), empty, static_cast<uint16_t>(after));
}

void StoreSpans(const SpanRows& rows) {
    // Locals throughout: a store through the port could alias any field.
    const uint16_t seg = gs.scratchSeg;
    const int32_t count = rows.count;
    const int16_t *left = rows.left, *right = rows.right;
    auto o = rowOffset(rows.first);
    for (int32_t i = 0; i < count; ++i, o = static_cast<uint16_t>(o + kSpanRowBytes))
        port::farFill32(seg, o, packedRow(left[i], right[i]), 1);
}

void FillSpansThroughLines(const SpanRows& rows) {
    const SpanRowRange range = SpanRowsToFill(rows);
    if (gs.zoom != 1) {
        forEachRowInWindow(rows, range.top, range.bottom, [](int32_t y, int16_t left, int16_t right) {
            const auto row = static_cast<int16_t>(y);
            DrawLine(left, row, right, row);
        });
        return;
    }
    // DrawLine along one row at zoom 1 is the row's run; only the last one
    // drawn leaves its mark on the current position.
    const SpanRowsDrawn drawn = rowsWhollyVisible(rows) ? drawVisibleRows(rows) : drawRowRuns(rows, range);
    if (drawn.any) MoveTo(drawn.lastRight, drawn.lastRow);
}

void FillSpansDirect(const SpanRows& rows) {
    if (gs.zoom != 1)
        fillDirectZoomed(rows);
    else if (rowsWhollyVisible(rows))
        drawVisibleRows(rows);
    else
        raster::withWriteMode([&]<class Rule>() { fillDirectUnzoomed<Rule>(rows); });
}

}  // namespace drv
