// Filled shapes that other operations build on.
#pragma once
#include <cstdint>

namespace drv {

inline int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }
// Whether v is a signed 16-bit value.
inline bool fitsWord(int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// DrawWideLine's styles.
inline constexpr uint8_t kWideOutline = 0;
inline constexpr uint8_t kWideFilled = 1;
inline constexpr uint8_t kWideFilledWithCaps = 2;

void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill);
void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t w, uint8_t style);

}  // namespace drv
