/*
 * Holds the driver's single graphics state and the plain setters that the entry points at the end
 * forward to. Nothing is drawn here: colour, window and origin are stored as given or through a
 * table, and the mapping and drawing code reads them from gs at its next call. SaveState and
 * RestoreState copy ten of the fields to and from one slot inside gs itself, so a second save
 * replaces the first.
 */
#include "driver/state/graphics_state.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/state/state_items.hpp"

namespace drv {

DRIVER_STATE constinit GraphicsState gs{};
// Each label checks its field's size against the state item list at compile time, so changing a
// field's type means changing the list too.
DRIVER_STATE_LABEL(gs_cursorX, gs.cursorX)
DRIVER_STATE_LABEL(gs_cursorY, gs.cursorY)
DRIVER_STATE_LABEL(gs_cursorShown, gs.cursorShown)
DRIVER_STATE_LABEL(gs_cursorStyle, gs.cursorStyle)
DRIVER_STATE_LABEL(gs_cursorSize, gs.cursorSize)
DRIVER_STATE_LABEL(gs_color, gs.color)
DRIVER_STATE_LABEL(gs_zoom, gs.zoom)
DRIVER_STATE_LABEL(gs_tableZoom, gs.tableZoom)
DRIVER_STATE_LABEL(gs_curX, gs.curX)
DRIVER_STATE_LABEL(gs_curY, gs.curY)
DRIVER_STATE_LABEL(gs_winXMin, gs.winXMin)
DRIVER_STATE_LABEL(gs_winYMin, gs.winYMin)
DRIVER_STATE_LABEL(gs_winXMax, gs.winXMax)
DRIVER_STATE_LABEL(gs_winYMax, gs.winYMax)
DRIVER_STATE_LABEL(gs_originX, gs.originX)
DRIVER_STATE_LABEL(gs_originY, gs.originY)
DRIVER_STATE_LABEL(gs_saved_color, gs.saved.color)
DRIVER_STATE_LABEL(gs_saved_zoom, gs.saved.zoom)
DRIVER_STATE_LABEL(gs_saved_curX, gs.saved.curX)
DRIVER_STATE_LABEL(gs_saved_curY, gs.saved.curY)
DRIVER_STATE_LABEL(gs_saved_winXMin, gs.saved.winXMin)
DRIVER_STATE_LABEL(gs_saved_winYMin, gs.saved.winYMin)
DRIVER_STATE_LABEL(gs_saved_winXMax, gs.saved.winXMax)
DRIVER_STATE_LABEL(gs_saved_winYMax, gs.saved.winYMax)
DRIVER_STATE_LABEL(gs_saved_originX, gs.saved.originX)
DRIVER_STATE_LABEL(gs_saved_originY, gs.saved.originY)
DRIVER_STATE_LABEL(gs_zoomTableSeg, gs.zoomTableSeg)
DRIVER_STATE_LABEL(gs_graphicsModeSet, gs.graphicsModeSet)
DRIVER_STATE_LABEL(gs_altGlyphPending, gs.altGlyphPending)
DRIVER_STATE_LABEL(gs_savedVideoMode, gs.savedVideoMode)
DRIVER_STATE_LABEL(gs_savedVideoPage, gs.savedVideoPage)
DRIVER_STATE_LABEL(gs_writeMode, gs.writeMode)
DRIVER_STATE_LABEL(gs_scratchSeg, gs.scratchSeg)

void SetColor(uint8_t index) {
    // Index 0 stores 0 and 1 to 15 store 0x0F; a higher index keeps the current colour. GetColor
    // returns the stored value, so 15 after SetColor(3).
    if (index <= 15) gs.color = kColorTable[index];
}

uint8_t GetColor() { return gs.color; }

// Both limits are inclusive and neither their order nor their range is checked; with xMin above
// xMax no point counts as inside.
void SetWindow(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
    gs.winXMin = xMin;
    gs.winYMin = yMin;
    gs.winXMax = xMax;
    gs.winYMax = yMax;
}

// Added after zooming, so it counts in screen pixels: at zoom 1 with winXMin 100 and origin 20, x
// = 130 lands on 50.
void SetOrigin(int16_t x, int16_t y) {
    gs.originX = x;
    gs.originY = y;
}

void SaveState() {
    // Filled by position, so this order must match the fields of SavedState.
    gs.saved = {gs.color, gs.zoom, gs.curX, gs.curY, gs.winXMin, gs.winYMin,
                gs.winXMax, gs.winYMax, gs.originX, gs.originY};
}

void RestoreState() {
    const SavedState& s = gs.saved;
    gs.color = s.color;
    // Changes nothing for 0 and 0x0F, which the table maps to themselves.
    SetColor(s.color);
    gs.zoom = s.zoom;  // put back as a value: no ZoomTable build
    gs.curX = s.curX;
    gs.curY = s.curY;
    SetWindow(s.winXMin, s.winYMin, s.winXMax, s.winYMax);
    SetOrigin(s.originX, s.originY);
}

}  // namespace drv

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
