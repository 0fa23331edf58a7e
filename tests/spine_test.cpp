// The first operations on both builds through the differential harness:
// LoadEntry, the GraphicsState setters and NullEntry. Besides the harness's
// comparison after every call, the native GraphicsState is read directly and
// the image's is compared with it byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/frame/texts.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/state_items.hpp"
#include "host/image_path.hpp"
#include "host/state_layout.hpp"
#include "t3100_image_layout.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using t3100test::Both;

constexpr uint16_t kExpectedParagraphs =
    t3100_image::kDataAreaParagraph + t3100_image::kDataAreaBytes / 16 + 2;

uint8_t getColor(Both& both) { return static_cast<uint8_t>(both.call("GetColor", {}).ax); }

// The layout of the image under test places every listed item, and its
// GraphicsState fields lie as the struct lays them out on the native side.
TEST(SpineStateLayout, TheBuildsImagePlacesEveryItem) {
    const auto& layout =
        host::readStateLayout(host::stateLayoutPath(host::configuredImagePath()), t3100_image::kImageBytes);
    ASSERT_EQ(layout.size(), std::size(drv::kStateItems));
    const auto* nativeGs = reinterpret_cast<const uint8_t*>(&drv::gs);
    uint16_t imageGs = 0;
    for (const host::StateItemPlace& item : layout)
        if (std::string(item.label) == "gs_cursorX") imageGs = item.imageOffset;
    for (const host::StateItemPlace& item : layout) {
        if (std::string(item.label).rfind("gs_", 0) != 0) continue;
        SCOPED_TRACE(item.label);
        EXPECT_EQ(item.imageOffset - imageGs, item.native - nativeGs);
        EXPECT_LE(item.native + item.bytes, nativeGs + sizeof drv::gs);
    }
}

TEST(SpineLoadEntry, SameOnBothBuilds) {
    struct Case {
        uint16_t magic;
        uint16_t replyWord;
        bool prints;
    };
    const Case cases[] = {{0xA55A, 2, false}, {0xA55B, 2, true}, {0x0000, 0x7777, true}, {0x1234, 0x7777, true}};
    const std::string banner(drv::kDriverBanner.text, drv::kBannerBytes - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "magic " << std::hex << c.magic);
        Both both(t3100test::BothOptions{.runLoadEntry = false});
        both.pokeWord(0x46, c.magic);
        both.pokeWord(0x48, 0x7777);
        EXPECT_EQ(both.loadEntry(both.hostSeg(), 0x40), kExpectedParagraphs);
        EXPECT_EQ(both.hostWord(0x40), 13);
        EXPECT_EQ(both.hostWord(0x42), 0x73);
        EXPECT_EQ(both.hostWord(0x44), both.nativeDriver().segment());
        EXPECT_EQ(both.hostWord(0x48), c.replyWord);
        EXPECT_EQ(both.native().dos().output(), c.prints ? banner : "");
        EXPECT_EQ(both.native().log().size(), c.prints ? 2u : 0u);
        // A second call repeats everything, the banner included.
        EXPECT_EQ(both.loadEntry(both.hostSeg(), 0x40), kExpectedParagraphs);
        EXPECT_EQ(both.native().dos().output(), c.prints ? banner + banner : "");
        EXPECT_TRUE(both.compare("after LoadEntry"));
    }
}

