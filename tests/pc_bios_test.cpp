// The video BIOS of the emulated PC (int 10h) and the machine's service log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pc/services.hpp"

namespace {

using pc::Regs;

// Takes the registers by value and overwrites AH and AL, so whatever the caller left in AX is
// lost, while BX, CX and DX reach the interrupt as given. The result is the register set after the
// call; the caller's own copy stays unchanged.
Regs biosCall(pc::Machine& m, uint8_t ah, uint8_t al = 0, Regs r = {}) {
    r.setAh(ah);
    r.setAl(al);
    m.int10(r);
    return r;
}

// Looks at exactly kVideoBytes bytes from the start of the video segment, so a stray write just
// outside that range needs a check of its own.
bool videoAll(const pc::Machine& m, uint8_t value) {
    const uint8_t* video = m.memory().data() + pc::linear(pc::kVideoSegment, 0);
    return std::all_of(video, video + pc::kVideoBytes, [value](uint8_t b) { return b == value; });
}

TEST(PcBios, StartsInConfiguredModeAndPage) {
    struct Case {
        uint8_t mode, page, columns;
    };
    for (const Case& c : {Case{7, 0, 80}, Case{3, 2, 80}, Case{1, 5, 40}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " page " << int(c.page));
        pc::Machine m(pc::MachineConfig{.startVideoMode = c.mode, .startVideoPage = c.page});
        const Regs out = biosCall(m, 0x0F);
        EXPECT_EQ(out.al(), c.mode);
        EXPECT_EQ(out.ah(), c.columns);
        EXPECT_EQ(out.bh(), c.page);
    }
}

TEST(PcBios, SetModeThenGetModeRoundTrips) {
    struct Case {
        uint8_t al, mode, columns;
    };
    // Bit 7 of AL is a flag and not part of the mode number: 0x83 must read back as 0x03 and 0xF4
    // as 0x74.
    const Case cases[] = {
        {0x00, 0x00, 40}, {0x01, 0x01, 40}, {0x02, 0x02, 80}, {0x03, 0x03, 80}, {0x04, 0x04, 40},
        {0x05, 0x05, 40}, {0x06, 0x06, 80}, {0x07, 0x07, 80}, {0x0D, 0x0D, 40}, {0x12, 0x12, 80},
        {0x74, 0x74, 80}, {0x83, 0x03, 80}, {0xF4, 0x74, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "AL " << std::hex << int(c.al));
        // Starting on page 4 makes the page 0 check below mean something, since a mode set that
        // left the page alone would still report 4.
        pc::Machine m(pc::MachineConfig{.startVideoPage = 4});
        biosCall(m, 0x00, c.al);
        const Regs out = biosCall(m, 0x0F);
        EXPECT_EQ(out.al(), c.mode);
        EXPECT_EQ(out.ah(), c.columns);
        EXPECT_EQ(out.bh(), 0) << "setting a mode selects page 0";
        EXPECT_EQ(m.bios().graphicsMode(), c.mode == 0x74);
    }
}

TEST(PcBios, SelectPageRoundTrips) {
    pc::Machine m;
    // The order matters: ending on page 1 lets the refused page 8 show as an unchanged 1, and the
    // mode set after it as a real change to 0.
    for (uint8_t page : {3, 7, 0, 1}) {
        biosCall(m, 0x05, page);
        EXPECT_EQ(biosCall(m, 0x0F).bh(), page);
    }
    biosCall(m, 0x05, 8);
    EXPECT_EQ(m.bios().page(), 1) << "a page beyond 7 is ignored";
    biosCall(m, 0x00, 0x03);
    EXPECT_EQ(m.bios().page(), 0);
}

TEST(PcBios, GraphicsModeClearsVideoMemoryOnlyWhenAsked) {
    struct Case {
        uint8_t al;
        bool cleared;
    };
    // Only 0x74 wipes the memory. 0xF4 selects the same mode with bit 7 set, which keeps the
    // contents, and modes 7 and 6 leave them alone even without that bit.
    for (const Case& c : {Case{0x74, true}, Case{0xF4, false}, Case{0x07, false}, Case{0x06, false}}) {
        SCOPED_TRACE(testing::Message() << "AL " << std::hex << int(c.al));
        pc::Machine m;
        std::memset(m.memory().videoMemory(), 0xFF, pc::kVideoBytes);
        const uint32_t below = pc::linear(pc::kVideoSegment, 0) - 1;
        const uint32_t above = pc::linear(pc::kVideoSegment, 0) + pc::kVideoBytes;
        // Guard bytes directly before and after the video range; their value is neither the 0xFF
        // fill nor the 0x00 of a clear, so an overrun by either shows.
        m.memory().write8(below, 0xAA);
        m.memory().write8(above, 0xAA);

        biosCall(m, 0x00, c.al);
        EXPECT_TRUE(videoAll(m, c.cleared ? 0x00 : 0xFF));
        EXPECT_EQ(m.memory().read8(below), 0xAA);
        EXPECT_EQ(m.memory().read8(above), 0xAA);
    }
}

TEST(PcBios, CursorIsSetPerPageAndHomedBySetMode) {
    pc::Machine m;
    Regs in;
    in.bx = 0x0200;  // BH = page 2
    in.dx = 0x0C22;  // row 12, column 34
    biosCall(m, 0x02, 0, in);
    EXPECT_EQ(m.bios().cursorRow(2), 12);
    EXPECT_EQ(m.bios().cursorColumn(2), 34);
    for (uint8_t page : {0, 1, 3, 7}) {
        EXPECT_EQ(m.bios().cursorRow(page), 0) << "page " << int(page);
        EXPECT_EQ(m.bios().cursorColumn(page), 0) << "page " << int(page);
    }
    // Page 2 is not the page a mode set selects, so this shows that cursors of pages other than
    // the current one are homed too.
    biosCall(m, 0x00, 0x74);
    EXPECT_EQ(m.bios().cursorRow(2), 0);
    EXPECT_EQ(m.bios().cursorColumn(2), 0);
}

TEST(PcBios, OtherFunctionsChangeNothing) {
    pc::Machine m(pc::MachineConfig{.startVideoMode = 3, .startVideoPage = 1});
    m.memory().videoMemory()[0] = 0x55;
    for (uint8_t ah : {0x01, 0x06, 0x0E, 0x10, 0x1A, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "function " << std::hex << int(ah));
        Regs in;
        in.bx = 0x1234;
        in.cx = 0x5678;
        in.dx = 0x9ABC;
        // AL holds 0x74 so that a function wrongly handled as a mode set would show up as a
        // changed mode or cleared video memory.
        const Regs out = biosCall(m, ah, 0x74, in);
        EXPECT_EQ(out.ax, in.ax | (ah << 8) | 0x74);
        EXPECT_EQ(out.bx, in.bx);
        EXPECT_EQ(out.dx, in.dx);
        EXPECT_EQ(m.bios().mode(), 3);
        EXPECT_EQ(m.bios().page(), 1);
        EXPECT_EQ(m.memory().videoMemory()[0], 0x55);
    }
}

TEST(PcMachine, LogRecordsEveryCallWithRegistersInAndOut) {
    pc::Machine m;
    Regs mode;
    mode.setAh(0x0F);
    m.int10(mode);
    Regs alloc;
    alloc.setAh(0x48);
    // Asks for 0xFF00 paragraphs, more than lie below segment 0xA000, so the allocation must fail.
    // int21 writes its results back into alloc, whose BX then holds the largest size available:
    // 0xA000 - 0x0100 - 1 = 0x9EFF, the one being the paragraph DOS uses for a block's arena
    // header.
    alloc.bx = 0xFF00;
    m.int21(alloc);
    Regs set;
    set.ax = 0x0074;
    m.int10(set);

    // This is a reference to the machine's own log, so the entries have to be checked before
    // clearLog() empties it.
    const auto& log = m.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].interrupt, 0x10);
    EXPECT_EQ(log[0].in.ax, 0x0F00);
    EXPECT_EQ(log[0].out.ax, 0x5007);  // 80 columns, mode 7

    EXPECT_EQ(log[1].interrupt, 0x21);
    EXPECT_EQ(log[1].in.ax, 0x4800);
    EXPECT_EQ(log[1].in.bx, 0xFF00);
    EXPECT_FALSE(log[1].in.carry);
    EXPECT_TRUE(log[1].out.carry);
    EXPECT_EQ(log[1].out.ax, pc::kDosNoMemory);
    EXPECT_EQ(log[1].out.bx, alloc.bx);
    EXPECT_EQ(log[1].out.bx, 0xA000 - 0x0100 - 1);

    EXPECT_EQ(log[2].interrupt, 0x10);
    EXPECT_EQ(log[2].in.ax, 0x0074);
    EXPECT_EQ(m.bios().mode(), 0x74);

    m.clearLog();
    EXPECT_TRUE(m.log().empty());
}

}  // namespace
