// Rectangles: the host operations in world coordinates (clip, map, then the
// screen routine) and the screen routines themselves.
#pragma once
#include <cstdint>

namespace drv {

void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

namespace raster {
// Callers must do clipping: x1 <= x2, y1 <= y2, all on the screen.
void ScreenClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ScreenFillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ScreenInvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
}  // namespace raster

}  // namespace drv
