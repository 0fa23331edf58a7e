// Bold lines: the line and two companions one screen pixel to either side at
// zoom 1 and 2, a plain line at larger zooms.
#pragma once
#include <cstdint>

namespace drv {

void DrawTripleLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawTripleLineRel(int16_t dx, int16_t dy);

}  // namespace drv
