#include "driver/raster/screen_save.hpp"

#include "driver/port/port.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/state_items.hpp"

namespace drv::raster {
namespace {

// The one saved screen area; its bytes lie in the ScratchBuffer from offset 0,
// widthBytes x rowCount of them, row after row. Opening and closing the
// display leave it alone.
struct SavedArea {
    uint16_t address;     // frame-buffer offset of the area's top-left byte
    uint16_t widthBytes;  // bytes saved per row
    uint16_t rowCount;    // rows saved
    uint8_t valid;        // kSavePending while a save waits for its restore
};

constexpr uint8_t kSavePending = 0xFF;
constexpr uint16_t kMaxCopyRows = kScratchBytes / kCopyRowBytes;  // 204

DRIVER_STATE constinit SavedArea savedArea{0, 0, 0, 0};
DRIVER_STATE_LABEL(savedArea_address, savedArea.address)
DRIVER_STATE_LABEL(savedArea_widthBytes, savedArea.widthBytes)
DRIVER_STATE_LABEL(savedArea_rowCount, savedArea.rowCount)
DRIVER_STATE_LABEL(savedArea_valid, savedArea.valid)


}  // namespace

void SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // A save replaces the pending one even when it cannot be made, so that a
    // later RestoreRect never puts back an area the host has given up.
    savedArea.valid = 0;
    if (gs.scratchSeg == 0 || !onScreen(x1, y1) || !onScreen(x2, y2) || x1 > x2 || y1 > y2) return;
    const uint16_t left = static_cast<uint16_t>(x1 & ~7);
    const uint16_t widthBytes = static_cast<uint16_t>(((x2 - left) >> 3) + 1);
    const uint16_t rowCount = static_cast<uint16_t>(y2 - y1 + 1);
    if (static_cast<uint32_t>(widthBytes) * rowCount > kScratchBytes) return;

    savedArea = {PixelAddress(left, static_cast<uint16_t>(y1)), widthBytes, rowCount, kSavePending};
    uint16_t o = savedArea.address;
    uint16_t saved = 0;
    for (uint16_t r = rowCount; r != 0; --r) {
        port::fbCopyToFar(gs.scratchSeg, saved, o, widthBytes);
        saved = static_cast<uint16_t>(saved + widthBytes);
        o = rowDown(o);
    }
}

void RestoreRect() {
    if (savedArea.valid == 0) return;
    savedArea.valid = 0;
    // Closing the display took the saved bytes with the ScratchBuffer.
    if (gs.scratchSeg == 0) return;
    uint16_t o = savedArea.address;
    uint16_t saved = 0;
    for (uint16_t r = savedArea.rowCount; r != 0; --r) {
        port::fbCopyFromFar(o, gs.scratchSeg, saved, savedArea.widthBytes);
        saved = static_cast<uint16_t>(saved + savedArea.widthBytes);
        o = rowDown(o);
    }
}

void CopyRows(uint16_t firstRow, uint16_t rowCount, FarPtr descriptor) {
    // With no ScratchBuffer the host is told 0:0, as GetScratchBuffer would.
    port::farWrite16(descriptor.seg, descriptor.off, 0);
    port::farWrite16(descriptor.seg, static_cast<uint16_t>(descriptor.off + 2), gs.scratchSeg);
    port::farWrite16(descriptor.seg, static_cast<uint16_t>(descriptor.off + 4), kCopyRowBytes);
    if (gs.scratchSeg == 0) return;

    // Only the rows that fit the ScratchBuffer; a first row past the screen
    // leaves nothing to copy, so all rows read as zeros.
    if (rowCount > kMaxCopyRows) rowCount = kMaxCopyRows;
    uint16_t onScreenRows = firstRow <= static_cast<uint16_t>(kMaxY) ? static_cast<uint16_t>(kScreenRows - firstRow) : 0;
    if (onScreenRows > rowCount) onScreenRows = rowCount;

    uint16_t o = onScreenRows != 0 ? kRowTable[firstRow] : 0;
    uint16_t copied = 0;
    for (uint16_t r = onScreenRows; r != 0; --r) {
        port::fbCopyToFar(gs.scratchSeg, copied, o, kCopyRowBytes);
        copied = static_cast<uint16_t>(copied + kCopyRowBytes);
        o = rowDown(o);
    }
    // The rows past the bottom: zeros. The copied rows would only be
    // overwritten, so the fill starts after them.
    port::farFill16(gs.scratchSeg, copied, 0,
                    static_cast<uint16_t>((rowCount - onScreenRows) * (kCopyRowBytes / 2)));
}

}  // namespace drv::raster

DRIVER_ENTRY(SaveRect, 4) {
    drv::raster::SaveRect(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(RestoreRect, 0) {
    drv::raster::RestoreRect();
    return 0;
}
DRIVER_ENTRY(CopyRows, 4) {
    drv::raster::CopyRows(a.u(0), a.u(1), a.far(2));
    return 0;
}
