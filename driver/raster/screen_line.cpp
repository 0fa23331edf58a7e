// Solid and dotted lines between two screen points. Callers must do clipping.
#include "driver/raster/screen_line.hpp"

#include <utility>

#include "driver/raster/dot_pattern.hpp"
#include "driver/raster/frame_buffer.hpp"

namespace drv::raster {
namespace {

inline int16_t distance(int16_t a, int16_t b) {
    return static_cast<int16_t>(a < b ? b - a : a - b);
}

// Midpoint walk along the major axis from major to majorEnd (major <= majorEnd),
// calling visit(major, minor) for every pixel, both ends included. The minor
// coordinate steps only when d > 0, so d = 0 keeps it.
template <class Visit>
inline void midpointWalk(int16_t major, int16_t majorEnd, int16_t minor, int16_t minorStep,
                         int16_t majorSpan, int16_t minorSpan, Visit&& visit) {
    const int16_t stayIncrement = static_cast<int16_t>(2 * minorSpan);
    const int16_t stepIncrement = static_cast<int16_t>(2 * (minorSpan - majorSpan));
    int16_t d = static_cast<int16_t>(stayIncrement - majorSpan);
    visit(major, minor);
    while (major < majorEnd) {
        ++major;
        if (d > 0) {
            minor = static_cast<int16_t>(minor + minorStep);
            d = static_cast<int16_t>(d + stepIncrement);
        } else {
            d = static_cast<int16_t>(d + stayIncrement);
        }
        visit(major, minor);
    }
}

// The x-major walk when adx >= ady, otherwise the y-major walk; each starts at
// the end with the smaller major coordinate, so a line and its reverse visit
// the same pixels. visit(x, y) is called per pixel.
template <class Visit>
inline void walkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Visit&& visit) {
    const int16_t adx = distance(x1, x2);
    const int16_t ady = distance(y1, y2);
    if (adx >= ady) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int16_t yStep = y1 <= y2 ? 1 : -1;
        midpointWalk(x1, x2, y1, yStep, adx, ady, [&](int16_t x, int16_t y) { visit(x, y); });
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int16_t xStep = x1 <= x2 ? 1 : -1;
        midpointWalk(y1, y2, x1, xStep, ady, adx, [&](int16_t y, int16_t x) { visit(x, y); });
    }
}

// Column x from row y1 down to row y2 (y1 < y2), bank by bank.
template <class Rule>
inline void verticalRun(int16_t x, int16_t y1, int16_t y2) {
    columnByBank<Rule>(PixelAddress(x, y1), static_cast<uint16_t>(y2 - y1 + 1), kBitMask[x & 7]);
}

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

// walkLine for a solid line, carrying the pixel's offset and mask from one
// pixel to the next instead of addressing each pixel anew: the major step
// moves the bit (x-major) or the row (y-major), the minor step the other.
// The same pixels in the same order, from the same starting end.
template <class Rule>
inline void solidWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int16_t adx = distance(x1, x2);
    const int16_t ady = distance(y1, y2);
    const bool xMajor = adx >= ady;
    if (xMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int16_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const auto stayIncrement = static_cast<int16_t>(2 * minor);
    const auto stepIncrement = static_cast<int16_t>(2 * (minor - major));
    auto d = static_cast<int16_t>(stayIncrement - major);
    uint16_t o = PixelAddress(x1, y1);
    uint8_t bit = kBitMask[x1 & 7];
    Rule::put(o, bit);
    if (xMajor) {
        const bool down = y1 <= y2;
        for (int16_t n = major; n != 0; --n) {
            stepRight(o, bit);
            if (d > 0) {
                o = down ? rowDown(o) : rowUp(o);
                d = static_cast<int16_t>(d + stepIncrement);
            } else {
                d = static_cast<int16_t>(d + stayIncrement);
            }
            Rule::put(o, bit);
        }
    } else {
        const bool rightward = x1 <= x2;
        for (int16_t n = major; n != 0; --n) {
            o = rowDown(o);
            if (d > 0) {
                if (rightward)
                    stepRight(o, bit);
                else
                    stepLeft(o, bit);
                d = static_cast<int16_t>(d + stepIncrement);
            } else {
                d = static_cast<int16_t>(d + stayIncrement);
            }
            Rule::put(o, bit);
        }
    }
}

// A 45-degree line: one pixel per row from the end with the smaller y, the
// bit moving one place per row and the offset one byte when it leaves a byte.
template <class Rule>
inline void diagonalRun(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    uint16_t o = PixelAddress(x1, y1);
    uint8_t bit = kBitMask[x1 & 7];
    const bool rightward = x2 > x1;
    for (uint16_t n = static_cast<uint16_t>(y2 - y1 + 1); n != 0; --n) {
        Rule::put(o, bit);
        o = rowDown(o);
        if (rightward)
            stepRight(o, bit);
        else
            stepLeft(o, bit);
    }
}

}  // namespace

void ScreenLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    withWriteMode([&]<class Rule>() {
        if (y1 == y2) {
            rowSpan<Rule>(PixelAddress(x1, y1), x1, x2);
        } else if (x1 == x2) {
            verticalRun<Rule>(x1, y1, y2);
        } else if (distance(x1, x2) == distance(y1, y2)) {
            diagonalRun<Rule>(x1, y1, x2, y2);
        } else {
            solidWalk<Rule>(x1, y1, x2, y2);
        }
    });
}

void ScreenDottedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    withWriteMode([&]<class Rule>() {
        uint8_t phase = 0;  // restarts at every call, at the walk's starting end
        walkLine(x1, y1, x2, y2, [&](int16_t x, int16_t y) {
            Rule::put(PixelAddress(x, y), static_cast<uint8_t>(kBitMask[x & 7] & kDotPattern[phase]));
            phase = static_cast<uint8_t>((phase + 1) & 3);
        });
    });
}

}  // namespace drv::raster
