// GetScreenExtents and ShowDriverId on both builds.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/differential.hpp"
#include "tests/support/glyph_model.hpp"
#include "tests/support/host_text.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {
namespace {

// The two words at host offsets maxXOut and maxYOut; a word at 0xFFFF has
// its high byte at offset 0, as the segment wraps.
void getExtents(Both& both, uint16_t maxXOut = 0x40, uint16_t maxYOut = 0x50) {
    const auto after = [](uint16_t out) { return static_cast<uint16_t>(out + 2); };
    both.pokeWord(maxXOut, 0xEEEE);
    both.pokeWord(maxYOut, 0xEEEE);
    both.pokeWord(after(maxXOut), 0);
    both.pokeWord(after(maxYOut), 0);
    both.call("GetScreenExtents", {both.hostSeg(), maxXOut, both.hostSeg(), maxYOut});
    EXPECT_EQ(both.hostWord(maxXOut), 639) << "the largest x, not the width";
    EXPECT_EQ(both.hostWord(maxYOut), 399) << "the largest y, not the height";
    EXPECT_EQ(both.hostWord(after(maxXOut)), 0) << "nothing past the first word";
    EXPECT_EQ(both.hostWord(after(maxYOut)), 0) << "nothing past the second word";
}

TEST(DeviceInfo, ScreenExtentsBeforeAndAfterOpening) {
    Both both;
    getExtents(both);
    openScreen(both);
    getExtents(both);
}

TEST(DeviceInfo, ScreenExtentsAtTheEndOfTheHostSegment) {
    Both both;
    openScreen(both);
    getExtents(both, 0xFFFF, 0xFFFB);
    getExtents(both, 0xFFFB, 0xFFFF);
}

// The name, then the version on the same row, cells on rows 21 .. 28 at an
// 8-pixel pitch from x = 0; the version's CR and LF take cells undrawn.
ScreenModel withDriverId(ScreenModel m, bool xorMode) {
    modelGlyphs(m, "Toshiba 3100  640x400 B&W", 0, 28, xorMode);
    modelGlyphs(m, "   V4.02   12-FEB-91", 200, 28, xorMode);
    return m;
}

TEST(DeviceInfo, ShowDriverIdDrawsNameAndVersionAtTheTopLeft) {
    Both both;
    openScreen(both);
    const ScreenModel blank = ScreenModel::of(both);
    both.call("ShowDriverId", {});
    EXPECT_SCREEN_EQ(withDriverId(blank, false), both);
    // The cells from x = 200 to 223 are the version's three blanks; V at 224.
    for (int y = 0; y < 400; ++y)
        for (int x = 200; x < 224; ++x) ASSERT_FALSE(both.pixel(x, y)) << "blank cell pixel " << x << "," << y;
    ScreenModel v = blank;
    modelGlyph(v, 'V', 224, 28, false);
    for (int y = 21; y <= 28; ++y)
        for (int x = 224; x < 232; ++x) EXPECT_EQ(both.pixel(x, y), v.get(x, y)) << "V at " << x << "," << y;
}

TEST(DeviceInfo, ShowDriverIdIgnoresWindowOriginAndZoom) {
    Both both;
    openScreen(both, 4);
    both.call("SetWindow", {100, 100, 300, 300});
    both.call("SetOrigin", {50, 60});
    both.call("SetZoom", {3});
    const ScreenModel blank = ScreenModel::of(both);
    both.call("ShowDriverId", {});
    EXPECT_SCREEN_EQ(withDriverId(blank, false), both);
}

TEST(DeviceInfo, ShowDriverIdTwiceInXorRestoresAndInOrChangesNothing) {
    Both both;
    openScreen(both);
    putNoise(both, 81);
    const ScreenModel before = ScreenModel::of(both);
    both.call("SetXorMode", {});
    both.call("ShowDriverId", {});
    EXPECT_SCREEN_EQ(withDriverId(before, true), both) << "XOR over noise";
    both.call("ShowDriverId", {});
    EXPECT_SCREEN_EQ(before, both) << "XOR twice";
    both.call("SetOrMode", {});
    both.call("ShowDriverId", {});
    const ScreenModel once = withDriverId(before, false);
    EXPECT_SCREEN_EQ(once, both) << "OR over noise, no background cleared";
    both.call("ShowDriverId", {});
    EXPECT_SCREEN_EQ(once, both) << "OR twice";
}

}  // namespace
}  // namespace t3100test
