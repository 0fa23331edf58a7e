// The graphic cursor on both builds: the arrow with its save-under and its
// screen-edge limits, the crosshair drawn and removed by inverting, and the
// style switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/host_text.hpp"
#include "tests/support/rect_model.hpp"
#include "tests/support/screen_fixture.hpp"
#include "tests/support/screen_model.hpp"

namespace t3100test {
namespace {

// The arrow as drawn, top row first: X set, o cleared, . left as it was.
const char* const kArrow[15] = {
    "Xo......", "XXo.....", "XXXo....", "XXXXo...", "XXXXXo..", "XXXXXXo.", "XXXXXXXo", "XXXXoooo",
    "XXoXXo..", "XooXXo..", "o..oXXo.", "...oXXo.", "....oXXo", "....oXXo", "....oooo",
};

void modelArrow(ScreenModel& m, int sx, int sy, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < 8; ++b) {
            if (kArrow[r][b] == 'X') m.set(sx + b, sy + r);
            if (kArrow[r][b] == 'o') m.clear(sx + b, sy + r);
        }
}

// The two inverted bars of the crosshair for world point (x, y), size s.
void modelCrossBars(ScreenModel& m, const View& v, int x, int y, int s) {
    if (s == 0) return;
    const auto i16 = [](int a) { return static_cast<int16_t>(a); };
    modelRect(m, RectOp::Invert, false, v, {i16(x), i16(y - s), i16(x), i16(y + s)});
    modelRect(m, RectOp::Invert, false, v, {i16(x - s), i16(y), i16(x + s), i16(y)});
}

void track(Both& both, int show, int x, int y) { both.call("TrackCursor", {word(show), word(x), word(y)}); }
void style(Both& both, int style, int size) { both.call("SetCursorStyle", {word(style), word(size)}); }

std::string at(const char* what, int x, int y) {
    return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

struct ArrowCase {
    const char* what;
    View view;
    int x, y;     // world point
    bool drawn;
    int sx, sy;   // screen point when drawn
    int rows;
};

const View kScreen{};

const ArrowCase kArrowCases[] = {
    {"byte-aligned x", kScreen, 16, 40, true, 16, 40, 15},
    {"one pixel into a byte", kScreen, 17, 40, true, 17, 40, 15},
    {"last pixel of a byte", kScreen, 23, 40, true, 23, 40, 15},
    {"top-left corner", kScreen, 0, 0, true, 0, 0, 15},
    {"rightmost place, full height", kScreen, 632, 384, true, 632, 384, 15},
    {"one column too far right", kScreen, 633, 100, false, 0, 0, 0},
    {"nine rows above the bottom", kScreen, 100, 390, true, 100, 390, 9},
    {"one row", kScreen, 100, 398, true, 100, 398, 1},
    {"on the last row", kScreen, 100, 399, false, 0, 0, 0},
    {"right of winXMax, still on the screen", {0, 0, 300, 200, 0, 0, 1}, 400, 300, true, 400, 300, 15},
    {"left of winXMin", {10, 20, 639, 399, 0, 0, 1}, 9, 100, false, 0, 0, 0},
    {"above winYMin", {10, 20, 639, 399, 0, 0, 1}, 100, 19, false, 0, 0, 0},
    {"on the window's corner", {10, 20, 639, 399, 5, 7, 1}, 10, 20, true, 5, 7, 15},
    {"zoom 2", {0, 0, 1279, 799, 0, 0, 2}, 201, 101, true, 100, 50, 15},
    {"zoom 3 with origin", {-30, -30, 1850, 1155, 12, 3, 3}, 300, 600, true, 122, 213, 15},
    // The right edge is tested on the mapped point (632 and 633): taken
    // before the zoom or before the origin, both would lie on one side.
    {"rightmost place at zoom 2 with origin", {0, 0, 1275, 799, 2, 0, 2}, 1261, 100, true, 632, 50, 15},
    {"one column too far right at zoom 2 with origin", {0, 0, 1275, 799, 2, 0, 2}, 1262, 100, false, 0, 0, 0},
    {"negative origin maps left of the screen", {0, 0, 639, 399, -10, 0, 1}, 5, 50, false, 0, 0, 0},
    {"negative origin maps above the screen", {0, 0, 639, 399, 0, -10, 1}, 50, 5, false, 0, 0, 0},
};

TEST(ArrowCursor, DrawnWhereItFitsAndRemovedExactly) {
    Both both;
    openScreen(both, 4);
    uint32_t seed = 31;
    for (const ArrowCase& c : kArrowCases)
        for (bool xorMode : {false, true}) {
            applyView(both, c.view);
            both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
            putNoise(both, seed++);
            const ScreenModel before = ScreenModel::of(both);
            ScreenModel want = before;
            if (c.drawn) modelArrow(want, c.sx, c.sy, c.rows);
            track(both, 1, c.x, c.y);
            EXPECT_SCREEN_EQ(want, both) << at(c.what, c.x, c.y) << (xorMode ? " XOR" : " OR");
            track(both, 0, 0, 0);
            EXPECT_SCREEN_EQ(before, both) << "removed: " << at(c.what, c.x, c.y);
        }
}

// After a show that draws nothing the cursor counts as off: a later removal
// must not put stale bytes back.
TEST(ArrowCursor, AShowThatDrawsNothingLeavesNothingToRemove) {
    const int offScreen[][2] = {{633, 100}, {100, 399}, {-1, 100}, {100, -1}};
    Both both;
    openScreen(both);
    for (const auto& p : offScreen) {
        putNoise(both, 41);
        track(both, 1, 100, 100);
        track(both, 1, p[0], p[1]);  // removes the arrow at (100, 100), draws none
        both.call("InvertRect", {96, 96, 120, 120});
        const ScreenModel before = ScreenModel::of(both);
        track(both, 0, 0, 0);
        EXPECT_SCREEN_EQ(before, both) << at("nothing to remove after a show", p[0], p[1]);
    }
}

TEST(ArrowCursor, ShowTwiceHideWithHighByteAndDrawingUnderneath) {
    Both both;
    openScreen(both);
    putNoise(both, 51);
    const ScreenModel before = ScreenModel::of(both);
    ScreenModel want = before;
    modelArrow(want, 201, 100, 15);

    track(both, 1, 201, 100);
    track(both, 1, 201, 100);
    EXPECT_SCREEN_EQ(want, both) << "the second show at the same point changes nothing";

    track(both, 0, 0, 0);
    track(both, 0, 0, 0);
    EXPECT_SCREEN_EQ(before, both) << "TrackCursor(0) with no cursor shown does nothing";

    track(both, 1, 201, 100);
    track(both, 0x0100, 300, 300);
    EXPECT_SCREEN_EQ(before, both) << "show 0x0100 only removes";

    // Drawing inside the arrow's bytes while it is shown is replaced by the
    // saved bytes when it goes.
    track(both, 1, 201, 100);
    both.call("FillRect", {190, 95, 230, 120});
    ScreenModel filled = before;
    modelRect(filled, RectOp::Fill, false, kScreen, {190, 95, 230, 120});
    for (int y = 100; y < 115; ++y)
        for (int x = 200; x < 216; ++x) before.get(x, y) ? filled.set(x, y) : filled.clear(x, y);
    track(both, 0, 0, 0);
    EXPECT_SCREEN_EQ(filled, both) << "the arrow's two bytes per row come back as saved";
}

struct CrossCase {
    const char* what;
    View view;
    int x, y, size;
};

const CrossCase kCrossCases[] = {
    {"size 10 inside the window", kScreen, 100, 100, 10},
    {"size 1", kScreen, 100, 100, 1},
    {"size 0 draws nothing", kScreen, 100, 100, 0},
    {"negative size draws nothing", kScreen, 100, 100, -5},
    {"cut at the window's left and top", {50, 60, 400, 300, 20, 30, 1}, 55, 62, 10},
    {"cut at the screen window's corner", kScreen, 3, 2, 10},
    {"cut at the window's right and bottom", {50, 60, 400, 300, 20, 30, 1}, 398, 299, 10},
    {"centre outside the window, a bar inside", {50, 60, 400, 300, 0, 0, 1}, 45, 100, 10},
    {"zoom 2 halves the bars", {0, 0, 1279, 799, 0, 0, 2}, 200, 200, 10},
    {"large size", kScreen, 320, 200, 1000},
};

TEST(Crosshair, BarsInvertedThroughTheWindowAndRemovedByInvertingAgain) {
    Both both;
    openScreen(both, 4);
    style(both, 1, 10);
    uint32_t seed = 61;
    for (const CrossCase& c : kCrossCases)
        for (bool xorMode : {false, true}) {
            applyView(both, c.view);
            both.call(xorMode ? "SetXorMode" : "SetOrMode", {});
            style(both, 2, c.size);
            putNoise(both, seed++);
            const ScreenModel before = ScreenModel::of(both);
            ScreenModel want = before;
            modelCrossBars(want, c.view, c.x, c.y, c.size);
            track(both, 1, c.x, c.y);
            EXPECT_SCREEN_EQ(want, both) << at(c.what, c.x, c.y) << (xorMode ? " XOR" : " OR");
            track(both, 1, c.x, c.y);
            EXPECT_SCREEN_EQ(want, both) << "shown again at the same point: " << at(c.what, c.x, c.y);
            track(both, 0, 0, 0);
            EXPECT_SCREEN_EQ(before, both) << "removed: " << at(c.what, c.x, c.y);
        }
}

TEST(Crosshair, SizeTenIsTwoBarsOfTwentyOnePixelsWithTheCentreUnchanged) {
    Both both;
    openScreen(both);
    style(both, 1, 10);
    track(both, 1, 100, 100);
    int vertical = 0, horizontal = 0, elsewhere = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            if (!both.pixel(x, y)) continue;
            if (x == 100 && y != 100 && y >= 90 && y <= 110) ++vertical;
            else if (y == 100 && x != 100 && x >= 90 && x <= 110) ++horizontal;
            else ++elsewhere;
        }
    EXPECT_EQ(vertical, 20) << "21 pixels, the centre inverted twice";
    EXPECT_EQ(horizontal, 20);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_FALSE(both.pixel(100, 100));
}

// The crosshair is removed by inverting at the remembered world point with
// the mapping in force at the time of removal.
TEST(Crosshair, RemovalUsesTheMappingInForceThen) {
    Both both;
    openScreen(both);
    style(both, 1, 10);
    const View first{}, moved{0, 0, 639, 399, 30, 40, 1};
    ScreenModel want = ScreenModel::of(both);
    track(both, 1, 100, 100);
    applyView(both, moved);
    track(both, 0, 0, 0);
    modelCrossBars(want, first, 100, 100, 10);
    modelCrossBars(want, moved, 100, 100, 10);
    EXPECT_SCREEN_EQ(want, both);
}

TEST(CursorStyle, SwitchRemovesWithTheOldStyleAndTheNextShowUsesTheNew) {
    Both both;
    openScreen(both);
    putNoise(both, 71);
    const ScreenModel before = ScreenModel::of(both);

    track(both, 1, 200, 150);  // arrow, the initial style
    style(both, 1, 10);
    EXPECT_SCREEN_EQ(before, both) << "the arrow is removed with save-under";
    track(both, 1, 200, 150);
    ScreenModel want = before;
    modelCrossBars(want, kScreen, 200, 150, 10);
    EXPECT_SCREEN_EQ(want, both) << "the next show draws the crosshair";

    style(both, 0, 3);
    EXPECT_SCREEN_EQ(before, both) << "the crosshair is removed by inverting";
    track(both, 1, 200, 150);
    want = before;
    modelArrow(want, 200, 150, 15);
    EXPECT_SCREEN_EQ(want, both) << "back to the arrow";
    track(both, 0, 0, 0);

    style(both, 0x0105, 4);  // low byte 5: crosshair of size 4
    track(both, 1, 200, 150);
    want = before;
    modelCrossBars(want, kScreen, 200, 150, 4);
    EXPECT_SCREEN_EQ(want, both) << "style is the low byte";
    style(both, 0x0100, 10);  // low byte 0: arrow
    EXPECT_SCREEN_EQ(before, both);
    track(both, 1, 200, 150);
    want = before;
    modelArrow(want, 200, 150, 15);
    EXPECT_SCREEN_EQ(want, both) << "style 0x0100 is the arrow";
}

// A zoom other than 1 with no ZoomTable held lies outside the callers'
// limits: neither style draws, and nothing outside the frame buffer changes.
TEST(CursorStyle, NothingIsDrawnAtAZoomWithoutAZoomTable) {
    Both both;
    openScreen(both, 1);
    both.call("SetZoom", {2});
    putNoise(both, 91);
    const ScreenModel before = ScreenModel::of(both);
    const std::vector<uint8_t> outside = memoryOutsideFrameBuffer(both);
    track(both, 1, 100, 100);
    EXPECT_SCREEN_EQ(before, both) << "arrow";
    track(both, 0, 0, 0);
    EXPECT_SCREEN_EQ(before, both) << "nothing to remove";
    style(both, 1, 10);
    track(both, 1, 100, 100);
    EXPECT_SCREEN_EQ(before, both) << "crosshair";
    track(both, 0, 0, 0);
    EXPECT_SCREEN_EQ(before, both) << "crosshair removed";
    EXPECT_TRUE(outside == memoryOutsideFrameBuffer(both));
}

}  // namespace
}  // namespace t3100test
