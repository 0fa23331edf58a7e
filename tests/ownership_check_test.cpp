// The memory ownership checker (host/ownership_check.hpp) on its own: what it
// lets a call write, and each kind of breach it names. Changes are made by
// hand between before() and after(), or by real calls through both builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/frame/entry_table.hpp"
#include "host/ownership_check.hpp"
#include "tests/support/differential.hpp"
#include "tests/support/dos_blocks.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

using FrameBuffer = host::OwnershipCheck::FrameBuffer;

constexpr uint32_t kVideo = 0xB8000;

struct Checked {
    Both both;
    host::OwnershipCheck check{both.imageDriver().segment(), both.imageDriver().stackSegment()};

    void before() { check.before(both.image(), host::heldByNativeDriver()); }
    std::string after(int slot = 18, std::initializer_list<uint16_t> words = {0, 0, 0}) {
        return check.after(both.image(), host::heldByNativeDriver(), slot,
                           std::span<const uint16_t>(words.begin(), words.size()));
    }
    // A DOS memory service on the image's PC, logged as a driver's call is.
    pc::Regs dos(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
        pc::Regs r;
        r.ax = ax;
        r.bx = bx;
        r.es = es;
        both.image().int21(r);
        return r;
    }
};

TEST(OwnershipCheck, WritesByHandBetweenTheTwoLooks) {
    struct Case {
        const char* what;
        FrameBuffer rule;
        std::function<void(Checked&)> change;
        const char* breach;  // "" = none, else a part of the report
    };
    const Case cases[] = {
        {"nothing", FrameBuffer::WhileGraphicsMode, [](Checked&) {}, ""},
        {"a host byte", FrameBuffer::Always,
         [](Checked& c) { c.both.image().memory().write8(c.both.hostSeg(), 0x345, 1); },
         "wrote 1 byte(s) it does not own, the first at "},
        {"segment 0", FrameBuffer::Always, [](Checked& c) { c.both.image().memory().write8(0x0010, 0x77); },
         "interrupt vector table"},
        {"an arena header without a DOS call", FrameBuffer::Always,
         [](Checked& c) { c.both.image().memory().write8(static_cast<uint16_t>(c.both.hostSeg() - 1), 3, 0x42); },
         "arena header at segment"},
        {"the frame buffer, mode 74h never set", FrameBuffer::WhileGraphicsMode,
         [](Checked& c) { c.both.image().memory().write8(kVideo + 5, 0x80); }, "frame buffer offset 0x0005"},
        {"the frame buffer, at any time", FrameBuffer::Always,
         [](Checked& c) { c.both.image().memory().write8(kVideo + 5, 0x80); }, ""},
        {"the driver's block and the host stack", FrameBuffer::WhileGraphicsMode,
         [](Checked& c) {
             c.both.image().memory().write8(c.both.imageDriver().segment(), 0x200, 0x11);
             c.both.image().memory().write8(c.both.imageDriver().stackSegment(), 0xF0, 0x22);
         },
         ""},
        {"a block taken and not held", FrameBuffer::Always, [](Checked& c) { c.dos(0x4800, 0x10); },
         "and does not hold it"},
        {"a block taken and given back", FrameBuffer::Always,
         [](Checked& c) { c.dos(0x4900, 0, c.dos(0x4800, 0x10).ax); }, ""},
        {"a block given back that was not held", FrameBuffer::Always,
         [](Checked& c) { c.dos(0x4900, 0, c.both.hostSeg()); }, "released DOS block"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Checked c;
        c.check.setFrameBufferRule(k.rule);
        c.before();
        k.change(c);
        const std::string breach = c.after();
        if (*k.breach == 0)
            EXPECT_EQ(breach, "");
        else
            EXPECT_NE(breach.find(k.breach), std::string::npos) << breach;
    }
}

// Blocks the driver says it holds, against DOS's chain.
TEST(OwnershipCheck, HeldBlocksAgainstTheChain) {
    Checked c;
    const uint16_t host = c.both.hostSeg();
    c.check.before(c.both.image(), {host, 0});
    EXPECT_NE(c.check.after(c.both.image(), {0, 0}, 18, {}).find("let go of block"), std::string::npos)
        << "a block dropped from the state but still allocated";
    c.check.before(c.both.image(), {host, 0});
    EXPECT_EQ(c.check.after(c.both.image(), {host, 0}, 18, {}), "") << "a block held throughout";
    c.check.before(c.both.image(), {0, 0});
    c.dos(0x4900, 0, host);
    EXPECT_NE(c.check.after(c.both.image(), {host, 0}, 18, {}).find("which DOS does not list as allocated"),
              std::string::npos);
}

// Real calls through both builds: what each may write passes, and a write
// through an out-pointer is allowed only for the call that names it.
TEST(OwnershipCheck, RealCalls) {
    Checked c;
    c.both.pokeWord(0x40, 0x1234);
    const uint16_t host = c.both.hostSeg();
    struct Step {
        const char* op;
        std::vector<uint16_t> words;
    };
    const Step steps[] = {
        {"OpenDisplay", {host, kScratchSegOutOffset, 8, host, kOpenStatusOffset}},
        {"SetWindow", {0, 0, 639, 399}},
        {"SetOrigin", {0, 0}},
        {"SetZoom", {2}},
        {"FillRect", {0, 0, 639, 399}},
        {"SaveRect", {0, 0, 100, 100}},
        {"CopyRows", {0, 4, host, 0x40}},
        {"GetScreenExtents", {host, 0x50, host, 0x52}},
        {"CloseDisplay", {}},
        {"OpenTables", {host, kScratchSegOutOffset, 0, host, kOpenStatusOffset}},
        {"CloseTables", {}},
    };
    c.check.setFrameBufferRule(FrameBuffer::WhileGraphicsMode);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.op);
        const int slot = drv::findEntry(s.op);
        c.check.before(c.both.image(), host::heldByNativeDriver());
        c.both.call(slot, s.words);
        EXPECT_EQ(c.check.after(c.both.image(), host::heldByNativeDriver(), slot, s.words), "");
    }
    // The descriptor CopyRows wrote, seen by a call that does not name it.
    c.before();
    c.both.image().memory().write16(host, 0x40, 0x5555);
    EXPECT_NE(c.after().find(" offset 0x0040"), std::string::npos);
}

// An open that fails takes nothing, and so passes the block check.
TEST(OwnershipCheck, FailingOpenLeaksNoBlock) {
    Checked c;
    leaveFree(c.both, 1200);
    const uint16_t host = c.both.hostSeg();
    const uint16_t words[] = {host, kScratchSegOutOffset, 8, host, kOpenStatusOffset};
    c.before();
    c.both.call("OpenTables", words);
    EXPECT_EQ(c.both.hostByte(kOpenStatusOffset), pc::kDosNoMemory) << "the ScratchBuffer is refused";
    EXPECT_NE(host::heldByNativeDriver().zoomTable, 0) << "the ZoomTable is held";
    EXPECT_EQ(c.check.after(c.both.image(), host::heldByNativeDriver(), drv::findEntry("OpenTables"), words), "");
}

}  // namespace
}  // namespace t3100test
