#include "driver/lines/outcode.hpp"

#include <utility>

#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

// Within 16-bit lines every move puts end 1 on an edge of an axis it cannot
// leave again, so an end moves at most twice and the loop ends after four
// moves. Lines whose coordinates wrap around 16 bits could go on moving.
constexpr uint8_t kMaxMoves = 4;

// Coordinate a of the point where the line from (a1, b1) towards (a2, b2)
// meets b = edge: a1 + (a2 - a1) * (edge - b1) / (b2 - b1), the quotient
// truncated toward zero and the sum kept to 16 bits. b1 and b2 lie on
// different sides of the edge, so b2 - b1 is never zero.
int16_t edgeCrossing(int16_t a1, int16_t b1, int16_t a2, int16_t b2, int16_t edge) {
    const int32_t product = static_cast<int32_t>(static_cast<int16_t>(a2 - a1)) *
                            static_cast<int16_t>(edge - b1);
    const int16_t quotient = static_cast<int16_t>(product / static_cast<int16_t>(b2 - b1));
    return static_cast<int16_t>(a1 + quotient);
}

}  // namespace

uint8_t outcodeOf(int16_t x, int16_t y) {
    uint8_t code = 0;
    if (y > gs.winYMax)
        code = kOutBottom;
    else if (y < gs.winYMin)
        code = kOutTop;
    if (x > gs.winXMax)
        code |= kOutRight;
    else if (x < gs.winXMin)
        code |= kOutLeft;
    return code;
}

bool clipToWindow(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    uint8_t c2 = outcodeOf(x2, y2);  // end 2 moves only by an exchange with an inside end
    for (uint8_t moves = 0;; ++moves) {
        uint8_t c1 = outcodeOf(x1, y1);
        if ((c1 & c2) != 0) return false;
        if ((c1 | c2) == 0) return true;
        if (moves == kMaxMoves) return false;
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            c1 = c2;
            c2 = 0;
        }
        if (c1 & kOutBottom) {
            x1 = edgeCrossing(x1, y1, x2, y2, gs.winYMax);
            y1 = gs.winYMax;
        } else if (c1 & kOutTop) {
            x1 = edgeCrossing(x1, y1, x2, y2, gs.winYMin);
            y1 = gs.winYMin;
        } else if (c1 & kOutRight) {
            y1 = edgeCrossing(y1, x1, y2, x2, gs.winXMax);
            x1 = gs.winXMax;
        } else {
            y1 = edgeCrossing(y1, x1, y2, x2, gs.winXMin);
            x1 = gs.winXMin;
        }
    }
}

}  // namespace drv
