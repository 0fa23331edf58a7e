// Point lists: pair 0 is a world point, later pairs offsets from it; the
// count and the (0, 0) pair end the list; points outside the window are
// skipped; the current position comes back unchanged.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/line_reference.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

constexpr uint16_t kListOffset = 0x100;
const View kScreenView{0, 0, 639, 399, 0, 0, 1};

struct Case {
    const char* what;
    View view;
    int count;
    std::vector<std::pair<int, int>> list;
    PixelSet expected;
};

const Case kCases[] = {
    {"three points", kScreenView, 3, {{100, 100}, {5, 0}, {0, 5}}, {{100, 100}, {105, 100}, {100, 105}}},
    {"stops at (0, 0)", kScreenView, 4, {{100, 100}, {5, 0}, {0, 0}, {7, 7}}, {{100, 100}, {105, 100}}},
    {"count 0 plots pair 0", kScreenView, 0, {{100, 100}, {5, 0}, {0, 5}}, {{100, 100}}},
    {"negative count plots pair 0", kScreenView, -5, {{100, 100}, {5, 0}}, {{100, 100}}},
    {"count 1", kScreenView, 1, {{100, 100}, {5, 0}}, {{100, 100}}},
    {"count below the list", kScreenView, 2, {{100, 100}, {5, 0}, {0, 5}}, {{100, 100}, {105, 100}}},
    {"count far beyond the list stops at (0, 0)", kScreenView, 32767, {{9, 9}, {1, 2}, {3, 4}, {0, 0}, {5, 5}},
     {{9, 9}, {10, 11}, {12, 13}}},
    {"offsets are from pair 0, not the pair before", kScreenView, 4, {{50, 50}, {10, 0}, {20, 0}, {-30, -40}},
     {{50, 50}, {60, 50}, {70, 50}, {20, 10}}},
    {"points outside the window are skipped", {10, 10, 99, 99, 100, 100, 1}, 5,
     {{5, 50}, {10, 0}, {200, 0}, {0, -45}, {94, 49}}, {{105, 140}, {189, 189}}},
    {"window bounds are inside", {10, 10, 99, 99, 0, 0, 1}, 4, {{10, 10}, {89, 0}, {0, 89}, {89, 89}},
     {{0, 0}, {89, 0}, {0, 89}, {89, 89}}},
    {"mapped at zoom 2", {0, 0, 1279, 799, 3, 4, 2}, 3, {{101, 51}, {3, 3}, {-101, -51}}, {{53, 29}, {55, 31}, {3, 4}}},
    {"each window edge, just inside and just outside", {20, 30, 119, 129, 300, 200, 1}, 8,
     {{20, 30}, {99, 0}, {100, 0}, {-1, 0}, {0, 99}, {0, 100}, {0, -1}, {99, 99}},
     {{300, 200}, {399, 200}, {300, 299}, {399, 299}}},
    {"a window whose right lies left of its left holds no point", {50, 10, 40, 99, 0, 0, 1}, 4,
     {{45, 20}, {15, 0}, {-15, 5}, {-5, 0}}, {}},
    {"a window whose bottom lies above its top holds no point", {10, 50, 99, 40, 0, 0, 1}, 4,
     {{20, 45}, {0, 15}, {5, -15}, {0, -1}}, {}},
    {"the widest window, offsets wrapping at 16 bits", {-32768, -32768, 32767, 32767, 0, 0, 1}, 6,
     {{-32768, -32768}, {639, 399}, {640, 0}, {0, 400}, {-1, 0}, {0, -1}}, {{0, 0}, {639, 399}}},
};

class PointListTest : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(both, 4);
        ASSERT_FALSE(HasFatalFailure());
    }
    void pokeList(uint16_t offset, const std::vector<std::pair<int, int>>& list) {
        for (const auto& [x, y] : list) {
            both.pokeWord(offset, word(x));
            both.pokeWord(static_cast<uint16_t>(offset + 2), word(y));
            offset = static_cast<uint16_t>(offset + 4);
        }
    }
    void plot(int count, uint16_t offset) { both.call("PlotPointList", {word(count), both.hostSeg(), offset}); }

    Both both;
};

