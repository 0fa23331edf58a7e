// A solid line between two screen points written by one Rule, for callers
// that draw many lines under one WriteMode and pick the rule once
// (ScreenLine picks it per line). Callers must do clipping.
#pragma once
#include <cstdint>

#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/midpoint_walk.hpp"

namespace drv::raster {
namespace screen_line_detail {

// The pixel one place right or left of the one at offset o with mask bit.
inline void stepRight(uint16_t& o, uint8_t& bit) {
    bit = static_cast<uint8_t>(bit >> 1);
    if (bit == 0) {
        bit = 0x80;
        ++o;
    }
}
inline void stepLeft(uint16_t& o, uint8_t& bit) {
    bit = static_cast<uint8_t>(bit << 1);
    if (bit == 0) {
        bit = 0x01;
        --o;
    }
}

// A solid line's pixels, carrying the pixel's offset and mask from one
// pixel to the next instead of addressing each pixel anew: the major step
// moves the bit (x-major) or the row (y-major), the minor step the other.
template <class Rule>
struct SolidWalker {
    uint16_t o = 0;
    uint8_t bit = 0;
    bool minorForward = true;  // down (x-major) or rightward (y-major)
    void start(int16_t x, int16_t y, int16_t minorStep) {
        o = PixelAddress(x, y);
        bit = kBitMask[x & 7];
        minorForward = minorStep > 0;
        Rule::put(o, bit);
    }
    template <bool xMajor>
    void step(bool minorToo) {
        if constexpr (xMajor) {
            stepRight(o, bit);
            if (minorToo) o = minorForward ? rowDown(o) : rowUp(o);
        } else {
            o = rowDown(o);
            if (minorToo) {
                if (minorForward)
                    stepRight(o, bit);
                else
                    stepLeft(o, bit);
            }
        }
        Rule::put(o, bit);
    }
};

}  // namespace screen_line_detail

// A horizontal line comes with x1 <= x2, a vertical one with y1 < y2.
template <class Rule>
[[gnu::always_inline]] inline void ScreenLineBy(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    using namespace screen_line_detail;
    if (y1 == y2) {
        rowSpan<Rule>(PixelAddress(x1, y1), x1, x2);
    } else if (x1 == x2) {
        columnSpan<Rule>(x1, y1, y2);
    } else {
        SolidWalker<Rule> walker;
        MidpointWalk(x1, y1, x2, y2, walker);
    }
}

}  // namespace drv::raster
