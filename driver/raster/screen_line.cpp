// Solid and dotted lines between two screen points. Callers must do clipping.
#include "driver/raster/screen_line.hpp"

#include "driver/raster/dot_pattern.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/midpoint_walk.hpp"
#include "driver/raster/screen_line_by.hpp"

namespace drv::raster {
namespace {

// A dotted line's pixels: the pattern restarts at every call, at the walk's
// starting end.
template <class Rule>
struct DottedWalker : PointWalker {
    uint8_t phase = 0;
    void put() {
        Rule::put(PixelAddress(x, y), static_cast<uint8_t>(kBitMask[x & 7] & kDotPattern[phase]));
        phase = static_cast<uint8_t>((phase + 1) & 3);
    }
    void start(int16_t x0, int16_t y0, int16_t minorStep) {
        begin(x0, y0, minorStep);
        put();
    }
    template <bool xMajor>
    void step(bool minorToo) {
        advance<xMajor>(minorToo);
        put();
    }
};

}  // namespace

void ScreenLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    withWriteMode([&]<class Rule>() { ScreenLineBy<Rule>(x1, y1, x2, y2); });
}

void ScreenDottedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    withWriteMode([&]<class Rule>() {
        DottedWalker<Rule> walker;
        MidpointWalk(x1, y1, x2, y2, walker);
    });
}

}  // namespace drv::raster
