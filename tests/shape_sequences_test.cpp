// Seeded call sequences of the filled shapes on both builds: wide arcs, ovals
// and wide lines in both forms and every style, their radii, widths and
// points from small values to the ends of the 16-bit range, between windows,
// origins, zooms and WriteModes drawn from the whole range (windows taller
// than the SpanTable's 4096 rows among them), half the calls with the image
// host's argument list wrapped at 0xFFFF. The harness compares memory
// (the ScratchBuffer's table too), results and the driver's state after every
// call; a difference fails the test naming the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

#include "tests/support/differential.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {
namespace {

class ShapeCalls {
public:
    explicit ShapeCalls(uint32_t seed) : rng_(seed) {}

    void oneCall(Both& both) {
        switch (pick(0, 15)) {
        case 0:
            view(both);
            break;
        case 1:
            both.call("SetZoom", {word(pick(0, 2) != 0 ? 1 : pick(0, 5))});
            break;
        case 2:
            both.call(pick(0, 1) != 0 ? "SetXorMode" : "SetOrMode", {});
            break;
        case 3:
            both.call("MoveTo", {point(), point()});
            break;
        case 4:
        case 5:
        case 6:
            both.call("DrawWideArc", {point(), point(), point(), point(), point(), point(), radius(), width()});
            break;
        case 7:
        case 8:
            both.call("DrawOval", {point(), point(), radius(), radius(), fill()});
            break;
        case 9:
            both.call("DrawOvalRel", {offset(), offset(), radius(), radius(), fill()});
            break;
        case 10:
        case 11:
        case 12: {
            const uint16_t x1 = point(), y1 = point();
            both.call("DrawWideLine", {x1, y1, end(x1), end(y1), width(), style()});
            break;
        }
        default:
            both.call("DrawWideLineRel", {offset(), offset(), width(), style()});
            break;
        }
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    static uint16_t word(int v) { return static_cast<uint16_t>(v); }
    uint16_t any() { return static_cast<uint16_t>(rng_()); }

    // Mostly on and around the screen; sometimes near the ends of the range,
    // where sums of a centre and a radius leave 16 bits.
    uint16_t point() {
        const int kind = pick(0, 9);
        if (kind == 0) return any();
        if (kind == 1) return word(pick(0, 1) != 0 ? pick(32000, 32767) : pick(-32768, -32000));
        return word(pick(-200, 900));
    }
    // The second end of a line: often 45 degrees or axis-parallel to the first.
    uint16_t end(uint16_t from) {
        if (pick(0, 3) == 0) return from;
        return static_cast<uint16_t>(from + pick(-400, 400));
    }
    uint16_t offset() { return pick(0, 9) == 0 ? any() : word(pick(-300, 300)); }
    uint16_t radius() {
        const int kind = pick(0, 9);
        if (kind == 0) return any();
        if (kind == 1) return word(pick(16000, 32767));
        return word(pick(-2, 250));
    }
    uint16_t width() {
        const int kind = pick(0, 9);
        if (kind == 0) return any();
        if (kind == 1) return word(pick(-40, 0));
        return word(pick(0, 60));
    }
    uint16_t fill() { return word(pick(0, 2) == 0 ? 0 : pick(1, 0x1FF)); }
    uint16_t style() { return word(pick(0, 4) == 4 ? pick(3, 0x1FF) : pick(0, 2)); }

    void view(Both& both) {
        int x1 = 0, y1 = 0, x2 = 639, y2 = 399;
        switch (pick(0, 3)) {
        case 0:
            break;
        case 1:  // a part of the world whose image fits the screen at zoom 1
            x1 = pick(-1000, 1000), y1 = pick(-1000, 1000);
            x2 = x1 + pick(0, 639), y2 = y1 + pick(0, 399);
            break;
        case 2:  // taller than the SpanTable, for zooms above 1 and far origins
            x1 = pick(-2000, 0), y1 = pick(-20000, 0);
            x2 = x1 + pick(0, 2000), y2 = y1 + pick(4000, 12000);
            break;
        default:
            x1 = static_cast<int16_t>(any()), y1 = static_cast<int16_t>(any());
            x2 = static_cast<int16_t>(any()), y2 = static_cast<int16_t>(any());
            break;
        }
        both.call("SetWindow", {word(x1), word(y1), word(x2), word(y2)});
        if (pick(0, 2) == 0)
            both.call("SetOrigin", {point(), point()});
        else
            both.call("SetOrigin", {word(pick(0, 100)), word(pick(0, 100))});
    }

    std::mt19937 rng_;
};

// Runs `calls` calls of the seed on an opened display (maximum zoom
// maxZoom, 0 for none opened); returns the deepest host stack any call used.
uint16_t runSequence(uint32_t seed, uint16_t maxZoom, int calls) {
    Both both;
    ShapeCalls s(seed);
    if (maxZoom != 0) {
        EXPECT_EQ(openDisplay(both, maxZoom).status, 0);
    }
    both.call("SetWindow", {0, 0, 639, 399});
    putNoise(both, seed);
    uint16_t deepest = 0;
    for (int i = 0; i < calls && !testing::Test::HasFailure(); ++i) {
        both.imageDriver().setWrappedArguments(wrappedArgumentsForCall(i, seed));
        s.oneCall(both);
        deepest = std::max(deepest, both.imageDriver().lastStackBytes());
    }
    return deepest;
}

TEST(ShapeSequences, BothBuildsAgreeAfterEveryCall) {
    uint16_t deepest = 0;
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        deepest = std::max(deepest, runSequence(seed, 4, 300));
    }
    // The host's stack is the driver's: no call of the family may go deeper
    // than 256 bytes below its far return address.
    EXPECT_LE(deepest, 256);
}

// The same with no ZoomTable held (maximum zoom 1 at open) and with no
// ScratchBuffer (the display not opened): zooms other than 1, arcs and
// sloped bodies have nothing to work in.
TEST(ShapeSequences, BothBuildsAgreeWithoutTheBlocks) {
    for (const uint16_t maxZoom : {uint16_t{1}, uint16_t{0}}) {
        SCOPED_TRACE(maxZoom != 0 ? "maximum zoom 1" : "not opened");
        runSequence(maxZoom != 0 ? 11u : 12u, maxZoom, 200);
    }
}

}  // namespace
}  // namespace t3100test
