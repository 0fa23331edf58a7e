// Text in the 8 x 8 bitmap font, in world coordinates.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"
#include "driver/raster/text_ref.hpp"

namespace drv {

void DrawText(TextRef text, int16_t x, int16_t y);
void DrawTextRel(TextRef text, int16_t dx, int16_t dy);

// Copies a zero-terminated string of at most maxLength + 1 (at most 255)
// codes into the TextCopyBuffer as a length-prefixed string.
TextRef CopyToTextBuffer(int16_t maxLength, FarPtr text);

}  // namespace drv
