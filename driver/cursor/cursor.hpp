// The graphic cursor: the arrow (drawn with save-under) or the crosshair
// (two inverted bars), kept at one world point.
#pragma once
#include <cstdint>

namespace drv {

// Takes the cursor off the screen if it is shown, then draws it at world
// point (x, y) when show is not 0.
void TrackCursor(uint8_t show, int16_t x, int16_t y);
// Takes the cursor off the screen and sets the style (0 arrow, other values
// crosshair) and the crosshair's half-length in world units.
void SetCursorStyle(uint8_t style, int16_t size);
// Inverts the crosshair's bars for world point (x, y) and half-length s:
// the first call draws them, the same call again removes them.
void CrossBars(int16_t x, int16_t y, int16_t s);

}  // namespace drv
