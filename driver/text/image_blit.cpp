#include "driver/text/image_blit.hpp"

#include "driver/raster/blits.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"
#include "driver/text/image_transform.hpp"

namespace drv {
namespace {

// ceil(n / zoom) for n >= 1, from the ZoomTable.
uint16_t ceilByZoom(uint16_t n) { return mapRelative(static_cast<uint16_t>(n + gs.zoom - 1)); }

// v / zoom truncated toward zero for either sign.
int16_t truncByZoom(int16_t v) {
    if (v >= 0) return static_cast<int16_t>(mapRelative(static_cast<uint16_t>(v)));
    return static_cast<int16_t>(-mapRelative(static_cast<uint16_t>(-v)));
}

// Rows or pixels cut off on one side: ceil(overhang / zoom), 0 when the image
// does not overhang.
uint16_t cutFor(int16_t overhang) { return overhang > 0 ? ceilByZoom(static_cast<uint16_t>(overhang)) : 0; }

// count x unit world units, kept to 16 bits.
uint16_t worldExtent(int16_t count, uint32_t unit) {
    return static_cast<uint16_t>(static_cast<uint16_t>(count) * unit);
}

}  // namespace

void PutImage(FarPtr bitmap, int16_t rows, int16_t bytesPerRow, int16_t dx, int16_t dy, uint16_t w,
              uint16_t h, uint8_t code) {
    gs.curX = static_cast<int16_t>(gs.curX + dx);
    gs.curY = static_cast<int16_t>(gs.curY + dy);
    if (!zoomMapHeld()) return;
    const int16_t x = gs.curX;
    const int16_t y = gs.curY;
    const uint16_t z = gs.zoom;
    // World coordinates one past the image's right column and bottom row.
    const int16_t xEnd = static_cast<int16_t>(x + worldExtent(bytesPerRow, 8u * z));
    const int16_t yEnd = static_cast<int16_t>(y + worldExtent(rows, z));
    if (x > gs.winXMax || y > gs.winYMax || xEnd < gs.winXMin || yEnd < gs.winYMin) return;

    const uint16_t cutBottom = cutFor(static_cast<int16_t>(yEnd - 1 - gs.winYMax));
    const uint16_t cutTop = cutFor(static_cast<int16_t>(gs.winYMin - y));
    const uint16_t cutRight = cutFor(static_cast<int16_t>(xEnd - 1 - gs.winXMax));
    const uint16_t cutLeft = cutFor(static_cast<int16_t>(gs.winXMin - x));
    const int32_t sy = gs.originY + truncByZoom(static_cast<int16_t>(y - gs.winYMin)) + cutTop;
    const int32_t sx = gs.originX + truncByZoom(static_cast<int16_t>(x - gs.winXMin));

    // A partly clipped byte is dropped whole.
    const uint16_t leftBytes = static_cast<uint16_t>((cutLeft + 7) >> 3);
    const uint16_t rightBytes = static_cast<uint16_t>((cutRight + 7) >> 3);
    const int32_t visibleBytes = bytesPerRow - leftBytes - rightBytes;
    const int32_t visibleRows = rows - cutTop - cutBottom;
    if (visibleBytes <= 0 || visibleRows <= 0) return;

    // The window's screen image lies on the screen, so this holds for every
    // image the host may pass; one that would leave it is not drawn at all.
    const int32_t left = sx + 8 * leftBytes;
    const int32_t lastByte = (left >> 3) + visibleBytes - 1 + ((left & 7) != 0 ? 1 : 0);
    if (left < 0 || sy < 0 || sy + visibleRows - 1 > kMaxY || lastByte >= raster::kRowBytes) return;

    if (code != 0) {
        if (!transformFits(w, h, code)) return;
        bitmap = TransformImage(bitmap, w, h, code);
    }

    const uint16_t stride = static_cast<uint16_t>(bytesPerRow);
    FarPtr first = bitmap.plus(static_cast<uint16_t>(static_cast<uint32_t>(stride) * cutTop + leftBytes));
    if (leftBytes == 0 && rightBytes == 0) {
        raster::BlitBits(first, static_cast<uint16_t>(visibleRows), stride, static_cast<uint16_t>(sx),
                         static_cast<uint16_t>(sy));
        return;
    }
    for (uint16_t k = 0; k < static_cast<uint16_t>(visibleRows); ++k, first = first.plus(stride))
        raster::BlitBits(first, 1, static_cast<uint16_t>(visibleBytes), static_cast<uint16_t>(left),
                         static_cast<uint16_t>(sy + k));
}

}  // namespace drv

DRIVER_ENTRY(PutImage, 9) {
    drv::PutImage(a.far(0), a.s(2), a.s(3), a.s(4), a.s(5), a.u(6), a.u(7), a.byte(8));
    return 0;
}