TEST_F(PointListTest, CountsStopsWindowAndMapping) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        applyView(both, c.view);
        clearScreen(both);
        pokeList(kListOffset, c.list);
        both.call("MoveTo", {7, 9});
        plot(c.count, kListOffset);
        EXPECT_EQ(screenDifference(both, c.expected), "");
        // The position is read back by a point drawn there, which an empty
        // window cannot show (the two builds' positions are compared anyway).
        if (c.view.xMin <= c.view.xMax && c.view.yMin <= c.view.yMax) {
            EXPECT_EQ(positionDifference(both, c.view, 7, 9), "") << "the position is put back";
        }
    }
}

TEST_F(PointListTest, XorModeTogglesEachPlot) {
    applyView(both, kScreenView);
    both.call("SetXorMode", {});
    pokeList(kListOffset, {{30, 30}, {1, 0}, {1, 0}, {2, 0}});
    plot(4, kListOffset);
    EXPECT_EQ(screenDifference(both, {{30, 30}, {32, 30}}), "") << "(31, 30) plotted twice is clear again";
    plot(4, kListOffset);
    EXPECT_EQ(screenDifference(both, {}), "") << "a second identical call clears the points again";
}

// A list that runs into the end of the host's segment continues at its
// offset 0, as the pointer's offset wraps; from an odd offset one word has
// its low byte at 0xFFFF and its high byte at 0.
TEST_F(PointListTest, ListWrapsWithinItsSegment) {
    applyView(both, kScreenView);
    pokeList(0xFFF8, {{200, 100}, {1, 1}});
    pokeList(0x0000, {{3, 4}, {0, 0}});
    plot(10, 0xFFF8);
    EXPECT_EQ(screenDifference(both, {{200, 100}, {201, 101}, {203, 104}}), "");

    clearScreen(both);
    pokeList(0xFFFD, {{300, 0x123}, {-2, 5}, {0, 0}});  // y of pair 0 straddles the end
    plot(3, 0xFFFD);
    EXPECT_EQ(screenDifference(both, {{300, 0x123}, {298, 0x128}}), "");
    clearScreen(both);
    pokeList(0xFFF7, {{10, 20}, {0x105, 2}, {0, 0}});  // x of pair 1 straddles the end
    plot(3, 0xFFF7);
    EXPECT_EQ(screenDifference(both, {{10, 20}, {0x10F, 22}}), "");
    clearScreen(both);
    pokeList(0xFFF9, {{40, 50}, {0x102, 0x103}, {0, 0}});  // y of pair 1 straddles the end
    plot(3, 0xFFF9);
    EXPECT_EQ(screenDifference(both, {{40, 50}, {0x12A, 0x135}}), "");
    clearScreen(both);
    pokeList(0xFFFA, {{60, 70}, {7, 0x104}, {0, 0}});  // pair 1's y at offset 0
    plot(3, 0xFFFA);
    EXPECT_EQ(screenDifference(both, {{60, 70}, {67, 0x14A}}), "");
}

// With the window's image pushed past the screen's edge, points that map off
// the screen are dropped and nothing outside the frame buffer changes.
TEST_F(PointListTest, PointsMappedOffTheScreenAreDropped) {
    const View shifted{0, 0, 639, 399, 600, 380, 1};
    applyView(both, shifted);
    pokeList(kListOffset, {{10, 10}, {29, 0}, {30, 0}, {0, 9}, {0, 10}, {-20, -20}});
    const std::vector<uint8_t> before = memoryOutsideFrameBuffer(both);
    plot(6, kListOffset);
    EXPECT_EQ(screenDifference(both, {{610, 390}, {639, 390}, {610, 399}}), "");
    EXPECT_TRUE(memoryOutsideFrameBuffer(both) == before);
}

}  // namespace
}  // namespace t3100test
