// Wide lines (DrawWideLine itself is declared in shapes.hpp): the pieces of
// their geometry that stand on their own.
#pragma once
#include <cstdint>

namespace drv {

void DrawWideLineRel(int16_t dx, int16_t dy, int16_t w, uint8_t style);

// The length of a sloped line whose smaller and larger extents are m and M
// (m < M): at most 8 Newton steps from M with rounded quotients. The steps
// can end in a two-value cycle, so the result is the square root of
// m*m + M*M rounded down or to nearest depending on the path.
uint16_t WideLineLength(uint16_t m, uint16_t M);

struct SpanRows;
// Visits the points ScreenLine sets for the same two ends, in world
// coordinates, and adds each to the rows; and the same points moved by
// (dx, dy), which are those of the edge between the moved ends (every
// point of both must be a signed 16-bit value).
void WalkEdgePair(SpanRows& rows, int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t dx, int16_t dy);

}  // namespace drv
