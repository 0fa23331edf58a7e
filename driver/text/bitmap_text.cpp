// Text in the 8 x 8 bitmap font at zoom 1: placed in world coordinates,
// tested against the window, drawn glyph by glyph.
#include "driver/text/bitmap_text.hpp"

#include "driver/port/port.hpp"
#include "driver/raster/blits.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/state_items.hpp"

namespace drv {
namespace {

constexpr int16_t kCellPitch = 8;
constexpr int16_t kCellRowsAbove = 7;  // rows of a cell above its anchor row
constexpr uint16_t kMaxTextLength = 255;

// A length-prefixed string: the copies of zero-terminated strings.
DRIVER_STATE constinit uint8_t textCopyBuffer[kMaxTextLength + 1] = {};
DRIVER_STATE_LABEL(textCopyBuffer, textCopyBuffer)

// Draws string s at world point (x, y) (left column, bottom row of its first
// cell). The window tests use the values' full range, so a string near the
// ends of the coordinate range cannot wrap into the window.
void LayoutBitmapText(TextRef s, int16_t x, int16_t y) {
    const uint16_t n = s.at(0);
    if (gs.zoom != 1 || n == 0) return;
    const int left = gs.winXMin, right = gs.winXMax;
    if (x + kCellPitch * static_cast<int>(n) < left || x > right) return;
    if (y > gs.winYMax || y - kCellRowsAbove < gs.winYMin) return;

    const uint16_t sx = static_cast<uint16_t>(x - gs.winXMin + gs.originX);
    const uint16_t sy = static_cast<uint16_t>(y - gs.winYMin + gs.originY);
    // The cells from the first that starts inside the window to the last
    // that ends left of winXMax (a cell ending exactly on it is left out).
    int first = 0;
    if (x < left) first = (left - x + kCellPitch - 1) / kCellPitch;
    const int cells = (right - x) / kCellPitch;  // cells whose next column is <= right
    const int last = (cells < static_cast<int>(n) ? cells : static_cast<int>(n)) - 1;
    if (last < first) return;
    raster::DrawGlyphRun(s, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(last - first + 1),
                         static_cast<uint16_t>(sx + kCellPitch * first), sy);
}

}  // namespace

void DrawText(TextRef text, int16_t x, int16_t y) {
    gs.curX = x;
    gs.curY = y;
    LayoutBitmapText(text, x, y);
}

void DrawTextRel(TextRef text, int16_t dx, int16_t dy) {
    gs.curX = static_cast<int16_t>(gs.curX + dx);
    gs.curY = static_cast<int16_t>(gs.curY + dy);
    LayoutBitmapText(text, gs.curX, gs.curY);
}

// Scans at most maxLength + 1 bytes (at most 255) for the terminator; a
// negative maxLength scans nothing and gives the empty string.
TextRef CopyToTextBuffer(int16_t maxLength, FarPtr text) {
    const int limit = maxLength + 1;
    const uint16_t scan = limit <= 0 ? 0 : limit > kMaxTextLength ? kMaxTextLength : static_cast<uint16_t>(limit);
    uint16_t length = 0;
    while (length < scan) {
        const uint8_t code = port::farRead8(text.seg, static_cast<uint16_t>(text.off + length));
        if (code == 0) break;
        textCopyBuffer[length + 1] = code;
        ++length;
    }
    textCopyBuffer[0] = static_cast<uint8_t>(length);
    // An empty copy must not read as the stroke text's marker call (length 0
    // followed by 0xFF) because of a code left over from an earlier copy.
    if (length == 0) textCopyBuffer[1] = 0;
    return TextRef{.local = textCopyBuffer};
}

}  // namespace drv

namespace {

void drawZeroTerminated(int16_t maxLength, drv::FarPtr text) {
    if (drv::gs.zoom != 1) return;  // the copy buffer stays as it was
    drv::DrawText(drv::CopyToTextBuffer(maxLength, text), drv::gs.curX, drv::gs.curY);
}

}  // namespace

DRIVER_ENTRY(DrawText, 4) {
    drv::DrawText(drv::TextRef{.far = a.far(0)}, a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(DrawTextRel, 4) {
    drv::DrawTextRel(drv::TextRef{.far = a.far(0)}, a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(DrawTextZ, 5) {
    drv::gs.curX = a.s(3);
    drv::gs.curY = a.s(4);
    drawZeroTerminated(a.s(0), a.far(1));
    return 0;
}
DRIVER_ENTRY(DrawTextZRel, 5) {
    drv::gs.curX = static_cast<int16_t>(drv::gs.curX + a.s(3));
    drv::gs.curY = static_cast<int16_t>(drv::gs.curY + a.s(4));
    drawZeroTerminated(a.s(0), a.far(1));
    return 0;
}
