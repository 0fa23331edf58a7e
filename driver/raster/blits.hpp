// Glyph, bitmap and arrow-cursor blits. Callers place what they draw on the
// screen; these routines do not clip.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv::raster {

// Glyph of the 8 x 8 font with its bottom-left pixel at (x, y); bit 7 of ch
// asks for an overbar on row y - 9.
void DrawGlyph8x8(uint16_t ch, uint16_t x, uint16_t y);
// rows x widthBytes bytes of host memory, top-left pixel at (x, y).
void BlitBits(FarPtr bits, uint16_t rows, uint16_t widthBytes, uint16_t x, uint16_t y);
void DrawCursorBitmap(uint16_t rows, uint16_t x, uint16_t y);
void RestoreUnderCursor();

}  // namespace drv::raster
