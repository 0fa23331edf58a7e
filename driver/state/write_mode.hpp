// The WriteMode switch: OR lights the pixels a figure covers, XOR inverts
// them. The raster routines read gs.writeMode on every mode-following write.
#pragma once

namespace drv {

void SetXorMode();
void SetOrMode();

}  // namespace drv
