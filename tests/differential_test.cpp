// The differential harness itself: each kind of difference between the two
// builds is reported, once, naming the call and the place; what belongs to
// one build only is left out.
#include <gtest/gtest-spi.h>
#include <cstdlib>
#include <gtest/gtest.h>

#include "driver/frame/entry_table.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/state_items.hpp"
#include "host/state_layout.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/image_patch.hpp"

namespace {

using t3100test::Both;

constexpr uint32_t kVideo = 0xB8000;

TEST(Differential, HostMemoryDifferenceIsReportedOnce) {
    Both both;
    both.image().memory().write8(both.hostSeg(), 0x123, 0x5A);
    EXPECT_NONFATAL_FAILURE(both.compare("poke"), "host block offset 0x0123");
    both.image().memory().write8(both.hostSeg(), 0x124, 0x5A);
    EXPECT_NONFATAL_FAILURE(both.compare("poke"), "memory differs in 1 byte(s), the first at");
    EXPECT_TRUE(both.compare("after the report")) << "the image's PC is brought level";
    both.native().memory().write8(both.hostSeg(), 0x10, 0x01);
    EXPECT_NONFATAL_FAILURE(both.compare("poke"), "(native 0x01, image 0x00)");
}

TEST(Differential, FrameBufferDifferenceNamesThePixel) {
    struct Case {
        uint32_t offset;
        uint8_t bits;
        const char* message;
    };
    const Case cases[] = {
        {0x2000 + 2 * 80 + 3, 0x40, "frame buffer offset 0x20A3, pixel x=25 y=9"},
        {0x0000, 0x80, "pixel x=0 y=0"},
        {0x6000 + 99 * 80 + 79, 0x01, "pixel x=639 y=399"},
        {0x1F40, 0x01, "past the last row of its bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Both both;
        both.image().memory().write8(kVideo + c.offset, c.bits);
        EXPECT_NONFATAL_FAILURE(both.compare("draw"), c.message);
    }
}

TEST(Differential, ArenaHeadersAreComparedButNotTheDriversOwnBlocks) {
    Both both;
    // The image and the placeholder, and the host stack, differ by nature.
    both.image().memory().write8(both.imageDriver().segment(), 0x10, 0x77);
    both.native().memory().write8(both.nativeDriver().segment(), 0x20, 0x66);
    both.image().memory().write8(both.imageDriver().stackSegment(), 0x80, 0x55);
    EXPECT_TRUE(both.compare("driver blocks"));
    // The owner word of the host block's arena header.
    both.image().memory().write8(static_cast<uint16_t>(both.hostSeg() - 1), 1, 0x99);
    EXPECT_NONFATAL_FAILURE(both.compare("header"), "arena header at segment");
}

TEST(Differential, OutputAndServiceCallsAreCompared) {
    Both both;
    both.poke(0x200, {'h', 'i', '$'});
    pc::Regs print;
    print.ax = 0x0900;
    print.ds = both.hostSeg();
    print.dx = 0x200;
    both.image().dos().int21(print);  // the service alone, not logged
    EXPECT_NONFATAL_FAILURE(both.compare("print"), "DOS output differs");
    both.native().int21(print);
    both.image().int21(print);
    EXPECT_TRUE(both.compare("print on both"));
    pc::Regs mode;
    mode.ax = 0x0F00;
    both.image().int10(mode);
    EXPECT_NONFATAL_FAILURE(both.compare("video"), "service call 0: native none");
    EXPECT_TRUE(both.compare("again")) << "each service call is reported once";
}

TEST(Differential, ResultDifferenceNamesTheCall) {
    Both both;
    // GetColor of the image redirected to: mov al, 55h; retf
    const int slot = drv::findEntry("GetColor");
    t3100test::redirectEntry(both.imageDriver(), slot, t3100test::placeCode(both.imageDriver(), {0xB0, 0x55, 0xCB}));
    EXPECT_NONFATAL_FAILURE(both.call(slot, {}), "GetColor(): AL native 0x0F, image 0x55");
}

// Each Both scrambles the undefined flags from a seed of its own, unless one
// is given; failures name it (above).
TEST(Differential, EachBothDrawsItsFlagSeed) {
    if (std::getenv("T3100_FLAG_SEED") != nullptr) GTEST_SKIP() << "T3100_FLAG_SEED fixes every seed";
    // One native driver at a time: each Both in turn.
    const auto cpuSeed = [](Both&& both) {
        EXPECT_EQ(both.imageDriver().cpu().cpu286().flagSeed, both.flagSeed()) << "the image's CPU takes it";
        return both.flagSeed();
    };
    const uint64_t first = cpuSeed(Both());
    EXPECT_NE(cpuSeed(Both()), first);
    EXPECT_EQ(cpuSeed(Both(t3100test::BothOptions{.flagSeed = 7})), 7u);
}

TEST(Differential, BrokenConventionOnTheImageStopsTheTest) {
    Both both(t3100test::BothOptions{.flagSeed = 0xA5});
    const int slot = drv::findEntry("SetColor");
    t3100test::redirectEntry(both.imageDriver(), slot, t3100test::placeCode(both.imageDriver(), {0xCB}));
    try {
        both.call("SetColor", {1});
        ADD_FAILURE() << "not reported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "SetColor(0x0001) on the image: SetColor (slot 8): SP moved by +0 instead of removing 2 bytes "
                     "(SP 0x0FFE) (flag seed 0x00000000000000A5)");
    }
}

// A change to the native driver's state alone is reported by the item's
// name and value; the report brings the image level, so the next one is clean.
TEST(Differential, StateDifferenceIsReported) {
    Both both;
    drv::gs.color = 0x00;  // the native driver's alone
    EXPECT_NONFATAL_FAILURE(both.compare("state"), "state gs_color differs: native 0x00, image 0x0F");
    EXPECT_TRUE(both.compare("state"));
}

// Every item of the layout is compared: a changed last byte of any item in
// the image's copy shows as a difference of that item and no other.
TEST(Differential, EveryStateItemIsCompared) {
    Both both;
    const host::ImageDriver& driver = both.imageDriver();
    const auto& layout = host::readStateLayout(host::stateLayoutPath(driver.path()),
                                               driver.image().memoryParagraphs() * 16u);
    ASSERT_FALSE(layout.empty());
    for (const host::StateItemPlace& item : layout) {
        SCOPED_TRACE(item.label);
        const uint32_t at = pc::linear(driver.segment(), static_cast<uint16_t>(item.imageOffset + item.bytes - 1));
        both.image().memory().write8(at, static_cast<uint8_t>(both.image().memory().read8(at) ^ 0x5A));
        const std::string expected = std::string("state ") + item.label + (item.bytes <= 4 ? " differs" : " byte ");
        EXPECT_NONFATAL_FAILURE(both.compare("poked"), expected);
        EXPECT_TRUE(both.compare("levelled"));
    }
}

TEST(Differential, PokeAndPixelHelpers) {
    Both both;
    both.poke(0x300, {1, 2, 3});
    both.pokeWord(0x304, 0xBEEF);
    EXPECT_EQ(both.hostByte(0x302), 3);
    EXPECT_EQ(both.hostWord(0x304), 0xBEEF);
    EXPECT_EQ(both.image().memory().read16(both.hostSeg(), 0x304), 0xBEEF);
    EXPECT_TRUE(both.compare("pokes"));

    EXPECT_EQ(both.frameBuffer().size(), 0x8000u);
    both.native().memory().write8(kVideo + 0x2000 + 2 * 80 + 3, 0x40);
    both.native().memory().write8(kVideo + 0x6000 + 99 * 80 + 79, 0x01);
    EXPECT_TRUE(both.pixel(25, 9));
    EXPECT_FALSE(both.pixel(24, 9));
    EXPECT_FALSE(both.pixel(25, 8));
    EXPECT_TRUE(both.pixel(639, 399));
    EXPECT_THROW(both.pixel(640, 0), std::out_of_range);
    EXPECT_THROW(both.pixel(0, -1), std::out_of_range);
}

}  // namespace
