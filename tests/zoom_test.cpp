// SetZoom and GetZoom on both builds: the ZoomTable's contents after each
// build, when a build happens, what the mapping makes of it, and zooms
// outside what was opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/dos_blocks.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

constexpr uint32_t kAddressableEntries = 0x8000;

// The ZoomTable block an open took.
struct Table {
    uint16_t seg = 0;
    uint32_t entries = 0;  // the block's words, at most 32,768
    uint32_t begin() const { return pc::linear(seg, 0); }
    uint32_t end() const { return begin() + entries * 2; }
};

Table openWithTable(Both& both, uint16_t maxZoom, const char* open = "OpenDisplay") {
    const auto before = arenas(both);
    EXPECT_EQ(openOperation(both, open, maxZoom).status, 0);
    const uint16_t paragraphs = zoomTableParagraphs(maxZoom);
    for (const pc::Dos::Arena& a : newBlocks(before, arenas(both)))
        if (a.size == paragraphs)
            return {static_cast<uint16_t>(a.header + 1), std::min<uint32_t>(paragraphs * 8u, kAddressableEntries)};
    ADD_FAILURE() << "no ZoomTable block of " << paragraphs << " paragraphs";
    return {};
}

uint16_t entry(Both& both, const Table& t, uint32_t i) {
    return both.native().memory().read16(t.begin() + 2 * i);
}

// The table as a plain list, for comparison with a model.
std::vector<uint16_t> entries(Both& both, const Table& t) {
    std::vector<uint16_t> v(t.entries);
    for (uint32_t i = 0; i < t.entries; ++i) v[i] = entry(both, t, i);
    return v;
}

// Model of a build for zoom z over the table `v`: entry i = i div z for i
// below z × 640 when that is below 32,768, else below (32,767 div z) × z;
// never past the block's end.
void modelBuild(std::vector<uint16_t>& v, uint32_t z) {
    const uint32_t built = z * 640 < kAddressableEntries ? z * 640 : 32767 / z * z;
    for (uint32_t i = 0; i < built && i < v.size(); ++i) v[i] = static_cast<uint16_t>(i / z);
}

std::vector<uint16_t> ascending(uint32_t n) {
    std::vector<uint16_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint16_t>(i);
    return v;
}

// Index of the first entry that differs from the model, or -1.
int32_t firstDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want) {
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i]) return static_cast<int32_t>(i);
    return got.size() == want.size() ? -1 : static_cast<int32_t>(std::min(got.size(), want.size()));
}

uint16_t getZoom(Both& both) { return both.call("GetZoom", {}).ax; }

// Entry 100 set to a value no build writes, on both PCs: a build shows as
// the mark gone.
void markEntry100(Both& both, const Table& t) {
    for (pc::Machine* m : {&both.native(), &both.image()}) m->memory().write16(t.begin() + 200, 0xBEEF);
    both.compare("marking the ZoomTable");
}

struct BuildCase {
    uint16_t zoom;
    uint32_t built;  // entries holding i div zoom
};
constexpr BuildCase kBuildCases[] = {
    {2, 1280}, {3, 1920}, {51, 32640}, {52, 32760}, {60, 32760}, {200, 32600},
    {640, 32640}, {32767, 32767}, {40000, 0},
    // Zooms that divide 32,768: one group short of 32,768 entries, the last
    // z entries keep what they held.
    {64, 32704}, {128, 32640}, {4096, 28672}, {32768, 0},
};

TEST(SetZoom, BuildsTheDivisionsAndNothingElse) {
    for (const BuildCase& c : kBuildCases) {
        SCOPED_TRACE("SetZoom(" + std::to_string(c.zoom) + ")");
        Both both;
        const Table t = openWithTable(both, 0);
        ASSERT_EQ(t.entries, kAddressableEntries);
        const auto memory = snapshot(both);

        both.call("SetZoom", {c.zoom});
        EXPECT_EQ(getZoom(both), c.zoom);
        std::vector<uint16_t> want = ascending(t.entries);
        for (uint32_t i = 0; i < c.built; ++i) want[i] = static_cast<uint16_t>(i / c.zoom);
        EXPECT_EQ(firstDifference(entries(both, t), want), -1) << "first wrong entry";
        EXPECT_EQ(firstChangeOutside(memory, both, t.begin(), t.end()), -1) << "written outside the ZoomTable";
    }
}

