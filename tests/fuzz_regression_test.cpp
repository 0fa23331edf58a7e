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

constexpr uint16_t kImageParagraphs = static_cast<uint16_t>((t3100_image::kLoadModuleBytes + 15) / 16);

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

}  // namespace
