// Circles and stadiums: the pieces DrawOval (shapes.hpp) is built from.
#pragma once
#include <cstdint>

namespace drv {

void DrawOvalRel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint8_t fill);

// A circle (d = 0) or a stadium: two half circles of radius r whose centres
// lie d units either side of (cx, cy) along the long axis.
struct OvalShape {
    int16_t cx, cy;
    int16_t r;          // smaller radius, >= 1
    int16_t d;          // straight half-length, larger radius - r
    bool horizontal;    // stadium whose long axis is x (false for a circle)
};

// Callers have set the current position to the centre and checked that every
// offset of the shape keeps its coordinates in 16 bits.
void DrawOvalOutline(const OvalShape& s);
// A circle whose runs are scaled by zoom; leaves the current position at the
// second end of the last run.
void FillCircle(int16_t cx, int16_t cy, int16_t r, uint16_t zoom);

// A filled circle's rows at zoom 1: widths[u] for u = 0 .. r (r <=
// kMaxTabledRadius) is the half-width of rows cy - u and cy + u, the one run
// the midpoint walk draws on each of them.
inline constexpr int16_t kMaxTabledRadius = 400;
void CircleRowWidths(int16_t r, int16_t* widths);
// A stadium, as a wide axis-parallel line with circular ends; leaves the
// current position at the line's second end.
void FillStadium(const OvalShape& s);

}  // namespace drv
