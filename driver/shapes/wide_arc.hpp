// Wide arcs: a filled piece of the ring between radius r and r + w - 1,
// cut off by the rays from the centre through two points on one side of the
// vertical through the centre, scan-converted through the SpanTable.
#pragma once
#include <cstdint>

namespace drv {

void DrawWideArc(int16_t cx, int16_t cy, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r,
                 int16_t w);

// The smallest k >= 1 with k * (k + 1) > n: the square root rounded to
// nearest, where n = j * j + j gives j + 1. Exact for n below 0x7FFF8000.
uint16_t ArcSqrt(uint32_t n);

// |a| * b / c rounded half up, with the sign of a (halves away from zero).
// Callers keep |a| <= c and c >= 1.
int16_t ScaleToRadius(int16_t a, int16_t b, uint16_t c);

}  // namespace drv
