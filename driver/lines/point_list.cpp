#include "driver/lines/point_list.hpp"

#include "driver/lines/world_point.hpp"
#include "driver/port/port.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {

// Pair 0 is a world point and is always plotted; pairs 1 .. count - 1 are
// offsets from it, and the pair (0, 0) ends the list early. The current
// position serves as pair 0 while plotting and is put back afterwards.
void PlotPointList(int16_t count, FarPtr points) {
    if (!zoomMapHeld()) return;
    const int16_t savedX = gs.curX, savedY = gs.curY;
    gs.curX = static_cast<int16_t>(port::farRead16(points.seg, points.off));
    gs.curY = static_cast<int16_t>(port::farRead16(points.seg, points.plus(2).off));
    PlotWorldPoint(0, 0);
    FarPtr pair = points;
    for (int16_t i = 1; i < count; ++i) {
        pair = pair.plus(4);  // offsets wrap within the host's segment
        const int16_t ox = static_cast<int16_t>(port::farRead16(pair.seg, pair.off));
        const int16_t oy = static_cast<int16_t>(port::farRead16(pair.seg, pair.plus(2).off));
        if (ox == 0 && oy == 0) break;
        PlotWorldPoint(ox, oy);
    }
    gs.curX = savedX;
    gs.curY = savedY;
}

}  // namespace drv

DRIVER_ENTRY(PlotPointList, 3) {
    drv::PlotPointList(a.s(0), a.far(1));
    return 0;
}
