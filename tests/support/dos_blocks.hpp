// DOS-memory helpers for the tests of the open and close operations and the
// ZoomTable: the blocks an operation took, the free memory left to it, the
// service calls it made, and writes outside an allowed range.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/differential.hpp"

namespace t3100test {

inline constexpr uint16_t kScratchParagraphs = 0x400;

// Paragraphs of the ZoomTable block for a maximum zoom: w words = m × 640
// when that fits in 16 bits and is not 0, else 32,768; w div 8 + 1.
inline uint16_t zoomTableParagraphs(uint16_t maxZoom) {
    const uint32_t w = static_cast<uint32_t>(maxZoom) * 640u;
    return static_cast<uint16_t>((w != 0 && w <= 0xFFFF ? w : 0x8000u) / 8 + 1);
}

inline std::vector<pc::Dos::Arena> arenas(Both& both) {
    bool damaged = false;
    std::vector<pc::Dos::Arena> list = both.native().dos().arenas(&damaged);
    EXPECT_FALSE(damaged) << "the arena chain is damaged";
    return list;
}

// The largest free arena (the tests keep adjacent free arenas apart or
// merged, so one arena is one free block).
inline pc::Dos::Arena largestFreeArena(Both& both) {
    pc::Dos::Arena best{0, 'Z', 0, 0};
    for (const pc::Dos::Arena& a : arenas(both))
        if (a.owner == 0 && a.size >= best.size) best = a;
    return best;
}

// Segment of the block AllocateHigh(n) takes from a free block: n paragraphs
// right below the last paragraph of the block (the filler leaves n + 1).
inline uint16_t topBlockSegment(const pc::Dos::Arena& freeBlock, uint16_t n) {
    return static_cast<uint16_t>(freeBlock.header + freeBlock.size - n);
}

// Owned blocks (segments) of `after` that `before` did not have.
inline std::vector<pc::Dos::Arena> newBlocks(const std::vector<pc::Dos::Arena>& before,
                                             const std::vector<pc::Dos::Arena>& after) {
    std::vector<pc::Dos::Arena> fresh;
    for (const pc::Dos::Arena& a : after) {
        if (a.owner == 0) continue;
        bool old = false;
        for (const pc::Dos::Arena& b : before) old = old || (b.header == a.header && b.owner != 0 && b.size == a.size);
        if (!old) fresh.push_back(a);
    }
    return fresh;
}

// Takes DOS memory away on both PCs so that the largest free block has
// exactly `paragraphs` paragraphs (at the top of memory).
inline void leaveFree(Both& both, uint16_t paragraphs) {
    // A request DOS cannot grant walks the whole chain and joins neighbouring
    // free arenas, as after a close.
    for (pc::Machine* m : {&both.native(), &both.image()}) {
        uint16_t seg = 0, largest = 0;
        ASSERT_NE(m->dos().allocate(0xFFFF, &seg, &largest), 0);
    }
    const pc::Dos::Arena top = largestFreeArena(both);
    ASSERT_GT(top.size, paragraphs + 1) << "not that much memory to begin with";
    const uint16_t eat = static_cast<uint16_t>(top.size - paragraphs - 1);
    uint16_t segN = 0, segI = 0, largest = 0;
    ASSERT_EQ(both.native().dos().allocate(eat, &segN, &largest), 0);
    ASSERT_EQ(both.image().dos().allocate(eat, &segI, &largest), 0);
    ASSERT_EQ(segN, segI);
    ASSERT_EQ(largestFreeArena(both).size, paragraphs);
    both.compare("taking memory away");
}

// Fills the data of every free arena with `value` on both PCs, so that a
// byte the driver did not write can be told apart.
inline void fillFreeMemory(Both& both, uint8_t value) {
    for (const pc::Dos::Arena& a : arenas(both)) {
        if (a.owner != 0) continue;
        const uint32_t begin = (a.header + 1u) * 16u, end = begin + a.size * 16u;
        for (pc::Machine* m : {&both.native(), &both.image()})
            for (uint32_t addr = begin; addr < end; ++addr) m->memory().write8(addr, value);
    }
    both.compare("filling free memory");
}

// A copy of the native PC's whole memory.
inline std::vector<uint8_t> snapshot(Both& both) {
    const uint8_t* m = both.native().memory().data();
    return {m, m + pc::kMemorySize};
}

// The first linear address outside [begin, end) whose byte differs, or -1.
inline int64_t firstChangeOutside(const std::vector<uint8_t>& before, Both& both, uint32_t begin = 0,
                                  uint32_t end = 0) {
    const uint8_t* now = both.native().memory().data();
    for (uint32_t addr = 0; addr < pc::kMemorySize; ++addr)
        if ((addr < begin || addr >= end) && before[addr] != now[addr]) return addr;
    return -1;
}

inline std::string describeService(const pc::ServiceCall& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "int %02Xh AX=%04X BX=%04X DX=%04X ES=%04X -> %sAX=%04X BX=%04X", c.interrupt,
                  c.in.ax, c.in.bx, c.in.dx, c.in.es, c.out.carry ? "CF " : "", c.out.ax, c.out.bx);
    return buf;
}

