// The SpanTable in the ScratchBuffer, its bands, and the two fills.
#include "driver/shapes/span_table.hpp"

#include <algorithm>

#include "driver/lines/clipped_line.hpp"
#include "driver/port/port.hpp"
#include "driver/raster/screen_line.hpp"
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
    // Rows of the band that AddSpanPoint reached; every other row is empty.
    int32_t touchedTop = 0, touchedBottom = -1;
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

constexpr uint16_t kRightField = 2;

int16_t saturate(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

int16_t readField(uint16_t o) { return static_cast<int16_t>(port::farRead16(gs.scratchSeg, o)); }
void writeField(uint16_t o, int16_t v) { port::farWrite16(gs.scratchSeg, o, static_cast<uint16_t>(v)); }

// A row that never reached into the window's columns draws nothing.
bool rowMissesWindow(int16_t left, int16_t right) { return left > gs.winXMax || right < gs.winXMin; }

// The empty row: left winXMax + 2 and right winXMin - 2, saturated so that a
// window at the end of the 16-bit range still gets empty rows outside it.
int16_t emptyLeft() { return saturate(int32_t{gs.winXMax} + 2); }
int16_t emptyRight() { return saturate(int32_t{gs.winXMin} - 2); }

// The rows of the band a fill has to read, as indices from band.first: the
// rows AddSpanPoint reached, since every other row is empty and draws
// nothing. Only a window of the whole 16-bit range of columns lets an empty
// row into it; then every row is read.
struct RowRange {
    int32_t from, to;
};
RowRange rowsToFill() {
    if (!rowMissesWindow(emptyLeft(), emptyRight())) return {0, int32_t{band.last} - band.first};
    return {band.touchedTop - band.first, band.touchedBottom - band.first};
}

// visit(i, left, right) for the rows from .. to of the band (indices from
// band.first, inside the table) that reach into the window's columns.
template <class Visit>
void forEachRowInWindow(int32_t from, int32_t to, Visit&& visit) {
    auto o = static_cast<uint16_t>(from * kSpanRowBytes);
    for (int32_t i = from; i <= to; ++i, o = static_cast<uint16_t>(o + kSpanRowBytes)) {
        const int16_t left = readField(o), right = readField(static_cast<uint16_t>(o + kRightField));
        if (!rowMissesWindow(left, right)) visit(i, left, right);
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
void fillDirectUnzoomed() {
    const int32_t shift = int32_t{gs.originX} - gs.winXMin;
    const int32_t firstScreenRow = int32_t{band.first} - gs.winYMin + gs.originY;
    // Only an origin off the screen puts rows of the band off it.
    const RowRange rows = rowsToFill();
    const int32_t from = std::max<int32_t>(rows.from, -firstScreenRow);
    const int32_t to = std::min<int32_t>(rows.to, kMaxY - firstScreenRow);
    forEachRowInWindow(from, to, [&](int32_t i, int16_t left, int16_t right) {
        const int32_t a = left + shift, b = right + shift;
        if (a > kMaxX || b < 0) return;
        const auto row = static_cast<int16_t>(firstScreenRow + i);
        raster::ScreenLine(static_cast<int16_t>(std::max<int32_t>(a, 0)), row,
                           static_cast<int16_t>(std::min<int32_t>(b, kMaxX)), row);
    });
}

// Other zooms: rows and columns go through the mapping every other part of
// the shape uses, so the body lines up with its outline and caps; the runs
// are cut to the window's columns, the part of the world the mapping covers,
// and all world rows of one screen row make one run, so that XOR inverts
// each pixel once.
void fillDirectZoomed() {
    const RowRange rows = rowsToFill();
    forEachRowInWindow(rows.from, rows.to, [](int32_t i, int16_t left, int16_t right) {
        const int16_t lo = std::max(left, gs.winXMin), hi = std::min(right, gs.winXMax);
        const int32_t y = int32_t{band.first} + i;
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

}  // namespace

int32_t SpanRowLimit() {
    if (gs.zoom != 1) return gs.winYMax;  // every window row reaches the screen
    return std::min<int32_t>(gs.winYMax, int32_t{gs.winYMin} + kMaxY - gs.originY);
}

bool BeginSpans(int32_t limit, int32_t top, int32_t bottom) {
    if (gs.scratchSeg == 0) return false;  // never write through segment 0
    if (gs.zoom == 0 || !zoomMapHeld()) return false;
    if (limit < gs.winYMin) return false;
    band = {};
    band.limit = limit;
    band.top = top;
    band.bottom = bottom;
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

int16_t SpanFirstRow() { return band.first; }
int16_t SpanLastRow() { return band.last; }

void ResetSpans() {
    // Every row is written, also those the shape will not reach: the table
    // is the ScratchBuffer's content after the call.
    const uint32_t emptyRow = static_cast<uint16_t>(emptyLeft()) | uint32_t{static_cast<uint16_t>(emptyRight())} << 16;
    static_assert(kSpanRowBytes == 4 && kRightField == 2, "a row is its left word, then its right word");
    port::farFill32(gs.scratchSeg, 0, emptyRow, static_cast<uint16_t>(band.last - band.first + 1));
    band.touchedTop = int32_t{band.last} + 1;
    band.touchedBottom = int32_t{band.first} - 1;
}

void AddSpanPoint(int16_t x, int16_t y) {
    if (y < band.first || y > band.last) return;
    if (y < band.touchedTop) band.touchedTop = y;
    if (y > band.touchedBottom) band.touchedBottom = y;
    const auto o = static_cast<uint16_t>((y - band.first) * kSpanRowBytes);
    if (x < readField(o)) writeField(o, x);
    if (x > readField(static_cast<uint16_t>(o + kRightField))) writeField(static_cast<uint16_t>(o + kRightField), x);
}

void FillSpans() {
    const RowRange rows = rowsToFill();
    forEachRowInWindow(rows.from, rows.to, [](int32_t i, int16_t left, int16_t right) {
        const auto y = static_cast<int16_t>(band.first + i);
        DrawLine(left, y, right, y);
    });
}

void FillSpansDirect() {
    if (gs.zoom == 1)
        fillDirectUnzoomed();
    else
        fillDirectZoomed();
}

}  // namespace drv
