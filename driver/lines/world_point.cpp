/*
 * Plots one pixel at an offset from the current position, which stays unmoved, after testing the
 * window in world coordinates and the screen in mapped ones.
 */
#include "driver/lines/world_point.hpp"

#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {

void PlotWorldPoint(int16_t u, int16_t v) {
    const int16_t x = static_cast<int16_t>(gs.curX + u);
    const int16_t y = static_cast<int16_t>(gs.curY + v);
    // Points on the window's bounds count as inside.
    if (x > gs.winXMax || y > gs.winYMax || x < gs.winXMin || y < gs.winYMin) return;
    const int16_t sx = screenX(x), sy = screenY(y);
    if (!onScreen(sx, sy)) return;  // only when the host broke the window/origin limit
    raster::PlotPixel(sx, sy);
}

}  // namespace drv
