// Reference drawing of the 8 x 8 font's glyphs and of strings of them.
#pragma once
#include <cstdint>
#include <string_view>

#include "driver/raster/font8x8.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {

// Glyph of code with its bottom-left pixel at screen (x, y), drawn by the
// WriteMode; bit 7 adds the overbar on row y - 9 while that row is on the
// screen; codes whose low seven bits are below 0x20 draw nothing.
inline void modelGlyph(ScreenModel& m, uint8_t code, int x, int y, bool xorMode) {
    const int c = code & 0x7F;
    if (c < 0x20) return;
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 8; ++b)
            if (drv::raster::kBitmapFont8x8[c - 0x20][i] & (0x80 >> b)) m.draw(x + b, y - i, xorMode);
    if ((code & 0x80) && y - 9 >= 0)
        for (int b = 0; b < 8; ++b) m.draw(x + b, y - 9, xorMode);
}

// Codes one after the other at an 8-pixel pitch.
inline void modelGlyphs(ScreenModel& m, std::string_view codes, int x, int y, bool xorMode) {
    for (char c : codes) {
        modelGlyph(m, static_cast<uint8_t>(c), x, y, xorMode);
        x += 8;
    }
}

}  // namespace t3100test
