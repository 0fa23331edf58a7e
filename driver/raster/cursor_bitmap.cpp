// The arrow cursor on the screen: drawn by masked replace with the covered
// bytes saved, and later put back exactly from that save.
#include "driver/raster/blits.hpp"
#include "driver/raster/font8x8.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/state_items.hpp"

namespace drv::raster {
namespace {

constexpr uint16_t kLastCursorX = kMaxX - (kCursorWidth - 1);

// The screen bytes under the arrow, from one DrawCursorBitmap to the next.
// The frame buffer's segment is fixed, so the address is its offset alone.
struct CursorSaveUnder {
    uint16_t address = 0;
    uint8_t bytesPerRow = 0;
    uint8_t rowCount = 0;  // 0: nothing to put back
    uint8_t bytes[32] = {};
};

DRIVER_STATE constinit CursorSaveUnder saveUnder{};
DRIVER_STATE_LABEL(saveUnder_address, saveUnder.address)
DRIVER_STATE_LABEL(saveUnder_bytesPerRow, saveUnder.bytesPerRow)
DRIVER_STATE_LABEL(saveUnder_rowCount, saveUnder.rowCount)
DRIVER_STATE_LABEL(saveUnder_bytes, saveUnder.bytes)

}  // namespace

void DrawCursorBitmap(uint16_t rows, uint16_t x, uint16_t y) {
    // Callers keep the arrow on the screen; one that would leave it is not
    // drawn, and the empty record makes the next restore write nothing.
    if (rows == 0 || rows > kCursorRows || x > kLastCursorX || y > static_cast<uint16_t>(kMaxY) ||
        rows > kScreenRows - y) {
        saveUnder.rowCount = 0;
        return;
    }
    uint16_t o = PixelAddress(x, y);
    const uint16_t s = x & 7;
    saveUnder.address = o;
    saveUnder.rowCount = static_cast<uint8_t>(rows);

    if (s == 0) {
        saveUnder.bytesPerRow = 1;
        for (uint16_t r = 0; r < rows; ++r) {
            const uint8_t under = port::fbRead(o);
            saveUnder.bytes[r] = under;
            port::fbWrite(o, static_cast<uint8_t>((under & kCursorAndMask[r]) | kCursorOrMask[r]));
            o = rowDown(o);
        }
        return;
    }

    // Both planes shifted once into 16-bit patterns over bytes o and o + 1
    // (first byte in the high half); the AND pattern keeps the pixels left
    // and right of the arrow.
    saveUnder.bytesPerRow = 2;
    uint16_t andPattern[16];
    uint16_t orPattern[16];
    const uint16_t keepOutside = static_cast<uint16_t>(~(0xFF00u >> s));
    for (uint16_t r = 0; r < rows; ++r) {
        andPattern[r] = static_cast<uint16_t>((kCursorAndMask[r] << (8 - s)) | keepOutside);
        orPattern[r] = static_cast<uint16_t>(kCursorOrMask[r] << (8 - s));
    }
    uint8_t* saved = saveUnder.bytes;
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t next = static_cast<uint16_t>(o + 1);
        const uint16_t under = static_cast<uint16_t>((port::fbRead(o) << 8) | port::fbRead(next));
        *saved++ = static_cast<uint8_t>(under >> 8);
        *saved++ = static_cast<uint8_t>(under);
        const uint16_t cursor = static_cast<uint16_t>((under & andPattern[r]) | orPattern[r]);
        port::fbWrite(o, static_cast<uint8_t>(cursor >> 8));
        port::fbWrite(next, static_cast<uint8_t>(cursor));
        o = rowDown(o);
    }
}

void RestoreUnderCursor() {
    uint16_t o = saveUnder.address;
    const uint8_t* saved = saveUnder.bytes;
    for (uint16_t r = saveUnder.rowCount; r != 0; --r) {
        port::fbWrite(o, *saved++);
        if (saveUnder.bytesPerRow == 2) port::fbWrite(static_cast<uint16_t>(o + 1), *saved++);
        o = rowDown(o);
    }
}

}  // namespace drv::raster
