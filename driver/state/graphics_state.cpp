#include "driver/state/graphics_state.hpp"

#include "driver/frame/entry_args.hpp"

namespace drv {

DRIVER_STATE constinit GraphicsState gs{};

void SetColor(uint8_t index) {
    if (index <= 15) gs.color = kColorTable[index];
}

uint8_t GetColor() { return gs.color; }

void SetWindow(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
    gs.winXMin = xMin;
    gs.winYMin = yMin;
    gs.winXMax = xMax;
    gs.winYMax = yMax;
}

void SetOrigin(int16_t x, int16_t y) {
    gs.originX = x;
    gs.originY = y;
}

void SaveState() {
    gs.saved = {gs.color, gs.zoom, gs.curX, gs.curY, gs.winXMin, gs.winYMin,
                gs.winXMax, gs.winYMax, gs.originX, gs.originY};
}

void RestoreState() {
    const SavedState& s = gs.saved;
    gs.color = s.color;
    SetColor(s.color);
    gs.zoom = s.zoom;  // put back as a value: no ZoomTable build
    gs.curX = s.curX;
    gs.curY = s.curY;
    SetWindow(s.winXMin, s.winYMin, s.winXMax, s.winYMax);
    SetOrigin(s.originX, s.originY);
}

}  // namespace drv

using drv::EntryArgs;

DRIVER_ENTRY(GetColor, 0) { return drv::GetColor(); }
DRIVER_ENTRY(SetColor, 1) {
    drv::SetColor(a.byte(0));
    return 0;
}
DRIVER_ENTRY(SetWindow, 4) {
    drv::SetWindow(a.s(0), a.s(1), a.s(2), a.s(3));
    return 0;
}
DRIVER_ENTRY(SetOrigin, 2) {
    drv::SetOrigin(a.s(0), a.s(1));
    return 0;
}
DRIVER_ENTRY(SaveState, 0) {
    drv::SaveState();
    return 0;
}
DRIVER_ENTRY(RestoreState, 0) {
    drv::RestoreState();
    return 0;
}
