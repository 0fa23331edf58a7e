// One glyph of the 8 x 8 font, drawn upwards from its anchor row, with the
// optional overbar two rows above the cell.
#include "driver/raster/blits.hpp"
#include "driver/raster/font8x8.hpp"
#include "driver/raster/frame_buffer.hpp"

namespace drv::raster {
namespace {

constexpr uint16_t kLastGlyphX = kMaxX - 7;
constexpr uint16_t kGlyphTopRows = 7;   // rows above the anchor row
constexpr uint16_t kOverbarRise = 9;    // overbar row above the anchor row
constexpr uint8_t kOverbarCode = 0x80;

// One pattern byte at pixel offset s within byte o (s = 0: one byte).
template <class Rule>
void putShifted(uint16_t o, uint16_t s, uint8_t pattern) {
    if (s == 0) {
        Rule::put(o, pattern);
        return;
    }
    Rule::put(o, static_cast<uint8_t>(pattern >> s));
    Rule::put(static_cast<uint16_t>(o + 1), static_cast<uint8_t>(pattern << (8 - s)));
}

}  // namespace

void DrawGlyph8x8(uint16_t ch, uint16_t x, uint16_t y) {
    const uint8_t code = static_cast<uint8_t>(ch & 0x7F);
    if (code < kFirstGlyphCode) return;
    // Callers keep glyphs on the screen; one that would leave it is dropped
    // whole rather than written past the frame buffer.
    if (x > kLastGlyphX || y < kGlyphTopRows || y > static_cast<uint16_t>(kMaxY)) return;

    const uint8_t* glyph = kBitmapFont8x8[code - kFirstGlyphCode];
    const uint16_t s = x & 7;
    // The overbar's row lies above the screen for a glyph whose top row is
    // row 0 or 1; the glyph is drawn and its overbar dropped.
    const bool overbar = (ch & kOverbarCode) != 0 && y >= kOverbarRise;
    withWriteMode([&]<class Rule>() {
        uint16_t o = PixelAddress(x, y);
        for (uint16_t i = 0; i < kGlyphBytes; ++i) {
            putShifted<Rule>(o, s, glyph[i]);
            o = rowUp(o);
        }
        if (overbar) putShifted<Rule>(rowUp(o), s, 0xFF);
    });
}

}  // namespace drv::raster
