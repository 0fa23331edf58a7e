// Screen save, restore and row copy: screen bytes moved between the frame
// buffer and the ScratchBuffer, in screen coordinates, without the window,
// origin or zoom and without the WriteMode.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv::raster {

inline constexpr uint16_t kCopyRowBytes = 80;

// Saves the bytes from the one holding x1 to the one holding x2 of rows y1 ..
// y2 into the ScratchBuffer from its first byte. An area off the screen,
// reversed, larger than the ScratchBuffer, or asked for while no ScratchBuffer
// is held is not saved, and no save is pending afterwards.
void SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Puts the pending save back once; without one, or without a ScratchBuffer,
// nothing is written to the screen.
void RestoreRect();
// rowCount whole rows from firstRow down into the ScratchBuffer, 80 bytes
// each, rows past the screen's bottom as zeros; the descriptor at `descriptor`
// (offset, segment, 80) tells the host where they are.
void CopyRows(uint16_t firstRow, uint16_t rowCount, FarPtr descriptor);

}  // namespace drv::raster
