// Filled shapes that other operations build on.
#pragma once
#include <cstdint>

namespace drv {

void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill);
void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t w, uint8_t style);

}  // namespace drv
