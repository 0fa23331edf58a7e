// One MiB of real-mode memory: zero start, seg*16+off addressing, wrap-around
// at 1 MiB and within a segment for word access.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "pc/memory.hpp"

namespace {

using pc::Memory;

TEST(PcMemory, StartsZeroed) {
    Memory mem;
    const uint8_t* begin = mem.data();
    EXPECT_TRUE(std::all_of(begin, begin + pc::kMemorySize, [](uint8_t b) { return b == 0; }));
}

struct LinearCase {
    uint16_t seg, off;
    uint32_t expected;
};

TEST(PcMemory, SegmentOffsetMapsWithWrapAtOneMiB) {
    // 0xFFFF:0x0010 adds up to 0x100000, one past the top, and wraps to 0. 0xFFFF:0xFFFF gives
    // 0x10FFEF, which becomes 0x0FFEF.
    const LinearCase cases[] = {
        {0x0000, 0x0000, 0x00000}, {0x1234, 0x0005, 0x12345}, {0xB800, 0x7FFF, 0xBFFFF},
        {0xFFFF, 0x000F, 0xFFFFF}, {0xFFFF, 0x0010, 0x00000}, {0xFFFF, 0xFFFF, 0x0FFEF},
        {0xF001, 0xFFF0, 0x00000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.seg << ":" << c.off);
        EXPECT_EQ(pc::linear(c.seg, c.off), c.expected);
        Memory mem;
        mem.write8(c.seg, c.off, 0x5A);
        EXPECT_EQ(mem.data()[c.expected], 0x5A);
        EXPECT_EQ(mem.read8(c.expected), 0x5A);
    }
}

TEST(PcMemory, LinearByteAccessWrapsAtOneMiB) {
    Memory mem;
    mem.write8(pc::kMemorySize + 3, 0x77);
    EXPECT_EQ(mem.data()[3], 0x77);
    // Reduced modulo 1 MiB, 0xFFFFFFFF is 0xFFFFF, the last byte.
    EXPECT_EQ(mem.read8(0xFFFFFFFFu), mem.data()[pc::kMemorySize - 1]);
}

TEST(PcMemory, WordsAreLittleEndian) {
    Memory mem;
    mem.write16(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(mem.data()[0x20010], 0xEF);
    EXPECT_EQ(mem.data()[0x20011], 0xBE);
    EXPECT_EQ(mem.read16(0x20010u), 0xBEEF);
    // 0x2001:0x0000 and 0x2000:0x0010 are the same linear address, 0x20010, so both forms must
    // read the same word.
    EXPECT_EQ(mem.read16(0x2001, 0x0000), 0xBEEF);
}

// A segmented word wraps its offset in 16 bits, so the high byte goes to 0x30000. The linear form
// in the next test has no segment and wraps at 1 MiB instead; the two must not share one rule.
TEST(PcMemory, SegmentWordAtOffsetFFFFWrapsToOffsetZeroOfSameSegment) {
    Memory mem;
    mem.write16(0x3000, 0xFFFF, 0x1234);
    EXPECT_EQ(mem.data()[0x3FFFF], 0x34);
    EXPECT_EQ(mem.data()[0x30000], 0x12);
    EXPECT_EQ(mem.data()[0x40000], 0x00) << "high byte must not go to the next segment";
    EXPECT_EQ(mem.read16(0x3000, 0xFFFF), 0x1234);
}

TEST(PcMemory, LinearWordAtTopWrapsToAddressZero) {
    Memory mem;
    mem.write16(0xFFFFFu, 0xA1B2);
    EXPECT_EQ(mem.data()[0xFFFFF], 0xB2);
    EXPECT_EQ(mem.data()[0x00000], 0xA1);
    EXPECT_EQ(mem.read16(0xFFFFFu), 0xA1B2);
}

TEST(PcMemory, BulkCopiesWrapAtOneMiB) {
    Memory mem;
    std::array<uint8_t, 8> in = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three bytes fit below the top, at 0xFFFFD to 0xFFFFF, and the other five continue at address
    // 0.
    mem.copyIn(0xFFFFD, in.data(), in.size());
    EXPECT_EQ(mem.data()[0xFFFFD], 1);
    EXPECT_EQ(mem.data()[0xFFFFF], 3);
    EXPECT_EQ(mem.data()[0x00000], 4);
    EXPECT_EQ(mem.data()[0x00004], 8);

    std::array<uint8_t, 8> out{};
    mem.copyOut(0xFFFFD, out.data(), out.size());
    EXPECT_EQ(out, in);
    // An address beyond 1 MiB is taken modulo 1 MiB.
    out.fill(0);
    mem.copyOut(pc::kMemorySize + 0xFFFFD, out.data(), out.size());
    EXPECT_EQ(out, in);
}

TEST(PcMemory, VideoMemoryIsSegmentB800) {
    Memory mem;
    // Offset 0x7FFF from 0xB8000 is linear 0xBFFFF. The write goes through the pointer and the
    // read through memory, so both must use the same storage.
    mem.videoMemory()[0x7FFF] = 0x81;
    EXPECT_EQ(mem.read8(0xB800, 0x7FFF), 0x81);
}

}  // namespace
