// Glyph, bitmap and arrow-cursor blits. Callers place what they draw on the
// screen; these routines do not clip.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"
#include "driver/raster/text_ref.hpp"

namespace drv::raster {

// Glyphs of the 8 x 8 font for codes text.at(first) .. text.at(first +
// count - 1), the first with its bottom-left pixel at (x, y), each 8 columns
// right of the one before (x wrapping at 16 bits); bit 7 of a code asks for
// an overbar on row y - 9, and a glyph that would leave the screen is
// dropped whole. Each code is read just before its glyph is drawn, so a
// string lying in the frame buffer reads what is drawn before it.
void DrawGlyphRun(TextRef text, uint16_t first, uint16_t count, uint16_t x, uint16_t y);
// rows x widthBytes bytes of host memory, top-left pixel at (x, y).
void BlitBits(FarPtr bits, uint16_t rows, uint16_t widthBytes, uint16_t x, uint16_t y);
void DrawCursorBitmap(uint16_t rows, uint16_t x, uint16_t y);
void RestoreUnderCursor();

}  // namespace drv::raster
