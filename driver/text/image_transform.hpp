// Turning and mirroring a one-bit image into the ScratchBuffer before it is
// drawn.
//
// The source is (w + 1) x (h + 1) pixels, w / 8 + 1 bytes per row. Codes with
// bit 2 set mirror top to bottom into the ScratchBuffer's second half first
// and then turn by (code XOR 2) AND 3; with bit 2 clear, 1 and 3 are the
// quarter turns (counter-clockwise, clockwise) and every other non-zero code
// the half turn. Turned output goes to the first half.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv {

// Whether the transform of a source with last column w and last row h by a
// non-zero code fits what it is made for: a ScratchBuffer held, source and
// output rows of at most 127 bytes, the mirrored copy inside the second half,
// and for a turn (w + 9) x (h + 9) below 65536 with the cleared words inside
// the first half (which also keeps the output there).
bool transformFits(uint16_t w, uint16_t h, uint8_t code);

// Writes the transformed image into the ScratchBuffer and returns where it
// lies. Callers check transformFits first; code is not 0.
FarPtr TransformImage(FarPtr bitmap, uint16_t w, uint16_t h, uint8_t code);

}  // namespace drv
