// Current position and clipped solid and dotted lines in world coordinates.
#pragma once
#include <cstdint>

namespace drv {

void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawLineRel(int16_t dx, int16_t dy);
void DrawDottedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawDottedLineRel(int16_t dx, int16_t dy);

// The pixels DrawLine(x1, y, x2, y) draws, without moving the current
// position: clipped to the window, mapped, dropped when an end maps off the
// screen.
void DrawRowRun(int16_t x1, int16_t x2, int16_t y);

}  // namespace drv
