// Text in the 8 x 8 bitmap font, in world coordinates.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv {

// A string the text routines read: in host memory, or in the driver's own
// TextCopyBuffer (which the native build does not keep in the emulated PC's
// memory, so it cannot be named by a far pointer there).
struct TextRef {
    FarPtr far{};
    const uint8_t* local = nullptr;  // set for the driver's own buffer
    uint8_t at(uint16_t i) const;
};

void DrawText(TextRef text, int16_t x, int16_t y);
void DrawTextRel(TextRef text, int16_t dx, int16_t dy);

// Copies a zero-terminated string of at most maxLength + 1 (at most 255)
// codes into the TextCopyBuffer as a length-prefixed string.
TextRef CopyToTextBuffer(int16_t maxLength, FarPtr text);

}  // namespace drv
