// Glyphs of the 8 x 8 font, drawn upwards from their anchor row, with the
// optional overbar two rows above the cell. A run of glyphs on one anchor
// row works out the rows' offsets, the write rule and the bit offset in the
// byte once, so each glyph costs its code's read and one combine per row.
#include "driver/raster/blits.hpp"
#include "driver/raster/font8x8.hpp"
#include "driver/raster/frame_buffer.hpp"

namespace drv::raster {
namespace {

constexpr uint16_t kLastGlyphX = kMaxX - 7;
constexpr uint16_t kGlyphTopRows = 7;   // rows above the anchor row
constexpr uint16_t kOverbarRise = 9;    // overbar row above the anchor row
constexpr uint8_t kOverbarCode = 0x80;
constexpr uint16_t kCellPitch = 8;

// The offsets of a glyph's rows (bottom row first) and of its overbar row
// for anchor row y (kGlyphTopRows <= y <= kMaxY).
struct GlyphRows {
    uint16_t row[kGlyphBytes];
    bool overbarOnScreen;
    uint16_t overbar;
    explicit GlyphRows(uint16_t y) {
        uint16_t o = kRowTable[y];
        for (uint16_t i = 0; i < kGlyphBytes; ++i, o = rowUp(o)) row[i] = o;
        // The overbar's row lies above the screen for a glyph whose top row
        // is row 0 or 1; the glyph is drawn and its overbar dropped.
        overbarOnScreen = y >= kOverbarRise;
        overbar = rowUp(o);
    }
};

// Pattern p at bit offset 0 (Shift false) or s (1 .. 7) of byte o.
template <class Rule, bool Shift>
inline void putAt(uint16_t o, uint16_t s, uint8_t p) {
    if constexpr (Shift) {
        Rule::put(o, static_cast<uint8_t>(p >> s));
        Rule::put(static_cast<uint16_t>(o + 1), static_cast<uint8_t>(p << (8 - s)));
    } else {
        Rule::put(o, p);
    }
}

template <class Rule, bool Shift>
void drawRun(const GlyphRows& rows, TextRef text, uint16_t first, uint16_t count, uint16_t x) {
    const uint16_t s = x & 7;
    for (uint16_t i = 0; i < count; ++i, x = static_cast<uint16_t>(x + kCellPitch)) {
        const uint8_t ch = text.at(static_cast<uint16_t>(first + i));
        const uint8_t code = static_cast<uint8_t>(ch & 0x7F);
        // A glyph that would leave the screen is dropped whole rather than
        // written past the frame buffer.
        if (code < kFirstGlyphCode || x > kLastGlyphX) continue;
        const uint8_t* glyph = kBitmapFont8x8[code - kFirstGlyphCode];
        const uint16_t column = x >> 3;
        for (uint16_t r = 0; r < kGlyphBytes; ++r)
            putAt<Rule, Shift>(static_cast<uint16_t>(rows.row[r] + column), s, glyph[r]);
        if ((ch & kOverbarCode) != 0 && rows.overbarOnScreen)
            putAt<Rule, Shift>(static_cast<uint16_t>(rows.overbar + column), s, 0xFF);
    }
}

}  // namespace

void DrawGlyphRun(TextRef text, uint16_t first, uint16_t count, uint16_t x, uint16_t y) {
    if (y < kGlyphTopRows || y > static_cast<uint16_t>(kMaxY)) return;
    const GlyphRows rows(y);
    withWriteMode([&]<class Rule>() {
        if ((x & 7) == 0)
            drawRun<Rule, false>(rows, text, first, count, x);
        else
            drawRun<Rule, true>(rows, text, first, count, x);
    });
}

}  // namespace drv::raster
