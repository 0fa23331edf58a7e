// A zoom other than 1 with no ZoomTable held, on both builds: every drawing
// family draws nothing, writes nothing and keeps its current-position rule.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/state/graphics_state.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/dos_blocks.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

// With no ZoomTable held a zoom other than 1 has nothing to map through:
// every drawing family draws nothing and writes nothing, and the current
// position follows the family's own rule. The driver's block lies in the
// first 64 KB here, so a read through segment 0 past offset 0x1010 would meet
// the image's own bytes on one PC and the placeholder on the other, and the
// harness would report the difference.
TEST(SetZoom, NoTableDrawsNothingInAnyFamily) {
    constexpr uint16_t kPoints = 0x100, kBits = 0x200, kText = 0x300;
    constexpr uint16_t kHost = 0xFFFF;  // stands for the host block's segment
    struct Draw {
        const char* name;
        std::vector<uint16_t> words;
        int16_t curX, curY;  // afterwards, from (100, 100)
    };
    const auto w = [](int v) { return static_cast<uint16_t>(v); };
    const Draw draws[] = {
        {"DrawLine", {10, 20, 900, 700}, 900, 700},
        {"DrawLineRel", {50, w(-30)}, 150, 70},
        {"DrawDottedLine", {10, 20, 900, 700}, 900, 700},
        {"DrawDottedLineRel", {17681, 15}, w(17781), 115},
        {"DrawTripleLine", {10, 20, 900, 700}, 900, 700},
        {"DrawTripleLineRel", {w(-60), 0}, 40, 100},
        {"PlotPointList", {3, kHost, kPoints}, 100, 100},
        {"DrawGrid", {20}, 100, 100},
        {"DrawGridOffset", {20, 3, 4}, 100, 100},
        {"DrawOval", {300, 300, 80, 40, 0}, 300, 300},
        {"DrawOval", {300, 300, 80, 80, 1}, 300, 300},
        {"DrawOvalRel", {10, 10, 40, 80, 1}, 110, 110},
        {"DrawWideLine", {10, 20, 900, 700, 9, 0}, 900, 700},
        {"DrawWideLine", {10, 20, 900, 700, 9, 2}, 900, 700},
        {"DrawWideLineRel", {300, 0, 15, 1}, 400, 100},
        {"DrawWideArc", {400, 400, 500, 400, 400, 300, 100, 9}, 100, 100},
        {"PutImage", {kHost, kBits, 1, 1, 7, 5, 0, 0, 0}, 107, 105},
        {"FillRect", {10, 10, 600, 600}, 100, 100},
        {"InvertRect", {10, 10, 600, 600}, 100, 100},
        {"DrawScaledText", {kHost, kText, 200, 200, 3}, 200, 200},
        {"TrackCursor", {1, 300, 300}, 100, 100},
    };
    struct Prelude {
        const char* what;
        uint16_t openZoom;  // 0: never opened
        bool close;
    };
    const Prelude preludes[] = {{"never opened", 0, false},
                                {"opened with maxZoom 1", 1, false},
                                {"opened with a table, then closed", 4, true}};
    for (const Prelude& p : preludes) {
        for (const uint16_t zoom : {uint16_t{2}, uint16_t{161}, uint16_t{0}}) {
            for (const Draw& d : draws) {
                SCOPED_TRACE(std::string(p.what) + ", zoom " + std::to_string(zoom) + ", " + d.name);
                Both both;
                if (p.openZoom != 0) {
                    EXPECT_EQ(openDisplay(both, p.openZoom).status, 0);
                }
                if (p.close) both.call("CloseDisplay", {});
                both.poke(kPoints, {10, 0, 10, 0, 4, 0, 0, 0, 0, 0, 4, 0});
                both.poke(kBits, {0xFF});
                both.poke(kText, {2, 'A', 'B'});
                both.call("SetWindow", {0, 0, 1279, 799});
                both.call("SetOrigin", {0, 0});
                both.call("SetZoom", {zoom});
                both.call("MoveTo", {100, 100});
                ASSERT_EQ(drv::gs.zoomTableSeg, 0) << "a ZoomTable is held";
                const auto memory = snapshot(both);
                std::vector<uint16_t> words = d.words;
                for (uint16_t& word : words)
                    if (word == kHost) word = both.hostSeg();
                both.call(d.name, std::span<const uint16_t>(words));
                EXPECT_EQ(firstChangeOutside(memory, both), -1);
                EXPECT_EQ(drv::gs.curX, d.curX);
                EXPECT_EQ(drv::gs.curY, d.curY);
            }
        }
    }
}

// The three call sequences from the tool that first showed the builds apart.
TEST(SetZoom, NoTableScriptsAgreeOnBothBuilds) {
    constexpr uint16_t kHost = 0xFFFF;  // stands for the host block's segment
    const std::vector<std::pair<const char*, std::vector<uint16_t>>> scripts[] = {
        {{"SetXorMode", {}}, {"SetZoom", {2}}, {"SetWindow", {15, static_cast<uint16_t>(-349), 29226, 684}},
         {"DrawDottedLineRel", {17681, 15}}},
        {{"SetZoom", {161}}, {"SetWindow", {56274, 32768, 65319, 65535}},
         {"DrawTripleLine", {500, static_cast<uint16_t>(-6034), static_cast<uint16_t>(-682), 7}}},
        {{"SetZoom", {1000}}, {"PutImage", {kHost, 0x200, 1, 1, 0, 0, 7, 0, 0}}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.back().first);
        Both both;
        both.poke(0x200, {0xFF});
        for (const auto& [name, given] : script) {
            std::vector<uint16_t> words = given;
            for (uint16_t& word : words)
                if (word == kHost) word = both.hostSeg();
            both.call(name, std::span<const uint16_t>(words));
        }
        for (const uint8_t b : both.frameBuffer()) ASSERT_EQ(b, 0) << "something was drawn";
    }
}

}  // namespace
}  // namespace t3100test
