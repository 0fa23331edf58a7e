// A single world point relative to the current position, tested against the
// window and plotted by the WriteMode (point lists and oval outlines).
#pragma once
#include <cstdint>

namespace drv {

void PlotWorldPoint(int16_t u, int16_t v);

}  // namespace drv
