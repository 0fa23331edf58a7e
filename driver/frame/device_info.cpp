// What the driver tells about the device: the largest screen coordinates,
// and its name and version written on the screen in the 8 x 8 font.
#include "driver/port/entry_args.hpp"
#include "driver/frame/texts.hpp"
#include "driver/port/port.hpp"
#include "driver/raster/blits.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

constexpr uint16_t kIdAnchorRow = 28;  // bottom row of the identification's cells
constexpr uint16_t kCellPitch = 8;

// Draws a NUL-terminated text from pen position x on the anchor row as one
// glyph run; codes below the blank take their cell undrawn. The texts are
// 7-bit (the image's table generator refuses others), so no code asks for an
// overbar. Returns the pen after the text.

uint16_t showText(const char* text, uint16_t x) {
    uint16_t count = 0;
    while ((text[count] & 0x7F) != 0) ++count;
    if (count != 0)
        raster::DrawGlyphRun(TextRef{.local = reinterpret_cast<const uint8_t*>(text)}, 0, count, x, kIdAnchorRow);
    return static_cast<uint16_t>(x + count * kCellPitch);
}

}  // namespace

// Screen coordinates, whatever the window, origin and zoom; the version runs
// on right after the name.
void ShowDriverId() { showText(VersionLine, showText(DeviceName, 0)); }

void GetScreenExtents(FarPtr maxXOut, FarPtr maxYOut) {
    port::farWrite16(maxXOut.seg, maxXOut.off, static_cast<uint16_t>(kMaxX));
    port::farWrite16(maxYOut.seg, maxYOut.off, static_cast<uint16_t>(kMaxY));
}

}  // namespace drv

DRIVER_ENTRY(ShowDriverId, 0) {
    drv::ShowDriverId();
    return 0;
}
DRIVER_ENTRY(GetScreenExtents, 4) {
    drv::GetScreenExtents(a.far(0), a.far(2));
    return 0;
}
