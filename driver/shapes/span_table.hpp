// The SpanTable: for every world row of a filled shape the smallest and the
// largest x its boundary reaches, kept at the start of the ScratchBuffer.
// Row i holds world row first + i as two little-endian words, left then
// right. The boundary is walked into the table, then every row is drawn as
// one run, so a shape must have one unbroken run per row.
//
// One call of a shape operation:
//   ScanSpans(SpanRowLimit(), reach, walk, fill)
// which resets the table, lets walk(rows) add the boundary points to the
// SpanRows, writes them into the table and lets fill(rows) draw them
// (FillSpansThroughLines, FillSpansDirect, or a fill of the shape's own).
// The table covers the world rows winYMin .. limit: at zoom 1 the limit is
// the last window row that lands on the screen, at other zooms it is
// winYMax, since several world rows share a screen row. The buffer holds
// 4096 rows; when the range is longer (a large zoom, or an origin far above
// the screen) the table takes it in bands of 4096, the first at winYMin,
// and walk() runs once for every band that the shape reaches.
//
// While a band is walked its rows live in a SpanRows on the stack, so that
// a point costs no access to far memory; the table gets them once, after
// the walk, and holds the same bytes a point-by-point walk would leave.
#pragma once
#include <cstdint>

namespace drv {

inline constexpr uint16_t kSpanRowBytes = 4;
inline constexpr int32_t kSpanTableRows = 4096;  // 16 KB of ScratchBuffer

// The rows of one band that the shape's points can reach, each widened to
// the points added to it; every other row of the band is the empty row, and
// so is every row held that no point reaches.
struct SpanRows {
    int32_t first = 0, count = 0;  // world row of index 0; rows held
    int32_t pointsLeft = 0, pointsRight = -1;  // columns the points fall in
    int16_t emptyLeft = 0, emptyRight = 0;
    int16_t left[kSpanTableRows], right[kSpanTableRows];

    int32_t firstRow() const { return first; }
    int32_t lastRow() const { return first + count - 1; }

    // Widens the row of y to lo .. hi (lo <= hi); rows not held are ignored.
    void widen(int16_t lo, int16_t hi, int16_t y) {
        const int32_t i = int32_t{y} - first;
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(count)) return;
        // Stored either way: a branch on the comparison is mispredicted
        // as often as not.
        left[i] = lo < left[i] ? lo : left[i];
        right[i] = hi > right[i] ? hi : right[i];
    }
    void add(int16_t x, int16_t y) { widen(x, x, y); }
};

// The row limit L of the call: the last world row the table covers.
int32_t SpanRowLimit();

// The world rows a shape reaches, top .. bottom, which decide its bands, and
// the box its points fall in: rows pointsTop .. pointsBottom inside them,
// columns pointsLeft .. pointsRight.
struct SpanReach {
    int32_t top, bottom;
    int32_t pointsTop, pointsBottom;
    int32_t pointsLeft, pointsRight;
};

// Starts the table for a shape. False when nothing can be drawn: no
// ScratchBuffer, no row to cover, or a zoom other than 1 with no usable
// ZoomTable.
bool BeginSpans(int32_t limit, const SpanReach& reach);
// Moves to the next band of rows that the shape reaches; false after the last.
bool NextSpanBand();

// Makes rows hold the band's rows that the shape's points can reach, each
// the empty row (left winXMax + 2 and right winXMin - 2, just outside the
// window on the far sides), and sets every other row of the band in the
// ScratchBuffer to the empty row.
void ResetSpans(SpanRows& rows, const SpanReach& reach);
// Writes the rows held into the ScratchBuffer.
void StoreSpans(const SpanRows& rows);

// The two fills every shape may use. Through lines: every row that reaches
// into the window's columns as DrawLine draws it, the current position left
// at the last one's right end. Direct: straight onto the screen.
void FillSpansThroughLines(const SpanRows& rows);
void FillSpansDirect(const SpanRows& rows);

// The whole scan conversion; false when BeginSpans refuses (nothing drawn).
template <class Walk, class Fill>
bool ScanSpans(int32_t limit, const SpanReach& reach, Walk&& walk, Fill&& fill) {
    if (!BeginSpans(limit, reach)) return false;
    SpanRows rows;  // left and right stay unset beyond the rows held
    do {
        ResetSpans(rows, reach);
        walk(rows);
        StoreSpans(rows);
        fill(rows);  // the table is stored: a fill may change the rows
    } while (NextSpanBand());
    return true;
}

}  // namespace drv