TEST(SetZoom, LaterBuildKeepsTheEntriesAboveIt) {
    Both both;
    const Table t = openWithTable(both, 0);
    std::vector<uint16_t> want = ascending(t.entries);
    for (const uint16_t z : {uint16_t{51}, uint16_t{3}, uint16_t{200}, uint16_t{2}}) {
        SCOPED_TRACE("SetZoom(" + std::to_string(z) + ")");
        both.call("SetZoom", {z});
        modelBuild(want, z);
        EXPECT_EQ(firstDifference(entries(both, t), want), -1) << "first wrong entry";
    }
}

TEST(SetZoom, BuildsOnlyForANewZoomOtherThan1) {
    Both both;
    const Table t = openWithTable(both, 8);
    both.call("SetZoom", {3});
    markEntry100(both, t);
    const auto memory = snapshot(both);

    struct Step {
        uint16_t zoom;
        bool builds;
    };
    for (const Step s : {Step{1, false}, Step{3, false}, Step{3, false}, Step{1, false}, Step{4, true}}) {
        SCOPED_TRACE("SetZoom(" + std::to_string(s.zoom) + ")");
        both.call("SetZoom", {s.zoom});
        EXPECT_EQ(getZoom(both), s.zoom);
        EXPECT_EQ(entry(both, t, 100) != 0xBEEF, s.builds);
        if (!s.builds) {
            EXPECT_EQ(firstChangeOutside(memory, both), -1);
        }
    }
    EXPECT_EQ(entry(both, t, 100), 25);
}

TEST(SetZoom, RestoreStatePutsTheZoomBackWithoutABuild) {
    Both both;
    const Table t = openWithTable(both, 8);
    both.call("SetZoom", {2});
    both.call("SaveState", {});
    both.call("SetZoom", {3});
    std::vector<uint16_t> byThree = ascending(t.entries);
    modelBuild(byThree, 3);
    const auto memory = snapshot(both);

    both.call("RestoreState", {});
    EXPECT_EQ(getZoom(both), 2);
    EXPECT_EQ(firstChangeOutside(memory, both), -1) << "RestoreState wrote memory";
    both.call("SetZoom", {3});  // the table already holds the divisions by 3
    EXPECT_EQ(firstDifference(entries(both, t), byThree), -1);
    EXPECT_EQ(firstChangeOutside(memory, both), -1);
    both.call("SetZoom", {2});
    std::vector<uint16_t> byTwo = byThree;
    modelBuild(byTwo, 2);
    EXPECT_EQ(firstDifference(entries(both, t), byTwo), -1);
}

TEST(SetZoom, OpenDisplaySetsZoom1AndOpenTablesKeepsIt) {
    Both both;
    EXPECT_EQ(getZoom(both), 1);
    Table t = openWithTable(both, 8, "OpenTables");
    both.call("SetZoom", {3});
    both.call("CloseTables", {});
    EXPECT_EQ(getZoom(both), 3);

    // A fresh table holds i again and no build is assumed: SetZoom(3) builds.
    t = openWithTable(both, 8, "OpenTables");
    EXPECT_EQ(getZoom(both), 3);
    EXPECT_EQ(firstDifference(entries(both, t), ascending(t.entries)), -1);
    both.call("SetZoom", {3});
    std::vector<uint16_t> want = ascending(t.entries);
    modelBuild(want, 3);
    EXPECT_EQ(firstDifference(entries(both, t), want), -1);

    EXPECT_EQ(openDisplay(both, 8).status, 0);
    EXPECT_EQ(getZoom(both), 1);
}

