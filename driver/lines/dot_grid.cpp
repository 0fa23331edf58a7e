#include "driver/lines/dot_grid.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"

namespace drv {
namespace {

// True when count dots from start in steps of step stay within 0 .. last.
bool dotsFit(int32_t start, uint16_t count, uint16_t step, int16_t last) {
    if (start < 0 || start > last) return false;
    const uint32_t span = static_cast<uint32_t>(count - 1) * step;  // below 2^31
    return span <= static_cast<uint32_t>(last - start);
}

}  // namespace

void DrawGrid(uint16_t spacing) { DrawGridOffset(spacing, 0, 0); }

// The grid is anchored (xOffset, yOffset) world units from the window's
// top-left corner and advances by the truncated screen step spacing / zoom,
// so at zooms that do not divide the spacing it drifts from the world
// multiples of the spacing.
void DrawGridOffset(uint16_t spacing, uint16_t xOffset, uint16_t yOffset) {
    const int16_t ex = static_cast<int16_t>(gs.winXMax - gs.winXMin - xOffset);
    const int16_t ey = static_cast<int16_t>(gs.winYMax - gs.winYMin - yOffset);
    if (ex < 0 || ey < 0) return;
    // Beyond what the host may pass: no spacing, no zoom, or negative offsets
    // would place dots outside the window; such a grid draws nothing.
    const uint16_t z = gs.zoom;
    if (spacing == 0 || z == 0 || !zoomMapHeld() || static_cast<int16_t>(xOffset) < 0 ||
        static_cast<int16_t>(yOffset) < 0)
        return;

    uint16_t columns = static_cast<uint16_t>(static_cast<uint16_t>(ex) / spacing + 1);
    uint16_t rows = static_cast<uint16_t>(static_cast<uint16_t>(ey) / spacing + 1);
    const uint16_t step = static_cast<uint16_t>(spacing / z);
    const int32_t firstX = gs.originX + xOffset / z;
    const int32_t firstY = gs.originY + yOffset / z;
    if (!dotsFit(firstX, columns, step, kMaxX) || !dotsFit(firstY, rows, step, kMaxY)) return;

    const bool xorMode = gs.writeMode == WriteMode::Xor;
    if (step == 0) {
        // Every dot lands on the first pixel: OR sets it once; XOR toggles it
        // columns * rows times, an odd number only when both are odd.
        if (xorMode && ((columns & rows & 1) == 0)) return;
        columns = rows = 1;
    }

    // Column by column: the dots that share a byte column are merged into
    // one pattern, and each byte column is combined into the grid's rows once.
    raster::withWriteMode([&]<class Rule>() {
        uint16_t x = static_cast<uint16_t>(firstX);
        for (uint16_t i = columns; i != 0;) {
            const uint16_t byte = x >> 3;
            uint8_t pattern = 0;
            do {
                pattern = static_cast<uint8_t>(pattern | raster::kBitMask[x & 7]);
                x = static_cast<uint16_t>(x + step);
            } while (--i != 0 && (x >> 3) == byte);
            uint16_t y = static_cast<uint16_t>(firstY);
            for (uint16_t j = rows; j != 0; --j, y = static_cast<uint16_t>(y + step))
                Rule::put(static_cast<uint16_t>(raster::kRowTable[y] + byte), pattern);
        }
    });
}

}  // namespace drv

DRIVER_ENTRY(DrawGrid, 1) {
    drv::DrawGrid(a.u(0));
    return 0;
}
DRIVER_ENTRY(DrawGridOffset, 3) {
    drv::DrawGridOffset(a.u(0), a.u(1), a.u(2));
    return 0;
}
