// The SpanTable: for every world row of a filled shape the smallest and the
// largest x its boundary reaches, kept at the start of the ScratchBuffer.
// Row i holds world row first + i as two little-endian words, left then
// right. The boundary is walked point by point into the table, then every
// row is drawn as one run, so a shape must have one unbroken run per row.
//
// One call of a shape operation:
//   ScanSpans(SpanRowLimit(), top, bottom, SpanFill::..., walk)
// which resets the table, lets walk() add the boundary points and draws
// the rows. The table covers the world rows winYMin .. limit: at zoom 1 the
// limit is the last window row that lands on the screen, at other zooms it
// is winYMax, since several world rows share a screen row. The buffer holds
// 4096 rows; when the range is longer (a large zoom, or an origin far above
// the screen) the table takes it in bands of 4096, the first at winYMin, and
// walk() runs once for every band that the shape reaches.
#pragma once
#include <cstdint>

namespace drv {

inline constexpr uint16_t kSpanRowBytes = 4;
inline constexpr int32_t kSpanTableRows = 4096;  // 16 KB of ScratchBuffer

// The two ways a finished table is drawn.
enum class SpanFill : uint8_t {
    ThroughLines,  // every world row through DrawLine; moves the current position
    Direct,        // straight onto the screen through ScreenLine
};

// The row limit L of the call: the last world row the table covers.
int32_t SpanRowLimit();

// Starts the table for a shape that reaches world rows top .. bottom. False
// when nothing can be drawn: no ScratchBuffer, no row to cover, or a zoom
// other than 1 with no usable ZoomTable.
bool BeginSpans(int32_t limit, int32_t top, int32_t bottom);
// Moves to the next band of rows that the shape reaches; false after the last.
bool NextSpanBand();
// The world rows of the band being filled.
int16_t SpanFirstRow();
int16_t SpanLastRow();

// Sets every row of the band to the empty row: left winXMax + 2 and right
// winXMin - 2, just outside the window on the far sides.
void ResetSpans();
// Widens the row of y to include x; rows outside the band are ignored.
void AddSpanPoint(int16_t x, int16_t y);
// Draws the band's rows that reach into the window.
void FillSpans();
void FillSpansDirect();

// The whole scan conversion; false when BeginSpans refuses (nothing drawn).
template <class Walk>
bool ScanSpans(int32_t limit, int32_t top, int32_t bottom, SpanFill fill, Walk&& walk) {
    if (!BeginSpans(limit, top, bottom)) return false;
    do {
        ResetSpans();
        walk();
        if (fill == SpanFill::Direct)
            FillSpansDirect();
        else
            FillSpans();
    } while (NextSpanBand());
    return true;
}

}  // namespace drv