// Outside the limits: a zoom above the one opened is built only as far as
// the block reaches.
TEST(SetZoom, BuildStopsAtTheEndOfTheBlock) {
    struct Case {
        uint16_t maxZoom, zoom;
    };
    for (const Case c : {Case{8, 9}, Case{8, 200}, Case{2, 3}, Case{51, 52}, Case{51, 0xFFFE}}) {
        SCOPED_TRACE("maxZoom " + std::to_string(c.maxZoom) + ", SetZoom(" + std::to_string(c.zoom) + ")");
        Both both;
        const Table t = openWithTable(both, c.maxZoom);
        const auto memory = snapshot(both);
        both.call("SetZoom", {c.zoom});
        EXPECT_EQ(getZoom(both), c.zoom);
        std::vector<uint16_t> want = ascending(t.entries);
        modelBuild(want, c.zoom);
        EXPECT_EQ(firstDifference(entries(both, t), want), -1);
        EXPECT_EQ(firstChangeOutside(memory, both, t.begin(), t.end()), -1) << "written past the ZoomTable";
    }
}

// Outside the limits: zoom 0 builds nothing; with no ZoomTable held the zoom
// is stored and nothing is written anywhere (segment 0 least of all).
TEST(SetZoom, Zoom0AndNoTableWriteNothing) {
    struct Case {
        const char* setUp;
        uint16_t maxZoom;
        uint16_t zoom;
    };
    for (const Case c : {Case{"table held", 8, 0}, Case{"never opened", 0, 2}, Case{"never opened", 0, 0},
                         Case{"opened with maxZoom 1", 1, 5}, Case{"closed", 8, 2}}) {
        SCOPED_TRACE(std::string(c.setUp) + ", SetZoom(" + std::to_string(c.zoom) + ")");
        Both both;
        if (std::string(c.setUp) != "never opened") {
            EXPECT_EQ(openDisplay(both, c.maxZoom).status, 0);
        }
        if (std::string(c.setUp) == "closed") both.call("CloseDisplay", {});
        const auto memory = snapshot(both);
        both.call("SetZoom", {c.zoom});
        EXPECT_EQ(getZoom(both), c.zoom);
        EXPECT_EQ(firstChangeOutside(memory, both), -1);
    }
}

// The mapping reads the table: window-relative value, divided by the zoom
// through the table, plus the origin (10, 20); one pixel drawn by FillRect
// shows it.
TEST(SetZoom, MappingFollowsTheTable) {
    struct Case {
        uint16_t zoom;
        int16_t winXMax, winYMax;  // window from (100, 50), mapped to fit the screen
        int16_t x, y;              // world
        int screenX, screenY;      // expected pixel
    };
    const Case cases[] = {
        {1, 729, 429, 100, 50, 10, 20},    {1, 729, 429, 729, 429, 639, 399},
        {2, 1359, 809, 105, 57, 12, 23},   {2, 1359, 809, 100, 50, 10, 20},
        {2, 1359, 809, 101, 51, 10, 20},   {2, 1359, 809, 1359, 809, 639, 399},
        {3, 1379, 849, 105, 58, 11, 22},   {3, 1379, 849, 1379, 849, 436, 286},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", world (" + std::to_string(c.x) + ", " +
                     std::to_string(c.y) + ")");
        Both both;
        openScreen(both, 8);
        both.call("SetWindow", {100, 50, static_cast<uint16_t>(c.winXMax), static_cast<uint16_t>(c.winYMax)});
        both.call("SetOrigin", {10, 20});
        both.call("SetZoom", {c.zoom});
        const auto x = static_cast<uint16_t>(c.x), y = static_cast<uint16_t>(c.y);
        both.call("FillRect", {x, y, x, y});
        int lit = 0;
        for (int py = 0; py < 400; ++py)
            for (int px = 0; px < 640; ++px) lit += both.pixel(px, py) ? 1 : 0;
        EXPECT_EQ(lit, 1);
        EXPECT_TRUE(both.pixel(c.screenX, c.screenY));
    }
}

}  // namespace
}  // namespace t3100test
