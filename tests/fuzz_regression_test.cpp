// Faults the fuzzers found (fuzz/), each kept as a short case so that it
// stays fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/image_driver.hpp"
#include "host/pc_compare.hpp"
#include "t3100_image_layout.hpp"
#include "tests/support/differential.hpp"

namespace {

constexpr uint16_t kImageParagraphs = static_cast<uint16_t>((t3100_image::kImageBytes + 15) / 16);

std::vector<uint16_t> ownedBlocks(const pc::Machine& m) {
    std::vector<uint16_t> owned;
    for (const pc::Dos::Arena& a : m.dos().arenas())
        if (a.owner != 0) owned.push_back(static_cast<uint16_t>(a.header + 1));
    return owned;
}

// Found by the MZ loader fuzzer: with room for the image but not for the
// host's stack block the loader threw with the image already copied into a
// block it kept. A refused load keeps no block and writes nothing but arena
// headers; a load that succeeds is whole.
TEST(FuzzRegression, LoaderShortOfMemoryKeepsNothing) {
    struct Case {
        const char* what;
        uint16_t freeParagraphs;  // in the PC's one free arena
        bool loads;
    };
    const Case cases[] = {
        {"no room for the image", kImageParagraphs - 1, false},
        {"room for the image alone", kImageParagraphs + 1, false},
        {"room for the image and half the stack", kImageParagraphs + 1 + host::ImageDriver::kStackParagraphs / 2,
         false},
        {"room for both, nothing to spare", kImageParagraphs + 1 + host::ImageDriver::kStackParagraphs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::MachineConfig config;
        config.memoryEnd = static_cast<uint16_t>(config.firstArena + 1 + c.freeParagraphs);
        pc::Machine m(config);
        const std::vector<uint8_t> before(m.memory().data(), m.memory().data() + pc::kMemorySize);
        try {
            const host::ImageDriver driver(m);
            EXPECT_TRUE(c.loads) << "loaded";
            EXPECT_EQ(ownedBlocks(m), (std::vector<uint16_t>{driver.segment(), driver.stackSegment()}));
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.loads) << e.what();
            EXPECT_NE(std::string(e.what()).find("no DOS memory"), std::string::npos) << e.what();
            EXPECT_TRUE(ownedBlocks(m).empty()) << "a refused load keeps a block";
            // Only arena headers may differ: the image's bytes are not in memory.
            std::vector<host::diff::MemoryRange> headers;
            for (const pc::Dos::Arena& a : m.dos().arenas()) headers.push_back({a.header * 16u, a.header * 16u + 16u});
            const auto d = host::diff::diffMemory(before.data(), m.memory().data(), host::diff::rangesOutside(headers));
            EXPECT_EQ(d.count, 0u) << "first change at " << host::diff::hexWord(d.first, 5);
        }
    }
}

// Found by the call-sequence fuzzer on the assembly image: an out-pointer at
// offset 0xFFFF of the host's block. A word there is the segment's last byte
// and its first, as two byte accesses see it; one word access there faults on
// the 80286. Every word the frame and raster rooms read or write in host
// memory, at such places, on both builds.
TEST(FuzzRegression, HostWordsAtTheEndOfTheirSegmentWrapToItsStart) {
    t3100test::BothOptions options;
    options.runLoadEntry = false;
    t3100test::Both both(options);
    const uint16_t hs = both.hostSeg();
    // The HandshakeBlock at 0xFFF9: its magic word at 0xFFFF, its reply word
    // at 0x0001.
    for (uint16_t magic : {uint16_t{0xA55B}, uint16_t{0xA55A}}) {
        SCOPED_TRACE(magic);
        both.poke(0xFFFF, {static_cast<uint8_t>(magic)});
        both.poke(0x0000, {static_cast<uint8_t>(magic >> 8)});
        both.loadEntry(hs, 0xFFF9);
    }
    both.call("OpenDisplay", {hs, 0xFFFF, 2, hs, 0xFFFD});
    EXPECT_NE(both.call("GetScratchBuffer", {}).dx, 0) << "the rows below need a ScratchBuffer";
    both.call("GetScreenExtents", {hs, 0xFFFF, hs, 0xFFFF});
    both.call("SetWindow", {0, 0, 639, 399});
    both.call("FillRect", {0, 0, 639, 399});  // rows worth copying
    both.call("CopyRows", {398, 3, hs, 0xFFFD});
    both.call("CopyRows", {0, 1, hs, 0xFFFF});
    EXPECT_TRUE(both.compare("after the calls"));
}

// Found by the call-sequence fuzzer: a window of 33,166 rows with an origin
// far above the screen, and a shape whose top lies below the last row that
// reaches the screen. The next band was moved to the shape's top, past the
// row limit, so it ended before it began and its reset wrote a band of
// 54,998 rows through the ScratchBuffer and past it, over the top of DOS
// memory. Now there is no such band: nothing is drawn and nothing written
// outside the ScratchBuffer, on both builds.
TEST(FuzzRegression, ShapeBelowTheRowLimitGetsNoBand) {
    t3100test::Both both;
    const uint16_t hs = both.hostSeg();
    both.call("OpenDisplay", {hs, 0x10, 1, hs, 0x12});
    const uint16_t scratch = both.call("GetScratchBuffer", {}).dx;
    ASSERT_NE(scratch, 0);
    both.call("SetWindow", {3, static_cast<uint16_t>(-32767), 640, 398});
    both.call("SetOrigin", {96, static_cast<uint16_t>(-17734)});
    const std::vector<uint8_t> before(both.native().memory().data(), both.native().memory().data() + pc::kMemorySize);
    both.call("DrawWideArc", {15, 15, 15, 15, 15, 15, 15, 602});
    EXPECT_TRUE(both.compare("after the arc"));
    const uint8_t* after = both.native().memory().data();
    const uint32_t scratchBegin = pc::linear(scratch, 0), scratchEnd = scratchBegin + 0x4000;
    for (uint32_t at = 0; at < pc::kMemorySize; ++at) {
        if (at >= scratchBegin && at < scratchEnd) continue;
        ASSERT_EQ(after[at], before[at]) << "written outside the ScratchBuffer at " << std::hex << at;
    }
    bool damaged = false;
    both.native().dos().arenas(&damaged);
    EXPECT_FALSE(damaged);
}

}  // namespace