// Reads the service calls of the native PC from a mark on, checking each
// against what the driver must ask for; a mismatch fails with the whole run.
class ServiceLog {
public:
    explicit ServiceLog(Both& both) : both_(both), mark_(both.native().log().size()), at_(mark_) {}

    // The calls since the mark, one a line.
    std::string dump() const {
        std::string s;
        const auto& log = both_.native().log();
        for (size_t i = mark_; i < log.size(); ++i) s += "\n  " + describeService(log[i]);
        return s.empty() ? " (none)" : s;
    }

    // One AllocateHigh(n) that DOS granted: the 0xFF00 probe, the filler of
    // largest - n - 2, the block, the filler's release. Returns the block.
    uint16_t grantedHigh(uint16_t n) {
        const pc::ServiceCall* probe = dos(0x48, "probe");
        if (!probe) return 0;
        EXPECT_EQ(probe->in.bx, 0xFF00) << dump();
        EXPECT_TRUE(probe->out.carry) << dump();
        const pc::ServiceCall* filler = dos(0x48, "filler");
        if (!filler) return 0;
        EXPECT_EQ(filler->in.bx, static_cast<uint16_t>(probe->out.bx - n - 2)) << dump();
        EXPECT_FALSE(filler->out.carry) << dump();
        const pc::ServiceCall* block = dos(0x48, "block");
        if (!block) return 0;
        EXPECT_EQ(block->in.bx, n) << dump();
        EXPECT_FALSE(block->out.carry) << dump();
        release(filler->out.ax);
        return block->out.carry ? 0 : block->out.ax;
    }

    // One AllocateHigh(n) that failed on its filler with DOS error `error`.
    void refusedHigh(uint16_t n, uint16_t error) {
        const pc::ServiceCall* probe = dos(0x48, "probe");
        if (!probe) return;
        EXPECT_EQ(probe->in.bx, 0xFF00) << dump();
        const pc::ServiceCall* filler = dos(0x48, "filler");
        if (!filler) return;
        EXPECT_EQ(filler->in.bx, static_cast<uint16_t>(probe->out.bx - n - 2)) << dump();
        EXPECT_TRUE(filler->out.carry) << dump();
        EXPECT_EQ(filler->out.ax, error) << dump();
    }

    void release(uint16_t seg) {
        if (const pc::ServiceCall* c = dos(0x49, "release")) {
            EXPECT_EQ(c->in.es, seg) << dump();
        }
    }

    // int 10h with these AX, BX (when bx >= 0) and DX (when dx >= 0).
    const pc::ServiceCall* bios(uint16_t ax, int bx = -1, int dx = -1) {
        const pc::ServiceCall* c = next("int 10h");
        if (!c) return nullptr;
        EXPECT_EQ(c->interrupt, 0x10) << dump();
        EXPECT_EQ(c->in.ax, ax) << dump();
        if (bx >= 0) {
            EXPECT_EQ(c->in.bx, bx) << dump();
        }
        if (dx >= 0) {
            EXPECT_EQ(c->in.dx, dx) << dump();
        }
        return c;
    }

    // No call after those read.
    void end() { EXPECT_EQ(both_.native().log().size(), at_) << "more service calls than expected:" << dump(); }

    // Moves the mark to the end of the log.
    void restart() { mark_ = at_ = both_.native().log().size(); }

private:
    const pc::ServiceCall* next(const char* what) {
        const auto& log = both_.native().log();
        if (at_ >= log.size()) {
            ADD_FAILURE() << "missing service call (" << what << "):" << dump();
            return nullptr;
        }
        return &log[at_++];
    }
    const pc::ServiceCall* dos(uint8_t function, const char* what) {
        const pc::ServiceCall* c = next(what);
        if (!c) return nullptr;
        EXPECT_EQ(c->interrupt, 0x21) << what << dump();
        EXPECT_EQ(c->in.ah(), function) << what << dump();
        return c;
    }

    Both& both_;
    size_t mark_;
    size_t at_;
};

}  // namespace t3100test
