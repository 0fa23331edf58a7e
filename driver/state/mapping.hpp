// World-to-screen mapping: window-relative value, ZoomTable entry when the
// zoom is not 1, plus the origin. Callers clip first, so a mapped
// window-relative value is never negative.
#pragma once
#include <cstdint>

#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {

// ZoomTable entry i (i div zoom once the table is built for the zoom).
inline uint16_t zoomEntry(uint16_t i) {
    return port::farRead16(gs.zoomTableSeg, static_cast<uint16_t>(i << 1));
}
// map(i): i at zoom 1, ZoomTable[i] otherwise.
inline uint16_t mapRelative(uint16_t i) { return gs.zoom == 1 ? i : zoomEntry(i); }

// A zoom other than 1 maps through the ZoomTable. With no table held there is
// nothing to map through: every drawing call then draws nothing (and keeps
// its current-position rules), so nothing is read through segment 0.
inline bool zoomMapHeld() { return gs.zoom == 1 || gs.zoomTableSeg != 0; }

inline int16_t screenX(int16_t x) {
    return static_cast<int16_t>(mapRelative(static_cast<uint16_t>(x - gs.winXMin)) + gs.originX);
}
inline int16_t screenY(int16_t y) {
    return static_cast<int16_t>(mapRelative(static_cast<uint16_t>(y - gs.winYMin)) + gs.originY);
}

inline bool insideWindow(int16_t x, int16_t y) {
    return gs.winXMin <= x && x <= gs.winXMax && gs.winYMin <= y && y <= gs.winYMax;
}

}  // namespace drv