// The image's words that start at zero lie after the file's end, in memory a
// loader hands over as it is: LoadEntry's first call clears them and works out
// the row table there whatever that memory held; a later call keeps what the
// operations left there (here a pending SaveRect).
TEST(SpineLoadEntry, FirstCallReadiesTheMemoryAfterTheFile) {
    for (const uint8_t held : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
        SCOPED_TRACE(testing::Message() << "memory after the file held 0x" << std::hex << int{held});
        Both both(t3100test::BothOptions{.runLoadEntry = false});
        const uint16_t seg = both.imageDriver().segment();
        for (uint32_t at = t3100_image::kLoadModuleBytes; at < t3100_image::kImageBytes; ++at)
            both.image().memory().write8(pc::linear(seg, static_cast<uint16_t>(at)), held);
        both.pokeWord(Both::kHandshakeOffset + 6, Both::kQuietMagic);
        EXPECT_EQ(both.loadEntry(both.hostSeg(), Both::kHandshakeOffset), kExpectedParagraphs);
        EXPECT_TRUE(both.compare("after the first LoadEntry"));
        t3100test::openScreen(both);
        both.call("FillRect", {3, 5, 200, 123});
        both.call("DrawLine", {0, 399, 639, 0});
        both.poke(0x80, {5, 'H', 'e', 'l', 'l', 'o'});
        both.call("DrawText", {both.hostSeg(), 0x80, 16, 300});
        both.call("SaveRect", {96, 10, 295, 109});
        EXPECT_EQ(both.loadEntry(both.hostSeg(), Both::kHandshakeOffset), kExpectedParagraphs);
        EXPECT_TRUE(both.compare("after a second LoadEntry"));
        both.call("ClearRect", {0, 0, 639, 399});
        both.call("RestoreRect", {});
        EXPECT_TRUE(both.compare("after RestoreRect"));
    }
}

TEST(SpineLoadEntry, BothPcsStartWithTheSameArenaChain) {
    Both both;
    EXPECT_TRUE(both.native().dos().arenas() == both.image().dos().arenas());
    EXPECT_EQ(both.nativeDriver().segment(), both.imageDriver().segment());
    EXPECT_EQ(both.hostWord(Both::kHandshakeOffset), 13) << "the constructor's LoadEntry";
    EXPECT_TRUE(both.native().log().empty()) << "magic 0xA55A calls no service";
}

