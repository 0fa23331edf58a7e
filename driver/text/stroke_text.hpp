// Text in the stroke font, at any integer size, drawn as clipped world lines.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"
#include "driver/text/bitmap_text.hpp"

namespace drv {

// A text of length 0 whose next byte is 0xFF (the marker call) selects the
// alternate glyph table for the next stroke character below 0x20. Size 1 at
// zoom 1 draws ordinary strings in the bitmap font instead.
void DrawScaledText(TextRef text, int16_t x, int16_t y, int16_t size);
void DrawScaledTextRel(TextRef text, int16_t dx, int16_t dy, int16_t size);
void DrawScaledTextZ(int16_t maxLength, FarPtr text, int16_t x, int16_t y, int16_t size);
void DrawScaledTextZRel(int16_t maxLength, FarPtr text, int16_t dx, int16_t dy, int16_t size);

// Draws the string from the current position and puts the position back
// there; a negative size stacks the characters downwards.
void DrawStrokeString(TextRef text, int16_t size);

}  // namespace drv
