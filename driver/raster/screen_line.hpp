// Lines between two screen points, both ends included, every write by the
// WriteMode. Callers must do clipping: every point lies on the screen.
#pragma once
#include <cstdint>

namespace drv::raster {

// A horizontal line comes with x1 <= x2, a vertical one with y1 < y2.
void ScreenLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ScreenDottedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace drv::raster