TEST(SpineColor, SetColorThenGetColor) {
    struct Case {
        const char* name;
        std::vector<uint16_t> indexes;
        uint8_t color;
    };
    const Case cases[] = {
        {"initial", {}, 0x0F},
        {"0", {0}, 0x00},
        {"1", {0, 1}, 0x0F},
        {"7", {0, 7}, 0x0F},
        {"15", {0, 15}, 0x0F},
        {"16 ignored after 0", {0, 16}, 0x00},
        {"16 ignored after 15", {15, 16}, 0x0F},
        {"255 ignored", {0, 255}, 0x00},
        {"0x0100 is index 0", {15, 0x0100}, 0x00},
        {"0x010F is index 15", {0, 0x010F}, 0x0F},
        {"0xFF10 is index 16, ignored", {0, 0xFF10}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both both;
        for (const uint16_t i : c.indexes) both.call("SetColor", {i});
        EXPECT_EQ(getColor(both), c.color);
        EXPECT_EQ(drv::gs.color, c.color);
        EXPECT_TRUE(both.compare(c.name));
    }
}

void expectDrawingState(const drv::GraphicsState& g, uint8_t color, const std::vector<int16_t>& values) {
    const std::vector<int16_t> actual = {g.curX, g.curY, g.winXMin, g.winYMin, g.winXMax, g.winYMax, g.originX, g.originY};
    EXPECT_EQ(g.color, color);
    EXPECT_EQ(actual, values) << "curX curY winXMin winYMin winXMax winYMax originX originY";
}

TEST(SpineWindow, SetWindowAndSetOriginStoreTheirWordsUnchanged) {
    struct Case {
        int16_t w[4];
        int16_t o[2];
    };
    const Case cases[] = {
        {{10, 10, 5, 5}, {0, 0}},  // minimum above maximum
        {{0, 0, 639, 399}, {-5, 1000}},
        {{-32768, 32767, 0, -1}, {32767, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w[0] << "," << c.w[1] << "," << c.w[2] << "," << c.w[3]);
        Both both;
        auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
        both.call("SetWindow", {u(c.w[0]), u(c.w[1]), u(c.w[2]), u(c.w[3])});
        both.call("SetOrigin", {u(c.o[0]), u(c.o[1])});
        expectDrawingState(drv::gs, 0x0F, {0, 0, c.w[0], c.w[1], c.w[2], c.w[3], c.o[0], c.o[1]});
        EXPECT_TRUE(both.compare("after SetWindow and SetOrigin"));
    }
}

// Everything RestoreState leaves alone: the GraphicsState with the restored
// fields blanked.
drv::GraphicsState withoutRestoredFields(drv::GraphicsState g) {
    g.color = 0;
    g.zoom = 0;
    g.curX = g.curY = g.winXMin = g.winYMin = g.winXMax = g.winYMax = g.originX = g.originY = 0;
    return g;
}

// Field by field: a copied record's padding bytes need not be copied.
bool sameFields(const drv::GraphicsState& a, const drv::GraphicsState& b) { return a == b; }

TEST(SpineState, RestoreBeforeAnySaveGivesTheInitialCopy) {
    Both both;
    both.call("SetColor", {0});
    both.call("SetWindow", {1, 2, 3, 4});
    both.call("SetOrigin", {5, 6});
    const drv::GraphicsState before = drv::gs;
    both.call("RestoreState", {});
    expectDrawingState(drv::gs, 0x0F, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(drv::gs.zoom, 1);
    EXPECT_EQ(getColor(both), 0x0F);
    EXPECT_TRUE(sameFields(withoutRestoredFields(drv::gs), withoutRestoredFields(before)));
    EXPECT_TRUE(both.compare("after RestoreState"));
}

TEST(SpineState, SaveKeepsOneLevelAndRestoreRepeats) {
    Both both;
    both.call("SetColor", {0});
    both.call("SetWindow", {1, 2, 3, 4});
    both.call("SetOrigin", {5, 6});
    both.call("SaveState", {});
    EXPECT_EQ(drv::gs.saved.color, 0x00);
    EXPECT_EQ(drv::gs.saved.winXMax, 3);
    EXPECT_EQ(drv::gs.saved.originY, 6);
    // A second SaveState overwrites the first copy.
    both.call("SetColor", {15});
    both.call("SetWindow", {10, 20, 30, 40});
    both.call("SetOrigin", {7, 8});
    both.call("SaveState", {});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first RestoreState" : "second RestoreState");
        both.call("SetColor", {0});
        both.call("SetWindow", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        both.call("SetOrigin", {0, 0});
        const drv::GraphicsState before = drv::gs;
        both.call("RestoreState", {});
        expectDrawingState(drv::gs, 0x0F, {0, 0, 10, 20, 30, 40, 7, 8});
        EXPECT_EQ(getColor(both), 0x0F);
        EXPECT_TRUE(sameFields(withoutRestoredFields(drv::gs), withoutRestoredFields(before)));
        EXPECT_TRUE(both.compare("after RestoreState"));
    }
}

TEST(SpineNullEntry, ChangesNothingWhateverItsArguments) {
    Both both;
    both.call("SetColor", {0});
    both.call("SetWindow", {1, 2, 3, 4});
    both.call("SaveState", {});
    const uint16_t cases[][3] = {{0, 0, 0}, {0xFFFF, 0x8000, 0x7FFF}, {1, 2, 3}, {0x0F, 0x10, 0xA55A}};
    for (const auto& w : cases) {
        SCOPED_TRACE(testing::Message() << w[0] << "," << w[1] << "," << w[2]);
        const drv::GraphicsState before = drv::gs;
        const std::vector<uint8_t> screen(both.frameBuffer().begin(), both.frameBuffer().end());
        const size_t logBefore = both.native().log().size();
        both.call("NullEntry", {w[0], w[1], w[2]});
        EXPECT_TRUE(sameFields(drv::gs, before));
        EXPECT_TRUE(std::equal(screen.begin(), screen.end(), both.frameBuffer().begin()));
        EXPECT_EQ(both.native().log().size(), logBefore);
        EXPECT_TRUE(both.compare("after NullEntry"));
    }
}

}  // namespace
