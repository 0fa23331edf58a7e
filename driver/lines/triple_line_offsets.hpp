// The companions of a triple line, per direction class: their offsets from
// the line's start and end.
#pragma once
#include <cstdint>

namespace drv {

// Per direction class: companion A start (dx, dy), end (dx, dy); companion B
// start, end. Rows 0-3 serve zoom 1, rows 4-7 (the same doubled) zoom 2.
// Steep and shallow companions are shifted along the major axis; diagonal
// ones are the 45-degree lines through the diagonal neighbours.
inline constexpr int16_t kTripleLineOffsets[8][8] = {
    {0, -1, 0, -1, 0, 1, 0, 1},    // steep: |dx| < |dy|
    {-1, 0, -1, 0, 1, 0, 1, 0},    // shallow: |dx| > |dy|
    {-1, 0, 0, -1, 0, 1, 1, 0},    // diagonal, dx and dy of different signs
    {0, -1, 1, 0, -1, 0, 0, 1},    // diagonal, dx and dy of the same sign
    {0, -2, 0, -2, 0, 2, 0, 2},
    {-2, 0, -2, 0, 2, 0, 2, 0},
    {-2, 0, 0, -2, 0, 2, 2, 0},
    {0, -2, 2, 0, -2, 0, 0, 2},
};

}  // namespace drv
