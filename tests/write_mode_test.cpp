// SetXorMode (slots 46 and 48) and SetOrMode on both builds, and which open
// and close operations change the WriteMode. The mode in force is read off
// FillRect drawn twice on a blank screen: OR leaves the rectangle lit, XOR
// takes it away again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/differential.hpp"
#include "tests/support/dos_blocks.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

constexpr int kLeft = 10, kTop = 10, kRight = 20, kBottom = 20;
constexpr int kRectPixels = (kRight - kLeft + 1) * (kBottom - kTop + 1);

int litPixels(Both& both) {
    int lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) lit += both.pixel(x, y) ? 1 : 0;
    return lit;
}

int litInRect(Both& both) {
    int lit = 0;
    for (int y = kTop; y <= kBottom; ++y)
        for (int x = kLeft; x <= kRight; ++x) lit += both.pixel(x, y) ? 1 : 0;
    return lit;
}

enum class Mode { Or, Xor };

// Draws the rectangle twice on a blank screen (zoom 1, window = screen,
// whatever the open state) and tells the mode by what is left.
Mode modeInForce(Both& both) {
    both.call("SetZoom", {1});
    both.call("SetWindow", {0, 0, 639, 399});
    both.call("SetOrigin", {0, 0});
    both.call("ClearRect", {0, 0, 639, 399});
    const uint16_t rect[] = {kLeft, kTop, kRight, kBottom};
    both.call("FillRect", rect);
    EXPECT_EQ(litInRect(both), kRectPixels) << "the first FillRect lights the blank rectangle in either mode";
    both.call("FillRect", rect);
    const int lit = litPixels(both);
    EXPECT_TRUE(lit == 0 || (lit == kRectPixels && litInRect(both) == kRectPixels)) << lit << " pixels lit";
    return lit == 0 ? Mode::Xor : Mode::Or;
}

const char* name(Mode m) { return m == Mode::Or ? "OR" : "XOR"; }

struct Case {
    const char* what;
    std::function<void(Both&)> steps;  // after openScreen
    Mode expected;
};

void xorBySlot(Both& both, int slot) { both.call(slot, {}); }

TEST(WriteMode, SwitchesAndWhatResetsIt) {
    const Case cases[] = {
        {"as loaded", [](Both&) {}, Mode::Or},
        {"slot 46", [](Both& b) { xorBySlot(b, 46); }, Mode::Xor},
        {"slot 48", [](Both& b) { xorBySlot(b, 48); }, Mode::Xor},
        {"slot 46 twice", [](Both& b) { xorBySlot(b, 46); xorBySlot(b, 46); }, Mode::Xor},
        {"SetXorMode, SetOrMode", [](Both& b) { xorBySlot(b, 48); b.call(47, {}); }, Mode::Or},
        {"SetOrMode twice", [](Both& b) { b.call(47, {}); b.call(47, {}); }, Mode::Or},
        {"SetXorMode, second OpenDisplay",
         [](Both& b) { xorBySlot(b, 46); EXPECT_EQ(openDisplay(b, 1).status, 0); }, Mode::Or},
        {"SetXorMode, CloseDisplay", [](Both& b) { xorBySlot(b, 46); b.call("CloseDisplay", {}); }, Mode::Xor},
        {"SetXorMode, CloseTables", [](Both& b) { xorBySlot(b, 46); b.call("CloseTables", {}); }, Mode::Xor},
        {"SetXorMode, CloseDisplay, OpenDisplay",
         [](Both& b) {
             xorBySlot(b, 46);
             b.call("CloseDisplay", {});
             EXPECT_EQ(openDisplay(b, 1).status, 0);
         },
         Mode::Or},
        {"SetXorMode, CloseTables, OpenTables",
         [](Both& b) {
             xorBySlot(b, 46);
             b.call("CloseTables", {});
             EXPECT_EQ(openTables(b, 8).status, 0);
         },
         Mode::Or},
        // OpenTables resets the mode whatever the ScratchBuffer's outcome...
        {"SetXorMode, OpenTables with the ScratchBuffer refused",
         [](Both& b) {
             b.call("CloseTables", {});
             leaveFree(b, 1200);
             xorBySlot(b, 46);
             EXPECT_EQ(openTables(b, 8).status, pc::kDosNoMemory);
         },
         Mode::Or},
        // ...but not when it stops on a ZoomTable it cannot have.
        {"SetXorMode, OpenTables without a ZoomTable",
         [](Both& b) {
             b.call("CloseTables", {});
             leaveFree(b, 3000);
             xorBySlot(b, 46);
             EXPECT_EQ(openTables(b, 0).status, 8);
         },
         Mode::Xor},
        {"SetXorMode, OpenDisplay without a ZoomTable",
         [](Both& b) {
             b.call("CloseDisplay", {});
             leaveFree(b, 3000);
             xorBySlot(b, 46);
             EXPECT_EQ(openDisplay(b, 0).status, 8);
         },
         Mode::Or},
        {"SetXorMode, SaveState, SetOrMode, RestoreState",
         [](Both& b) {
             xorBySlot(b, 46);
             b.call("SaveState", {});
             b.call(47, {});
             b.call("RestoreState", {});
         },
         Mode::Or},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Both both;
        openScreen(both);
        c.steps(both);
        EXPECT_EQ(name(modeInForce(both)), std::string(name(c.expected)));
    }
}

// The two XOR slots enter one operation: the same calls leave the same screen.
TEST(WriteMode, Slots46And48DrawAlike) {
    std::vector<uint8_t> screens[2];
    for (int k = 0; k < 2; ++k) {
        Both both;
        openScreen(both);
        both.call("FillRect", {0, 0, 99, 99});
        both.call(k == 0 ? 46 : 48, {});
        both.call("FillRect", {50, 50, 149, 149});
        screens[k].assign(both.frameBuffer().begin(), both.frameBuffer().end());
        EXPECT_FALSE(both.pixel(75, 75)) << "XOR over lit pixels turns them off";
        EXPECT_TRUE(both.pixel(120, 120));
    }
    EXPECT_EQ(screens[0], screens[1]);
}

}  // namespace
}  // namespace t3100test
