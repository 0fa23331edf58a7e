// One-bit images from host memory, drawn at their natural size with the
// top-left corner at an offset from the current position, clipped to the
// window in whole rows and whole bytes.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv {

// rows x bytesPerRow bytes as drawn (after the transform when code is not 0);
// w and h are the last column and row of the source, read only for a
// transform. The current position moves by (dx, dy) and stays at the image's
// corner.
void PutImage(FarPtr bitmap, int16_t rows, int16_t bytesPerRow, int16_t dx, int16_t dy, uint16_t w,
              uint16_t h, uint8_t code);

}  // namespace drv
