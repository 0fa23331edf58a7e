// Cohen-Sutherland clipping of a world line against the window, in 16-bit
// world coordinates with 32-bit products, shared by the solid and dotted lines.
#pragma once
#include <cstdint>

namespace drv {

enum Outcode : uint8_t { kOutLeft = 1, kOutRight = 2, kOutTop = 4, kOutBottom = 8 };

// Sides of the window (bounds included) on which world point (x, y) lies:
// at most one of bottom/top and one of right/left.
uint8_t outcodeOf(int16_t x, int16_t y);

// Cuts the line (x1, y1)-(x2, y2) to the window. Returns false when nothing
// of it is left. Only end 1 is moved; when end 1 is inside and end 2 is not,
// the ends are exchanged first, so the ends may come back exchanged.
bool clipToWindow(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

}  // namespace drv
