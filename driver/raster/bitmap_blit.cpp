// Rows of a one-bit bitmap in host memory, drawn downwards by the WriteMode.
#include "driver/port/port.hpp"
#include "driver/raster/blits.hpp"
#include "driver/raster/frame_buffer.hpp"

namespace drv::raster {
namespace {

// Whether every byte the blit writes lies on the screen: the rows y ..
// y + rows - 1 and, per row, bytes x div 8 up to x div 8 + widthBytes - 1,
// one more when x is not a multiple of 8.
bool blitFitsScreen(uint16_t rows, uint16_t widthBytes, uint16_t x, uint16_t y) {
    if (rows == 0 || widthBytes == 0) return false;
    if (x > static_cast<uint16_t>(kMaxX) || y > static_cast<uint16_t>(kMaxY)) return false;
    if (rows > kScreenRows - y) return false;
    const uint16_t bytesPerRow = static_cast<uint16_t>(widthBytes + ((x & 7) != 0 ? 1 : 0));
    return bytesPerRow != 0 && bytesPerRow <= kRowBytes - (x >> 3);
}

}  // namespace

void BlitBits(FarPtr bits, uint16_t rows, uint16_t widthBytes, uint16_t x, uint16_t y) {
    // Callers keep bitmaps on the screen; one that would leave it is dropped
    // whole rather than written past the frame buffer.
    if (!blitFitsScreen(rows, widthBytes, x, y)) return;
    const auto shift = static_cast<uint8_t>(x & 7);
    // A bitmap apart from the frame buffer is drawn a bank at a time:
    // consecutive rows lie 8 KB apart, and reading one row's bytes would wait
    // for the writes to the row before it. One that may overlap what it
    // draws goes row by row, so every row reads what the rows above left.
    const bool byBank = rows > 1 && port::farApartFromFb(bits.seg, bits.off, uint32_t{rows} * widthBytes);
    withWriteMode([&]<class Rule>() {
        if (byBank) {
            const auto bankStride = static_cast<uint16_t>(4 * widthBytes);
            uint16_t first = PixelAddress(x, y), firstSrc = bits.off;
            for (uint16_t pass = 0; pass < 4 && pass < rows; ++pass) {
                Rule::putRowsFromFar(first, bits.seg, firstSrc, widthBytes, shift,
                                     static_cast<uint16_t>((rows - pass + 3) >> 2), bankStride);
                first = rowDown(first);
                firstSrc = static_cast<uint16_t>(firstSrc + widthBytes);
            }
            return;
        }
        uint16_t src = bits.off;
        uint16_t rowStart = PixelAddress(x, y);
        for (uint16_t r = rows; r != 0; --r, src = static_cast<uint16_t>(src + widthBytes)) {
            Rule::putFromFar(rowStart, bits.seg, src, widthBytes, shift);
            rowStart = rowDown(rowStart);
        }
    });
}

}  // namespace drv::raster
