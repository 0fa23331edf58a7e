// The last test before mapped coordinates reach the raster layer. The host
// keeps the window's mapped image on the screen; when it breaks that (origin
// or window beyond the screen, a table not built for the zoom), points can map
// off the screen, and this keeps the frame buffer's neighbours untouched.
#pragma once
#include <cstdint>

#include "driver/state/graphics_state.hpp"

namespace drv {

inline bool onScreen(int16_t sx, int16_t sy) {
    return static_cast<uint16_t>(sx) <= static_cast<uint16_t>(kMaxX) &&
           static_cast<uint16_t>(sy) <= static_cast<uint16_t>(kMaxY);
}

}  // namespace drv
