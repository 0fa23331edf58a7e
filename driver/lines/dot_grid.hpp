// A regular grid of single-pixel dots over the window, laid out in screen steps.
#pragma once
#include <cstdint>

namespace drv {

void DrawGrid(uint16_t spacing);
void DrawGridOffset(uint16_t spacing, uint16_t xOffset, uint16_t yOffset);

}  // namespace drv
