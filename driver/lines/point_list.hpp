// Single points given as offsets from a first point in the host's memory.
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"

namespace drv {

void PlotPointList(int16_t count, FarPtr points);

}  // namespace drv
