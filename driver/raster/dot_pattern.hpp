// The dotted line's pattern: on, on, off, off. The mask of every pixel the
// dotted walk visits is ANDed with the entry of its phase.
#pragma once
#include <cstdint>

namespace drv::raster {

inline constexpr uint8_t kDotPattern[4] = {0xFF, 0xFF, 0x00, 0x00};

}  // namespace drv::raster
