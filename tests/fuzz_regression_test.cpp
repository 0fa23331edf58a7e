// Faults the fuzzers found (fuzz/), each kept as a short case so that it
// stays fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/image_driver.hpp"
#include "host/pc_compare.hpp"
#include "t3100_image_layout.hpp"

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

}  // namespace
