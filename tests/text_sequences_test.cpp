// Seeded call sequences of the text and image family on both builds: bitmap
// and stroke text in all four forms, the marker call, and PutImage with every
// kind of transform, between windows, origins, zooms and WriteModes drawn
// from the whole 16-bit range, with strings and bitmaps in host memory, across
// the end of their segment and on the screen itself, half the calls with the
// image host's argument list wrapped at 0xFFFF. The harness compares
// memory, results and the driver's state after every call; a difference
// fails the test naming the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {
namespace {

constexpr uint16_t kStringsAt = 0x1000;  // 16 places of 0x200 bytes for strings and bitmaps
constexpr uint16_t kPlaceBytes = 0x200;
constexpr int kPlaces = 16;

class Sequence {
public:
    explicit Sequence(uint32_t seed) : rng_(seed) {}

    uint16_t any() { return static_cast<uint16_t>(rng_()); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // Mostly values a host passes, often close to the window's edges, where
    // cells, bars and bytes are cut; sometimes any word at all.
    uint16_t coordinate(bool vertical) {
        if (chance(15)) return any();
        if (chance(10)) return static_cast<uint16_t>(between(-32768, -32000) + (chance(50) ? 65535 : 0));
        if (chance(40)) {
            const int edge = vertical ? (chance(50) ? winYMin_ + 8 : winYMax_) : (chance(50) ? winXMin_ : winXMax_ - 8);
            return static_cast<uint16_t>(edge + between(-12, 12));
        }
        return static_cast<uint16_t>(between(-100, 1400));
    }
    uint16_t x() { return coordinate(false); }
    uint16_t y() { return coordinate(true); }
    uint16_t size() {
        if (chance(10)) return any();
        return static_cast<uint16_t>(between(-6, 6));
    }

    // A far pointer (segment, offset): a place in the host block, the last
    // bytes before the segment's end, or a place on the screen.
    std::pair<uint16_t, uint16_t> pointer(uint16_t hostSeg) {
        const int kind = between(0, 9);
        if (kind == 0) return {hostSeg, static_cast<uint16_t>(0x10000 - between(1, 8))};
        if (kind == 1) return {0xB800, static_cast<uint16_t>(between(0, 0x7FFF))};
        return {hostSeg, static_cast<uint16_t>(kStringsAt + kPlaceBytes * between(0, kPlaces - 1))};
    }

    // Host memory refilled: printable codes, control codes, overbars, zeros
    // and markers, and bitmaps of any bytes; the first bytes of the segment
    // too, so that strings crossing its end read something.
    void fill(Both& both) {
        std::vector<uint8_t> bytes(kPlaceBytes * kPlaces);
        for (uint8_t& b : bytes) {
            const int kind = between(0, 9);
            b = kind < 5 ? static_cast<uint8_t>(between(0x20, 0x7F))
                : kind < 7 ? static_cast<uint8_t>(any())
                : kind < 8 ? static_cast<uint8_t>(between(0, 0x1F) | (chance(50) ? 0x80 : 0))
                : kind < 9 ? static_cast<uint8_t>(between(0, 40))
                           : 0;
        }
        for (int p = 0; p < kPlaces; ++p)
            if (chance(10)) {  // the marker call's two bytes
                bytes[static_cast<size_t>(p) * kPlaceBytes] = 0;
                bytes[static_cast<size_t>(p) * kPlaceBytes + 1] = 0xFF;
            }
        both.poke(kStringsAt, bytes);
        std::vector<uint8_t> edge(16);
        for (uint8_t& b : edge) b = static_cast<uint8_t>(between(0x20, 0x7F));
        both.poke(0xFFF0, edge);
        both.poke(0x0020, edge);
    }

    void oneCall(Both& both) {
        const uint16_t seg = both.hostSeg();
        const auto [ps, po] = pointer(seg);
        const int kind = between(0, 21);
        switch (kind) {
        case 0:
            if (chance(50)) {
                setWindow(both, 0, 0, 639, 399);
            } else if (chance(60)) {  // inside the screen
                const int x1 = between(0, 400), y1 = between(0, 300);
                setWindow(both, x1, y1, between(x1, 639), between(y1, 399));
            } else {
                setWindow(both, static_cast<int16_t>(x()), static_cast<int16_t>(y()), static_cast<int16_t>(x()),
                          static_cast<int16_t>(y()));
            }
            break;
        case 1:
            if (chance(60))
                both.call("SetOrigin", {0, 0});
            else
                both.call("SetOrigin", {static_cast<uint16_t>(chance(50) ? between(-20, 20) : x()), y()});
            break;
        case 2:
            both.call("SetZoom", {static_cast<uint16_t>(chance(60) ? 1 : between(0, 5))});
            break;
        case 3:
            both.call(chance(50) ? "SetXorMode" : "SetOrMode", {});
            break;
        case 4:
            both.call("MoveTo", {x(), y()});
            break;
        case 5:
        case 6:
            both.call("DrawText", {ps, po, x(), y()});
            break;
        case 7:
            both.call("DrawTextRel", {ps, po, static_cast<uint16_t>(between(-40, 40)), y()});
            break;
        case 8:
            both.call("DrawTextZ", {maxLength(), ps, po, x(), y()});
            break;
        case 9:
            both.call("DrawTextZRel", {maxLength(), ps, po, static_cast<uint16_t>(between(-40, 40)), any()});
            break;
        case 10:
        case 11:
            both.call("DrawScaledText", {ps, po, x(), y(), size()});
            break;
        case 12:
            both.call("DrawScaledTextRel", {ps, po, static_cast<uint16_t>(between(-40, 40)), y(), size()});
            break;
        case 13:
            both.call("DrawScaledTextZ", {maxLength(), ps, po, x(), y(), size()});
            break;
        case 14:
            both.call("DrawScaledTextZRel", {maxLength(), ps, po, any(), y(), size()});
            break;
        case 15: {  // the marker call, then most often a stroke character below 0x20
            both.poke(kStringsAt, {0, 0xFF, 1, static_cast<uint8_t>(between(0, 0x3F) | (chance(30) ? 0x80 : 0))});
            both.call("DrawScaledText", {seg, kStringsAt, x(), y(), size()});
            if (chance(80))
                both.call("DrawScaledText",
                          {seg, static_cast<uint16_t>(kStringsAt + 2), x(), y(), size()});
            break;
        }
        default:
            putImage(both, ps, po);
            break;
        }
    }

private:
    void setWindow(Both& both, int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
        winXMin_ = xMin, winYMin_ = yMin, winXMax_ = xMax, winYMax_ = yMax;
        both.call("SetWindow", {static_cast<uint16_t>(xMin), static_cast<uint16_t>(yMin), static_cast<uint16_t>(xMax),
                                static_cast<uint16_t>(yMax)});
    }
    uint16_t maxLength() { return static_cast<uint16_t>(chance(20) ? any() : between(-2, 300)); }

    void putImage(Both& both, uint16_t seg, uint16_t off) {
        const bool transform = chance(50);
        const uint16_t w = static_cast<uint16_t>(chance(10) ? any() : between(0, 70));
        const uint16_t h = static_cast<uint16_t>(chance(10) ? any() : between(0, 70));
        const uint16_t code = static_cast<uint16_t>(transform ? (chance(80) ? between(1, 7) : any()) : 0);
        int rows = between(-2, 80), bytes = between(-1, 12);
        if (transform && chance(70)) {  // the output's size, as a host passes it
            const bool quarter = (code & 4) ? (((code ^ 2) & 3) == 1 || ((code ^ 2) & 3) == 3)
                                            : ((code & 0xFF) == 1 || (code & 0xFF) == 3);
            rows = quarter ? w + 1 : h + 1;
            bytes = quarter ? h / 8 + 1 : w / 8 + 1;
        }
        if (chance(5)) rows = static_cast<int16_t>(any());
        if (chance(5)) bytes = static_cast<int16_t>(any());
        both.call("PutImage", {seg, off, static_cast<uint16_t>(rows), static_cast<uint16_t>(bytes),
                               static_cast<uint16_t>(between(-300, 300)), static_cast<uint16_t>(between(-300, 300)),
                               w, h, code});
    }

    std::mt19937 rng_;
    int winXMin_ = 0, winYMin_ = 0, winXMax_ = 639, winYMax_ = 399;
};

TEST(TextSequences, BothBuildsAgreeAfterEveryCall) {
    uint16_t deepest = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Both both;
        Sequence s(seed);
        ASSERT_EQ(openDisplay(both, 4).status, 0);
        both.call("SetWindow", {0, 0, 639, 399});
        putNoise(both, seed);
        for (int i = 0; i < 400 && !testing::Test::HasFailure(); ++i) {
            if (i % 50 == 0) s.fill(both);
            both.imageDriver().setWrappedArguments(wrappedArgumentsForCall(i, seed));
            s.oneCall(both);
            deepest = std::max(deepest, both.imageDriver().lastStackBytes());
        }
    }
    // The host's stack is the driver's: no call of the family may go deeper
    // than 256 bytes below its far return address.
    EXPECT_LE(deepest, 256);
}

// The same with no ZoomTable held (maximum zoom 1 at open) and with no
// ScratchBuffer (the display not opened): zooms other than 1 and transforms
// have nothing to work in.
TEST(TextSequences, BothBuildsAgreeWithoutTheBlocks) {
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "maximum zoom 1" : "not opened");
        Both both;
        Sequence s(opened ? 11u : 12u);
        if (opened) {
            ASSERT_EQ(openDisplay(both, 1).status, 0);
        }
        both.call("SetWindow", {0, 0, 639, 399});
        for (int i = 0; i < 300 && !testing::Test::HasFailure(); ++i) {
            if (i % 50 == 0) s.fill(both);
            s.oneCall(both);
        }
    }
}

}  // namespace
}  // namespace t3100test
