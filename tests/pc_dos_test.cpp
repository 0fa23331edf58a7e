// The DOS memory manager and string output of the emulated PC: a real arena
// chain in emulated memory, driven through int 21h as the driver calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc/services.hpp"

namespace pc {
// Lets failing comparisons show the arenas.
void PrintTo(const Dos::Arena& a, std::ostream* os) {
    *os << std::hex << "{" << a.header << " " << a.type << " owner " << a.owner << " size " << a.size << "}";
}
}  // namespace pc

namespace {

using pc::Dos;
using pc::Regs;

constexpr uint16_t kPsp = pc::MachineConfig{}.ownerPsp;
// The first arena's header sits at paragraph 0x0100 and takes one paragraph itself, so 0x0101 to
// 0x9FFF are left, which is 0x9EFF paragraphs. This fits the default bounds; a machine built with
// other bounds has its own figure, as in the reset test below.
constexpr uint16_t kWhole = 0xA000 - 0x0100 - 1;  // free paragraphs after reset

// Takes the registers by value and returns the changed copy, so a caller can reuse its input for a
// second call or compare it with the result. AH is set last and replaces what the caller left
// there.
Regs dosCall(pc::Machine& m, uint8_t ah, Regs r = {}) {
    r.setAh(ah);
    m.int21(r);
    return r;
}

// Returns the segment of the block's data, one paragraph above its arena header. A refusal is
// recorded without ending the test, and the value returned is then the error code rather than a
// segment.
uint16_t allocOk(pc::Machine& m, uint16_t paragraphs) {
    Regs r;
    r.bx = paragraphs;
    r = dosCall(m, 0x48, r);
    EXPECT_FALSE(r.carry) << "allocating " << paragraphs << " paragraphs, error " << r.ax;
    return r.ax;
}

// Expects the data segment that allocOk returned, not the header's; the service takes it in ES.
void releaseOk(pc::Machine& m, uint16_t seg) {
    Regs r;
    r.es = seg;
    r = dosCall(m, 0x49, r);
    EXPECT_FALSE(r.carry) << "releasing " << seg << ", error " << r.ax;
}

TEST(PcDos, ResetLeavesOneFreeLastArena) {
    pc::Machine m;
    EXPECT_EQ(m.dos().arenas(), (std::vector<Dos::Arena>{{0x0100, 'Z', 0, kWhole}}));
    EXPECT_EQ(m.dos().largestFree(), kWhole);

    // With other bounds the same rule holds: 0x2000 - 0x0800 - 1 gives 0x17FF free paragraphs.
    pc::Machine small(pc::MachineConfig{.firstArena = 0x0800, .memoryEnd = 0x2000});
    EXPECT_EQ(small.dos().arenas(), (std::vector<Dos::Arena>{{0x0800, 'Z', 0, 0x17FF}}));
}

struct LargestCase {
    const char* name;
    uint16_t memoryEnd;
    std::vector<uint16_t> allocations;
    std::vector<size_t> released;  // indices into allocations
    // Expected both in BX after the refusal and from largestFree(), so the two must agree.
    uint16_t largest;
};

TEST(PcDos, HugeRequestIsRefusedWithLargestBlock) {
    // Each block costs its size plus one header paragraph. For the freed hole, the tail is 0x9EFF
    // - 0x101 - 0x9001 = 0xDFD, larger than the hole of 0x100. For the adjacent holes, the tail is
    // 0xEFC, so the joined 0x800 + 1 + 0x800 = 0x1001 wins.
    const LargestCase cases[] = {
        {"fresh 640K", 0xA000, {}, {}, kWhole},
        {"fresh 128K", 0x2000, {}, {}, 0x1EFF},
        {"one block taken", 0xA000, {0x1000}, {}, kWhole - 0x1001},
        {"freed hole smaller than tail", 0xA000, {0x100, 0x9000}, {0}, kWhole - 0x101 - 0x9001},
        // Two adjacent freed blocks count as one with the header between them.
        {"adjacent holes merge", 0xA000, {0x800, 0x800, 0x8000}, {0, 1}, 0x1001},
        {"nothing free", 0xA000, {kWhole}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Machine m(pc::MachineConfig{.memoryEnd = c.memoryEnd});
        std::vector<uint16_t> segs;
        // Finish all allocations before the first release; otherwise a later request could land in
        // a freed hole and the layout would no longer match the case.
        for (uint16_t n : c.allocations) segs.push_back(allocOk(m, n));
        for (size_t i : c.released) releaseOk(m, segs[i]);

        Regs in;
        // 0xFF00 is more than the 0x9EFF paragraphs of the largest pool here, so the request fails
        // in each case and BX must come back with the largest size instead.
        in.bx = 0xFF00;
        in.ax = 0x1234;
        const Regs out = dosCall(m, 0x48, in);
        EXPECT_TRUE(out.carry);
        EXPECT_EQ(out.ax, pc::kDosNoMemory);
        EXPECT_EQ(out.bx, c.largest);
        EXPECT_EQ(m.dos().largestFree(), c.largest);
    }
}

// The block covers 0x0101 to 0x0110, so the new header lands at 0x0111. The remainder loses the
// block and that header, 0x9EFF - 0x11 = 0x9EEE, and still ends at 0xA000. The 'Z' mark moves to
// the remainder, and the allocated arena becomes 'M'.
TEST(PcDos, SplitBlockLeavesFreeArenaThatInheritsLastMark) {
    pc::Machine m;
    const uint16_t seg = allocOk(m, 0x10);
    EXPECT_EQ(seg, 0x0101);
    EXPECT_EQ(m.dos().arenas(), (std::vector<Dos::Arena>{{0x0100, 'M', kPsp, 0x10}, {0x0111, 'Z', 0, kWhole - 0x11}}));
}

struct FitCase {
    uint16_t request;
    size_t expectedSlot;  // index into the layout below; 5 = the free tail
};

// Layout: A 100h, B 300h, C 100h, D 500h, E 100h, then the free tail; B and D freed.
TEST(PcDos, FirstFitTakesLowestBlockThatFits) {
    // The sizes sit on both sides of each limit: 0x300 fills hole B exactly, 0x301 has to go on to
    // D, and 0x501 passes D as well and comes from the tail.
    const FitCase cases[] = {{0x001, 1}, {0x200, 1}, {0x300, 1}, {0x301, 3}, {0x500, 3}, {0x501, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << std::hex << c.request);
        pc::Machine m;
        std::vector<uint16_t> segs;
        for (uint16_t n : {0x100, 0x300, 0x100, 0x500, 0x100}) segs.push_back(allocOk(m, n));
        // The tail was never allocated, so its segment is worked out: past the 0x100 paragraphs of
        // E and one header. With E at 0x0B05 that is 0x0C06.
        segs.push_back(static_cast<uint16_t>(segs.back() + 0x100 + 1));
        releaseOk(m, segs[1]);
        releaseOk(m, segs[3]);

        EXPECT_EQ(allocOk(m, c.request), segs[c.expectedSlot]);
        // The header is the paragraph just below the block. Its owner word is at offset 1, right
        // after the type byte, and must name the caller once the block is taken.
        EXPECT_EQ(m.memory().read16(static_cast<uint16_t>(segs[c.expectedSlot] - 1), 1), kPsp);
    }
}

TEST(PcDos, AllocationMergesAdjacentFreeArenas) {
    pc::Machine m;
    const uint16_t a = allocOk(m, 0x100);
    const uint16_t b = allocOk(m, 0x100);
    // This third block stays held and keeps the freed pair apart from the free tail. Without it
    // the request below could be met from a much larger joined area.
    allocOk(m, 0x100);
    releaseOk(m, a);
    releaseOk(m, b);
    // 0x201 fits only in the two freed blocks joined with the header between them.
    EXPECT_EQ(allocOk(m, 0x201), a);
    // The joined space is used up exactly, so no remainder arena appears between the block and the
    // third one. Here b is 0x0202, and the next header is still at 0x0302.
    EXPECT_EQ(m.dos().arenas()[1].header, b + 0x100);
}

TEST(PcDos, ReleasedBlockIsReused) {
    pc::Machine m;
    const uint16_t a = allocOk(m, 0x200);
    const uint16_t b = allocOk(m, 0x200);
    releaseOk(m, a);
    // Releasing clears the owner but keeps the size and the 'M' mark, so the chain can still be
    // walked across the free block.
    EXPECT_EQ(m.dos().arenas()[0], (Dos::Arena{static_cast<uint16_t>(a - 1), 'M', 0, 0x200}));
    EXPECT_EQ(allocOk(m, 0x200), a);
    // An exact fit is not split: the second arena is still the header of b.
    EXPECT_EQ(m.dos().arenas()[1].header, b - 1);

    releaseOk(m, a);
    EXPECT_EQ(allocOk(m, 0x180), a);
    // Taking 0x180 of 0x200 paragraphs leaves 0x80, one of which becomes the new header, so the
    // free arena has 0x7F.
    EXPECT_EQ(m.dos().arenas()[1], (Dos::Arena{static_cast<uint16_t>(a + 0x180), 'M', 0, 0x7F}));
}

struct ResizeCase {
    const char* name;
    bool freeB, freeC;
    size_t block;  // 0 = A, 2 = C
    uint16_t request;
    uint16_t error;    // 0 = success
    uint16_t largest;  // BX on a refusal
    std::vector<Dos::Arena> after;
};

// Layout: A, B, C of 400h paragraphs each at headers 100h, 501h, 902h, free tail at D03h.
TEST(PcDos, ResizeShrinksGrowsAndRefuses) {
    // Each header is the previous one plus its size plus one: 0x100 + 0x401 = 0x501, then 0x902
    // and 0xD03. The tail reaches 0xA000, so its size is 0xA000 - 0xD03 - 1 = 0x92FC.
    const Dos::Arena a{0x100, 'M', kPsp, 0x400}, b{0x501, 'M', kPsp, 0x400}, c{0x902, 'M', kPsp, 0x400};
    const Dos::Arena bFree{0x501, 'M', 0, 0x400}, cFree{0x902, 'M', 0, 0x400};
    const Dos::Arena tail{0xD03, 'Z', 0, 0x92FC};
    // Growing can use the block's own size, the free follower and the header between them: 0x400 +
    // 1 + 0x400 = 0x801. Taking 0x600 of that leaves 0x200 behind a new header at 0x701. A refused
    // request leaves the chain as it was, with free neighbours still separate, and a block shrunk
    // to zero stays owned.
    const ResizeCase cases[] = {
        {"shrink", false, false, 0, 0x100, 0, 0, {{0x100, 'M', kPsp, 0x100}, {0x201, 'M', 0, 0x2FF}, b, c, tail}},
        {"shrink to nothing", false, false, 0, 0, 0, 0, {{0x100, 'M', kPsp, 0}, {0x101, 'M', 0, 0x3FF}, b, c, tail}},
        {"same size", false, false, 0, 0x400, 0, 0, {a, b, c, tail}},
        {"grow against held block", false, false, 0, 0x401, 8, 0x400, {a, b, c, tail}},
        {"grow into free follower exactly", true, false, 0, 0x801, 0, 0, {{0x100, 'M', kPsp, 0x801}, c, tail}},
        {"grow into part of free follower", true, false, 0, 0x600, 0, 0,
         {{0x100, 'M', kPsp, 0x600}, {0x701, 'M', 0, 0x200}, c, tail}},
        {"grow past free follower", true, false, 0, 0x802, 8, 0x801, {a, bFree, c, tail}},
        {"grow past all free memory", true, true, 0, 0xFFFF, 8, kWhole, {a, bFree, cFree, tail}},
        {"grow over all free memory", true, true, 0, kWhole, 0, 0, {{0x100, 'Z', kPsp, kWhole}}},
        {"shrink before free tail", false, false, 2, 0x100, 0, 0,
         {a, b, {0x902, 'M', kPsp, 0x100}, {0xA03, 'Z', 0, 0x400 + 1 + 0x92FC - 0x101}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        pc::Machine m;
        // Elements of a braced list are evaluated from left to right, so the three calls run in
        // order and A, B and C lie at rising addresses.
        const uint16_t segs[] = {allocOk(m, 0x400), allocOk(m, 0x400), allocOk(m, 0x400)};
        if (k.freeB) releaseOk(m, segs[1]);
        if (k.freeC) releaseOk(m, segs[2]);

        Regs in;
        in.es = segs[k.block];
        in.bx = k.request;
        const Regs out = dosCall(m, 0x4A, in);
        EXPECT_EQ(out.carry, k.error != 0);
        if (k.error) {
            EXPECT_EQ(out.ax, k.error);
            EXPECT_EQ(out.bx, k.largest);
        } else {
            // On success BX must still hold the request, since it carries a size back only when
            // the call is refused.
            EXPECT_EQ(out.bx, k.request);
        }
        EXPECT_EQ(m.dos().arenas(), k.after);
    }
}

struct DamageCase {
    const char* name;
    uint16_t segment, offset;  // where the damage is written, relative to header 100h's layout
    uint16_t value;
    // True writes value as 16 bits, which suits the size field; false writes its low byte, which
    // suits the type.
    bool word;
};

// Layout: A 100h at header 100h, B 100h at header 201h, free tail at 302h.
TEST(PcDos, DamagedChainFailsEveryMemoryFunction) {
    // A size of 0x80 in the first arena puts the next header at 0x181, inside A's zeroed data,
    // where there is no valid type byte. The tail's correct size is 0x9CFD, so 0x9CFE ends one
    // paragraph past 0xA000. Marked 'M', the last arena promises a further header at 0xA000, where
    // memory ends.
    const DamageCase damages[] = {
        {"first type byte", 0x100, 0, 'X', false},
        {"middle type byte", 0x201, 0, 0, false},
        {"size leads into block data", 0x100, 3, 0x80, true},
        {"last arena runs past the end", 0x302, 3, 0x9CFE, true},
        {"last arena marked as more", 0x302, 0, 'M', false},
    };
    struct Function {
        uint8_t ah;
        uint16_t bx;
    };
    // On an intact chain all three calls would succeed: a small allocation, the release of A, and
    // A shrunk to 0x80. The error therefore comes from the damage alone.
    const Function functions[] = {{0x48, 0x10}, {0x49, 0}, {0x4A, 0x80}};
    for (const auto& d : damages) {
        for (const auto& f : functions) {
            SCOPED_TRACE(testing::Message() << d.name << ", function " << std::hex << int(f.ah));
            pc::Machine m;
            const uint16_t a = allocOk(m, 0x100);
            allocOk(m, 0x100);
            if (d.word) {
                m.memory().write16(d.segment, d.offset, d.value);
            } else {
                m.memory().write8(d.segment, d.offset, static_cast<uint8_t>(d.value));
            }
            // Copied after the damage is done and compared over the whole memory after the call. A
            // service that joined or split arenas before it reached the damaged one would show up
            // here.
            std::vector<uint8_t> before(m.memory().data(), m.memory().data() + pc::kMemorySize);

            Regs in;
            in.bx = f.bx;
            in.es = a;
            const Regs out = dosCall(m, f.ah, in);
            EXPECT_TRUE(out.carry);
            EXPECT_EQ(out.ax, pc::kDosArenaDamaged);
            EXPECT_EQ(std::memcmp(before.data(), m.memory().data(), pc::kMemorySize), 0) << "chain was written";

            bool damaged = false;
            // A damaged chain gives an empty list plus the flag, not the arenas that come before
            // the damage.
            EXPECT_TRUE(m.dos().arenas(&damaged).empty());
            EXPECT_TRUE(damaged);
        }
    }
}

TEST(PcDos, SegmentThatIsNoBlockIsRefused) {
    // With the one block at 0x0101, these are its header, a paragraph inside its data, segments
    // below the first arena, one in video memory, the end of memory and the highest segment. For
    // 0x0000 the header's segment would wrap to 0xFFFF in 16 bits.
    const uint16_t notBlocks[] = {0x0100, 0x0103, 0x0000, 0x0050, 0xB800, 0xA000, 0xFFFF};
    for (uint16_t seg : notBlocks) {
        for (uint8_t ah : {0x49, 0x4A}) {
            SCOPED_TRACE(testing::Message() << std::hex << "segment " << seg << ", function " << int(ah));
            pc::Machine m;
            // The list above is chosen around a block at 0x0101, so the test stops if it lies
            // elsewhere.
            ASSERT_EQ(allocOk(m, 0x100), 0x0101);
            const auto before = m.dos().arenas();
            Regs in;
            in.es = seg;
            in.bx = 0x10;
            const Regs out = dosCall(m, ah, in);
            EXPECT_TRUE(out.carry);
            EXPECT_EQ(out.ax, pc::kDosBadBlock);
            EXPECT_EQ(m.dos().arenas(), before);
        }
    }
}

TEST(PcDos, UnknownFunctionIsRefused) {
    // Some of these exist in real DOS, such as 3Dh to open a file and 4Ch to end the program. Here
    // they must be refused with the error code.
    for (uint8_t ah : {0x00, 0x01, 0x3D, 0x4B, 0x4C, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "function " << std::hex << int(ah));
        pc::Machine m;
        const Regs out = dosCall(m, ah);
        EXPECT_TRUE(out.carry);
        EXPECT_EQ(out.ax, pc::kDosBadFunction);
    }
}

TEST(PcDos, SuccessClearsCarry) {
    pc::Machine m;
    Regs in;
    // Carry is set on entry, so the service has to clear it itself; leaving the flag untouched
    // would look like a failure to the caller.
    in.carry = true;
    in.bx = 0x10;
    EXPECT_FALSE(dosCall(m, 0x48, in).carry);
}

TEST(PcDos, DirectFormsMatchTheServices) {
    pc::Machine m;
    uint16_t seg = 0, largest = 0;
    EXPECT_EQ(m.dos().allocate(0x100, &seg, &largest), 0);
    EXPECT_EQ(seg, 0x0101);
    EXPECT_EQ(m.dos().allocate(0xFF00, &seg, &largest), pc::kDosNoMemory);
    EXPECT_EQ(largest, kWhole - 0x101);
    // The largest possible size counts the block itself: its 0x100, the tail's header and the
    // tail's 0x9DFE make 0x9EFF again. The refusal leaves the block in place for the release
    // below.
    EXPECT_EQ(m.dos().resize(0x0101, 0xFFFF, &largest), pc::kDosNoMemory);
    EXPECT_EQ(largest, kWhole);
    EXPECT_EQ(m.dos().release(0x0102), pc::kDosBadBlock);
    EXPECT_EQ(m.dos().release(0x0101), 0);
    EXPECT_EQ(m.dos().arenas()[0].owner, 0);
    EXPECT_TRUE(m.log().empty()) << "direct forms are not logged";
}

// The driver takes its blocks from the top of the largest free block: learn
// the largest, allocate a filler below, allocate the block, drop the filler.
TEST(PcDos, FillerSequencePlacesBlockAtTopOfMemory) {
    for (uint16_t n : {0x001, 0x400, 0x1001}) {
        SCOPED_TRACE(testing::Message() << "block " << std::hex << n);
        pc::Machine m;
        Regs probe;
        probe.bx = 0xFF00;
        const uint16_t largest = dosCall(m, 0x48, probe).bx;
        // The 2 pays for the headers of the block and of the last arena. For n = 1 the filler
        // takes 0x9EFC, the block's header is at 0x9FFD, its data at 0x9FFE and the last header at
        // 0x9FFF.
        const uint16_t filler = allocOk(m, static_cast<uint16_t>(largest - n - 2));
        const uint16_t block = allocOk(m, n);
        releaseOk(m, filler);
        // The spare paragraph above the block becomes an empty last arena.
        const auto arenas = m.dos().arenas();
        ASSERT_EQ(arenas.size(), 3u);
        EXPECT_EQ(arenas[0], (Dos::Arena{0x0100, 'M', 0, static_cast<uint16_t>(largest - n - 2)}));
        EXPECT_EQ(arenas[1], (Dos::Arena{static_cast<uint16_t>(block - 1), 'M', kPsp, n}));
        // A size of 0 is valid for the last arena, because its header fills the final paragraph
        // before 0xA000.
        EXPECT_EQ(arenas[2], (Dos::Arena{0x9FFF, 'Z', 0, 0}));
    }
}

struct PrintCase {
    const char* stored;
    const char* printed;
};

TEST(PcDos, PrintStopsAtDollar) {
    const PrintCase cases[] = {
        {"Display driver\r\n$not this", "Display driver\r\n"},
        {"$", ""},
        {"a$b$", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        pc::Machine m;
        m.memory().copyIn(pc::linear(0x2000, 0x0010), c.stored, std::strlen(c.stored));
        Regs in;
        in.ds = 0x2000;
        in.dx = 0x0010;
        const Regs out = dosCall(m, 0x09, in);
        EXPECT_FALSE(out.carry);
        // AL comes back holding the terminator, as real DOS leaves it.
        EXPECT_EQ(out.al(), '$');
        EXPECT_EQ(m.dos().output(), c.printed);
    }
}

TEST(PcDos, PrintAppendsAndWrapsWithinSegment) {
    pc::Machine m;
    // The text starts two bytes before the segment's end and goes on at offset 0 of the same
    // segment. A reader that ran on to linear 0x40000 would miss the "C$".
    m.memory().copyIn(pc::linear(0x3000, 0xFFFE), "AB", 2);
    m.memory().copyIn(pc::linear(0x3000, 0x0000), "C$", 2);
    Regs in;
    in.ds = 0x3000;
    in.dx = 0xFFFE;
    dosCall(m, 0x09, in);
    dosCall(m, 0x09, in);
    EXPECT_EQ(m.dos().output(), "ABCABC");
    m.dos().clearOutput();
    EXPECT_EQ(m.dos().output(), "");
}

TEST(PcDos, PrintWithoutDollarStopsAfterOneSegment) {
    pc::Machine m;
    // With no dollar sign in the segment the wrapping offset would go round without end, so the
    // print has to stop after 0x10000 characters.
    std::memset(m.memory().data() + pc::linear(0x4000, 0), 'x', 0x10000);
    Regs in;
    in.ds = 0x4000;
    dosCall(m, 0x09, in);
    EXPECT_EQ(m.dos().output(), std::string(0x10000, 'x'));
}

}  // namespace

// ---- what the services keep is bounded -----------------------------------------

// One driver call's worth of prints of "ABCD$" (and other services), counted
// against bounds made small enough to reach in a few steps.
struct BoundCase {
    const char* what;
    pc::MachineConfig config;
    int callsBefore;     // earlier driver calls, each printing once
    int prints, others;  // in the call under test
    std::string fault;   // "" = within every bound
    size_t outputKept;   // output of the whole run afterwards
};

TEST(PcServiceBounds, OutputAndLogStopAtTheirBoundsWithAFault) {
    // Each print adds 4 bytes and one log entry. With 10 bytes allowed in the run, two earlier
    // prints make 8, and the third is cut after 2 more. In the last case 10 + 1 + 2 entries pass
    // 12, yet the output keeps all 44 bytes.
    const BoundCase cases[] = {
        {"within the bounds", {.dosOutputPerCall = 8, .dosOutputPerRun = 100}, 0, 2, 0, "", 8},
        {"a call printing past its bound", {.dosOutputPerCall = 8, .dosOutputPerRun = 100}, 0, 3, 0,
         "DOS output passed 8 bytes in one call", 8},
        {"the bound counts per call", {.dosOutputPerCall = 8, .dosOutputPerRun = 100}, 5, 2, 0, "", 28},
        {"a run printing past its bound", {.dosOutputPerCall = 8, .dosOutputPerRun = 10}, 2, 1, 0,
         "DOS output passed 10 bytes in the run", 10},
        {"a call logging past its bound", {.serviceCallsPerCall = 5}, 0, 0, 6, "more than 5 service calls in one call",
         0},
        {"the log bound counts per call", {.serviceCallsPerCall = 5}, 20, 0, 5, "", 80},
        {"a run logging past its bound", {.serviceCallsPerRun = 12}, 10, 1, 2, "more than 12 service calls in the run",
         44},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        pc::Machine m(c.config);
        m.memory().copyIn(pc::linear(0x2000, 0), "ABCD$", 5);
        Regs text;
        text.ds = 0x2000;
        for (int k = 0; k < c.callsBefore; ++k) {
            m.beginCall();
            dosCall(m, 0x09, text);
            // An earlier call that already faulted would make the result below meaningless, so the
            // test stops there.
            ASSERT_EQ(m.serviceFault(), "") << "earlier call " << k;
        }
        m.beginCall();
        for (int k = 0; k < c.prints; ++k) dosCall(m, 0x09, text);
        for (int k = 0; k < c.others; ++k) {
            Regs query;
            // This video service is logged but prints nothing, so it moves the log towards its
            // bound without touching the output.
            query.setAh(0x0F);
            m.int10(query);
        }
        EXPECT_EQ(m.serviceFault(), c.fault);
        EXPECT_EQ(m.dos().output().size(), c.outputKept);
        // Each earlier call logged one entry, so the log can hold at most those plus one call's
        // allowance, and never more than the run's.
        const size_t logBound = std::min<size_t>(c.config.serviceCallsPerRun,
                                                 static_cast<size_t>(c.callsBefore) + c.config.serviceCallsPerCall);
        EXPECT_LE(m.log().size(), logBound);
        // The next call starts clean unless it passes a bound itself.
        m.beginCall();
        EXPECT_EQ(m.serviceFault(), "");
    }
}

TEST(PcServiceBounds, DefaultsKeepOneFullSegmentPrintAndRefuseTheNext) {
    pc::Machine m;
    std::memset(m.memory().data() + pc::linear(0x4000, 0), 'x', 0x10000);
    Regs in;
    in.ds = 0x4000;
    m.beginCall();
    dosCall(m, 0x09, in);
    EXPECT_EQ(m.serviceFault(), "") << "one print of a whole segment fits one call";
    dosCall(m, 0x09, in);
    EXPECT_EQ(m.serviceFault(), "DOS output passed 65536 bytes in one call");
    EXPECT_EQ(m.dos().output().size(), pc::kDosOutputPerCall);
    // Sixteen calls fill the run; the seventeenth passes its bound.
    for (int k = 1; k < 16; ++k) {
        m.beginCall();
        dosCall(m, 0x09, in);
        ASSERT_EQ(m.serviceFault(), "") << "call " << k;
    }
    m.beginCall();
    dosCall(m, 0x09, in);
    EXPECT_EQ(m.serviceFault(), "DOS output passed 1048576 bytes in the run");
    EXPECT_EQ(m.dos().output().size(), pc::kDosOutputPerRun);
}
