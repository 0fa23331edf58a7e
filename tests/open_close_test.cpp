// OpenDisplay, OpenTables, CloseDisplay, CloseTables and GetScratchBuffer on
// both builds: the DOS blocks taken and released, where they lie, the
// ZoomTable's size and first contents, the open status, and every DOS and
// video BIOS call made.
#include <gtest/gtest.h>

#include "tests/support/differential.hpp"
#include "tests/support/dos_blocks.hpp"
#include "tests/support/screen_fixture.hpp"

namespace t3100test {
namespace {

struct FarResult {
    uint16_t seg, off;
};
// The driver returns the far pointer in DX:AX. The tests below take 0:0 to mean that no
// ScratchBuffer is held.
FarResult scratchBuffer(Both& both) {
    const native::CallResult r = both.call("GetScratchBuffer", {});
    return {r.dx, r.ax};
}

// Index of the first ZoomTable entry (of `entries`) that is not i for
// i < ascending and `filler` (the free-memory pattern) above; -1 if none.
int32_t firstWrongEntry(Both& both, uint16_t seg, uint32_t entries, uint32_t ascending, uint16_t filler) {
    // The entry's address is computed as a linear one because a table can outgrow a segment: 8,161
    // paragraphs hold 65,288 words, or 130,576 bytes, which no 16-bit offset could reach.
    const uint32_t base = pc::linear(seg, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint16_t want = i < ascending ? static_cast<uint16_t>(i) : filler;
        if (both.native().memory().read16(base + 2 * i) != want) return static_cast<int32_t>(i);
    }
    return -1;
}

// For maxZoom 2, 2 × 640 = 1,280 words fill 160 paragraphs and one more makes 161, so the block
// holds 1,288 entries, all of them ascending. For 52, 33,280 words lead to 4,161 paragraphs with
// room for 33,288 entries, of which the first 32,768 are filled. 103 × 640 = 65,920 no longer fits
// in 16 bits, so 32,768 words are taken, which is 4,096 paragraphs and one more.
struct SizeCase {
    uint16_t maxZoom;
    uint16_t paragraphs;  // of the ZoomTable block; 0 = no ZoomTable
    uint32_t ascending;   // entries filled with i
};

// maxZoom 1 takes no ZoomTable; m × 640 words when that fits in 16 bits and
// is not 0, else 32,768; one paragraph more than the words; at most 32,768
// entries filled even when the block is larger.
constexpr SizeCase kSizeCases[] = {
    {1, 0, 0},          {2, 161, 1288},     {8, 641, 5128},     {51, 4081, 32648},
    {52, 4161, 32768},  {60, 4801, 32768},  {102, 8161, 32768}, {103, 4097, 32768},
    {200, 4097, 32768}, {0, 4097, 32768},   {0xFFFF, 4097, 32768},
};

// The expected calls are checked in the order the driver makes them: ZoomTable, ScratchBuffer,
// query of the video mode, mode set. A fresh pair of PCs for each size keeps one case's blocks out
// of the next one's arithmetic.
TEST(OpenDisplay, TakesBothBlocksFromTheTopAndFillsTheZoomTable) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE("OpenDisplay with maxZoom " + std::to_string(c.maxZoom));
        Both both;
        // The pattern must be in memory before the open: entries the driver leaves alone then read
        // 0xA5A5, which tells them from filled ones.
        fillFreeMemory(both, 0xA5);
        const auto before = arenas(both);
        const pc::Dos::Arena top = largestFreeArena(both);
        ServiceLog log(both);

        const OpenOutcome o = openDisplay(both, c.maxZoom);
        EXPECT_EQ(o.status, 0);

        uint16_t zoomSeg = 0;
        // Without a ZoomTable the ScratchBuffer comes from the top of the whole free block;
        // otherwise from the top of what the table leaves.
        pc::Dos::Arena scratchFrom = top;
        if (c.paragraphs != 0) {
            zoomSeg = log.grantedHigh(c.paragraphs);
            EXPECT_EQ(zoomSeg, topBlockSegment(top, c.paragraphs));
            // Taking a block from the top costs its own paragraphs and two more, so a
            // 161-paragraph table leaves the free block 163 paragraphs smaller.
            scratchFrom.size = static_cast<uint16_t>(top.size - c.paragraphs - 2);  // the released filler
        }
        const uint16_t scratchSeg = log.grantedHigh(kScratchParagraphs);
        EXPECT_EQ(scratchSeg, topBlockSegment(scratchFrom, kScratchParagraphs));
        log.bios(0x0F00);
        log.bios(0x0074);
        log.end();

        EXPECT_EQ(o.scratchSegOut, scratchSeg);
        const FarResult sb = scratchBuffer(both);
        EXPECT_EQ(sb.seg, scratchSeg);
        EXPECT_EQ(sb.off, 0);
        EXPECT_EQ(both.native().bios().mode(), 0x74);
        EXPECT_EQ(both.call("GetZoom", {}).ax, 1);

        const auto fresh = newBlocks(before, arenas(both));
        ASSERT_EQ(fresh.size(), c.paragraphs != 0 ? 2u : 1u) << "blocks held after the open";
        for (const pc::Dos::Arena& a : fresh) {
            // An arena's header is the paragraph just below its block, so the block's segment is
            // header + 1. With no table zoomSeg stays 0 and the one new block is measured as the
            // ScratchBuffer.
            const bool isTable = a.header + 1 == zoomSeg;
            EXPECT_EQ(a.size, isTable ? c.paragraphs : kScratchParagraphs);
        }
        if (c.paragraphs != 0) {
            // A paragraph holds eight 16-bit entries. The check covers the whole block, so for
            // maxZoom 52 the last 33,288 - 32,768 = 520 entries must still hold the pattern.
            EXPECT_EQ(firstWrongEntry(both, zoomSeg, c.paragraphs * 8u, c.ascending, 0xA5A5), -1)
                << "first wrong ZoomTable entry";
        }
    }
}

// Builds a hole of 0x200 paragraphs under the large free block. Both of the driver's blocks must
// come from the top of the large one, and the hole must be left as it was.
TEST(OpenDisplay, SkipsASmallerFreeBlockLowerDown) {
    Both both;
    uint16_t low = 0, wall = 0, largest = 0;
    // The same steps are made directly on each PC, so that their memory chains stay alike. The
    // small block `wall` stays allocated between the hole and the large free block; without it,
    // releasing `low` could leave one joined free block and nothing to skip.
    for (pc::Machine* m : {&both.native(), &both.image()}) {
        ASSERT_EQ(m->dos().allocate(0x200, &low, &largest), 0);
        ASSERT_EQ(m->dos().allocate(0x10, &wall, &largest), 0);
        ASSERT_EQ(m->dos().release(low), 0);
    }
    both.compare("a free block below the largest");
    const pc::Dos::Arena top = largestFreeArena(both);
    ServiceLog log(both);

    EXPECT_EQ(openDisplay(both, 8).status, 0);
    EXPECT_EQ(log.grantedHigh(641), topBlockSegment(top, 641));
    // What is left of the large block once the 641-paragraph table is out: the same header, free
    // (owner 0), and 643 paragraphs smaller.
    const pc::Dos::Arena rest{top.header, 'M', 0, static_cast<uint16_t>(top.size - 641 - 2)};
    EXPECT_EQ(log.grantedHigh(kScratchParagraphs), topBlockSegment(rest, kScratchParagraphs));

    bool smallOneStaysFree = false;
    for (const pc::Dos::Arena& a : arenas(both))
        smallOneStaysFree = smallOneStaysFree || (a.header + 1 == low && a.owner == 0 && a.size == 0x200);
    EXPECT_TRUE(smallOneStaysFree);
    // Once the fillers are back, all of the block below the two is one free block.
    const pc::Dos::Arena below = largestFreeArena(both);
    EXPECT_EQ(below.header, top.header);
    EXPECT_EQ(below.size, rest.size - kScratchParagraphs - 2);
}

// A second open ignores its maxZoom, even values that would ask for a larger table or for none. It
// only reports the ScratchBuffer again and puts the zoom back to 1.
TEST(OpenDisplay, SecondOpenMakesNoServiceCall) {
    for (const uint16_t secondMaxZoom : {uint16_t{8}, uint16_t{0}, uint16_t{1}, uint16_t{200}}) {
        SCOPED_TRACE("second OpenDisplay with maxZoom " + std::to_string(secondMaxZoom));
        Both both;
        const OpenOutcome first = openDisplay(both, 8);
        ASSERT_EQ(first.status, 0);
        // A zoom other than 1 makes the reset visible. It is set before the snapshot, so the table
        // contents it produced are what the second open must leave alone.
        both.call("SetZoom", {3});
        const auto memory = snapshot(both);
        ServiceLog log(both);

        const OpenOutcome second = openDisplay(both, secondMaxZoom);
        log.end();
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.scratchSegOut, first.scratchSegOut);
        EXPECT_EQ(both.call("GetZoom", {}).ax, 1);
        // The ZoomTable keeps its size and its divisions by 3.
        const uint32_t results = pc::linear(both.hostSeg(), kScratchSegOutOffset);
        // The only bytes allowed to change are the four from the scratch segment's out-word on,
        // where the open reports its results.
        EXPECT_EQ(firstChangeOutside(memory, both, results, results + 3), -1);
    }
}

// The first open holds a ScratchBuffer but no table, so the second has only the table to ask for:
// 4 × 640 = 2,560 words, 320 paragraphs and one more. The mode is already set, hence no BIOS call.
TEST(OpenDisplay, MaxZoom1ThenMaxZoom4AddsTheZoomTableOnly) {
    Both both;
    const OpenOutcome first = openDisplay(both, 1);
    ASSERT_EQ(first.status, 0);
    fillFreeMemory(both, 0x5A);
    const pc::Dos::Arena top = largestFreeArena(both);
    ServiceLog log(both);

    const OpenOutcome second = openDisplay(both, 4);
    const uint16_t zoomSeg = log.grantedHigh(321);  // 2,560 words
    log.end();
    EXPECT_EQ(zoomSeg, topBlockSegment(top, 321));
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.scratchSegOut, first.scratchSegOut);
    EXPECT_EQ(both.native().bios().mode(), 0x74);
    // All 2,568 entries lie below the 32,768 limit, so each must equal its index and the filler
    // argument is never compared.
    EXPECT_EQ(firstWrongEntry(both, zoomSeg, 321 * 8, 321 * 8, 0), -1);
}

TEST(CloseDisplay, NeverOpenedCallsNothing) {
    Both both;
    const auto memory = snapshot(both);
    ServiceLog log(both);
    both.call("CloseDisplay", {});
    both.call("CloseTables", {});
    log.end();
    EXPECT_EQ(firstChangeOutside(memory, both), -1);
    const FarResult sb = scratchBuffer(both);
    EXPECT_EQ(sb.seg, 0);
    EXPECT_EQ(sb.off, 0);
}

// OpenTables leaves the video mode alone, so this CloseDisplay has no mode to restore and makes no
// BIOS call. It releases the ZoomTable first, the reverse of its order after an OpenDisplay.
TEST(CloseDisplay, AfterOpenTablesReleasesBothBlocksOnly) {
    Both both;
    const auto before = arenas(both);
    const uint16_t freeBefore = both.native().dos().largestFree();
    ServiceLog log(both);

    const OpenOutcome o = openTables(both, 8);
    EXPECT_EQ(o.status, 0);
    const uint16_t zoomSeg = log.grantedHigh(641);
    const uint16_t scratchSeg = log.grantedHigh(kScratchParagraphs);
    log.end();  // no video BIOS call
    EXPECT_EQ(o.scratchSegOut, scratchSeg);
    EXPECT_EQ(both.native().bios().mode(), 7);

    log.restart();
    both.call("CloseDisplay", {});
    log.release(zoomSeg);
    log.release(scratchSeg);
    log.end();
    EXPECT_TRUE(newBlocks(before, arenas(both)).empty());
    // The largest free block is back to its old size only if both blocks were released and the
    // free space is in one piece again.
    EXPECT_EQ(both.native().dos().largestFree(), freeBefore);
    EXPECT_EQ(scratchBuffer(both).seg, 0);
}

// Mode 3 and page 2 differ from the defaults the other tests see (mode 7, page 0), so a close that
// restored fixed values would fail here. The second period shows that the first close ends the
// open state completely: the next open queries the mode and takes its blocks again.
TEST(CloseDisplay, RestoresTheModeAndPageOfTheFirstOpen) {
    BothOptions options;
    options.config.startVideoMode = 3;
    options.config.startVideoPage = 2;
    Both both(options);
    for (int period = 0; period < 2; ++period) {
        SCOPED_TRACE("open period " + std::to_string(period));
        ServiceLog log(both);
        ASSERT_EQ(openDisplay(both, 8).status, 0);
        const uint16_t zoomSeg = log.grantedHigh(641);
        const uint16_t scratchSeg = log.grantedHigh(kScratchParagraphs);
        // The BIOS answers the query with the mode in AL and the active page in BH. These are the
        // values the close must go back to.
        if (const pc::ServiceCall* query = log.bios(0x0F00)) {
            EXPECT_EQ(query->out.al(), 3);
            EXPECT_EQ(query->out.bh(), 2);
        }
        log.bios(0x0074);
        log.end();

        log.restart();
        ASSERT_EQ(openDisplay(both, 8).status, 0);
        log.end();  // the mode found by the first open stays the one to go back to

        both.call("CloseDisplay", {});
        // The mode comes back before any memory is released: set mode 3, select page 2, then put
        // the cursor of page 2 at row 0, column 0. The page is in the low byte for the select call
        // and in the high byte of the second argument for the cursor call.
        log.bios(0x0003);
        log.bios(0x0502);
        log.bios(0x0200, 0x0200, 0x0000);
        log.release(scratchSeg);
        log.release(zoomSeg);
        log.end();
        EXPECT_EQ(both.native().bios().mode(), 3);
        EXPECT_EQ(both.native().bios().page(), 2);
        EXPECT_EQ(both.native().bios().cursorRow(2), 0);
        EXPECT_EQ(both.native().bios().cursorColumn(2), 0);

        // A close after the close finds nothing held and no mode to restore, so it must make no
        // call.
        log.restart();
        both.call("CloseDisplay", {});
        log.end();
    }
}

// The first round ends with CloseTables although OpenDisplay opened it. The second OpenDisplay
// must still take a new ScratchBuffer, with no CloseDisplay in between.
TEST(GetScratchBuffer, FollowsTheBlockThroughOpensAndCloses) {
    Both both;
    EXPECT_EQ(scratchBuffer(both).seg, 0);
    for (const char* close : {"CloseTables", "CloseDisplay"}) {
        SCOPED_TRACE(close);
        const OpenOutcome o = openDisplay(both, 2);
        ASSERT_EQ(o.status, 0);
        const FarResult held = scratchBuffer(both);
        EXPECT_EQ(held.seg, o.scratchSegOut);
        EXPECT_EQ(held.off, 0);
        both.call(close, {});
        const FarResult after = scratchBuffer(both);
        EXPECT_EQ(after.seg, 0);
        EXPECT_EQ(after.off, 0);
    }
}

// The largest free block is left at 1,200 paragraphs: room for the
// ZoomTable of maxZoom 8 (641 + 2) but then not for the ScratchBuffer.
TEST(OpenTables, RefusedScratchBufferKeepsTheZoomTableUntilTheClose) {
    for (const char* open : {"OpenTables", "OpenDisplay"}) {
        SCOPED_TRACE(open);
        const bool display = std::string(open) == "OpenDisplay";
        Both both;
        const auto before = arenas(both);
        // Noted before leaveFree takes its block from this arena, because the block's segment,
        // header + 1, is needed later to give the memory back.
        const pc::Dos::Arena eaten = largestFreeArena(both);
        leaveFree(both, 1200);
        ServiceLog log(both);

        const OpenOutcome o = openOperation(both, open, 8);
        EXPECT_EQ(o.status, pc::kDosNoMemory) << "DOS's own code for the refusal";
        EXPECT_EQ(o.scratchSegOut, kUnwrittenWord);
        const uint16_t zoomSeg = log.grantedHigh(641);
        // 1,200 - 643 = 557 paragraphs remain after the table, too few for the ScratchBuffer.
        // OpenDisplay sets the mode all the same, so a failing status does not mean that the
        // screen is unchanged.
        log.refusedHigh(kScratchParagraphs, pc::kDosNoMemory);
        if (display) {
            log.bios(0x0F00);
            log.bios(0x0074);
        }
        log.end();  // tried once in the call
        EXPECT_EQ(scratchBuffer(both).seg, 0);
        auto held = newBlocks(before, arenas(both));
        ASSERT_EQ(held.size(), 2u);  // what leaveFree took, and the ZoomTable
        EXPECT_EQ(held[1].header + 1, zoomSeg);
        EXPECT_EQ(held[1].size, 641);

        // A later open tries again for the ScratchBuffer once memory is back.
        const uint16_t eater = static_cast<uint16_t>(eaten.header + 1);
        ASSERT_EQ(both.native().dos().release(eater), 0);
        ASSERT_EQ(both.image().dos().release(eater), 0);
        both.compare("giving the memory back");
        log.restart();
        const OpenOutcome again = openOperation(both, open, 8);
        // The table is still held and, for OpenDisplay, the mode is set, so the retry asks DOS for
        // the ScratchBuffer alone.
        const uint16_t scratchSeg = log.grantedHigh(kScratchParagraphs);
        log.end();
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.scratchSegOut, scratchSeg);

        log.restart();
        // The order of release depends on the close: CloseDisplay restores the mode and then
        // releases the ScratchBuffer first, CloseTables releases the ZoomTable first.
        both.call(display ? "CloseDisplay" : "CloseTables", {});
        if (display) {
            log.bios(0x0007);
            log.bios(0x0500);
            log.bios(0x0200, 0x0000, 0x0000);
            log.release(scratchSeg);
            log.release(zoomSeg);
        } else {
            log.release(zoomSeg);
            log.release(scratchSeg);
        }
        log.end();
        EXPECT_TRUE(newBlocks(before, arenas(both)).empty());
    }
}

// A damaged memory chain: DOS refuses with 7, which the status reports for
// the ScratchBuffer; a ZoomTable that cannot be had is always 8.
TEST(OpenTables, DamagedMemoryChainReportsDosCode) {
    struct Case {
        const char* open;
        uint16_t maxZoom;
        uint8_t status;
    };
    for (const Case c : {Case{"OpenTables", 1, 7}, Case{"OpenDisplay", 1, 7}, Case{"OpenTables", 8, 8},
                         Case{"OpenDisplay", 8, 8}}) {
        SCOPED_TRACE(std::string(c.open) + " maxZoom " + std::to_string(c.maxZoom));
        const bool display = std::string(c.open) == "OpenDisplay";
        Both both;
        const pc::Dos::Arena top = largestFreeArena(both);
        // Overwrites the first byte of the free block's header, the signature by which DOS
        // recognises a link of its memory chain. Every later allocation then fails with the
        // damaged-chain code.
        for (pc::Machine* m : {&both.native(), &both.image()}) m->memory().write8(top.header, 0, 'X');
        both.compare("damaging the chain");
        ServiceLog log(both);

        const OpenOutcome o = openOperation(both, c.open, c.maxZoom);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.scratchSegOut, kUnwrittenWord);
        // The order of calls depends on the table. When it is refused, OpenTables stops there,
        // while OpenDisplay sets the mode and then tries the ScratchBuffer. When none is wanted,
        // the ScratchBuffer is tried before the mode is set.
        if (c.maxZoom != 1) {
            log.refusedHigh(641, pc::kDosArenaDamaged);
            if (display) {  // the ScratchBuffer is still tried, after the mode is set
                log.bios(0x0F00);
                log.bios(0x0074);
                log.refusedHigh(kScratchParagraphs, pc::kDosArenaDamaged);
            }
        } else {
            log.refusedHigh(kScratchParagraphs, pc::kDosArenaDamaged);
            if (display) {
                log.bios(0x0F00);
                log.bios(0x0074);
            }
        }
        log.end();
        EXPECT_EQ(scratchBuffer(both).seg, 0);
    }
}

// The largest free block is left at 3,000 paragraphs: too small for the
// 4,097-paragraph ZoomTable of maxZoom 0, enough for the ScratchBuffer.
TEST(OpenTables, MissingZoomTableReports8AndLeaksNothing) {
    for (const char* open : {"OpenTables", "OpenDisplay"}) {
        SCOPED_TRACE(open);
        const bool display = std::string(open) == "OpenDisplay";
        Both both;
        leaveFree(both, 3000);
        // Zoom 3 before the open tells the two operations apart afterwards: OpenDisplay resets it
        // to 1, OpenTables returns early and leaves it.
        both.call("SetZoom", {3});
        // Taken after leaveFree, so the block that uses up the memory counts as old and only the
        // driver's own blocks show as new.
        const auto before = arenas(both);
        ServiceLog log(both);

        const OpenOutcome o = openOperation(both, open, 0);
        EXPECT_EQ(o.status, 8);
        log.refusedHigh(4097, pc::kDosNoMemory);
        if (display) {
            // Mode set, ScratchBuffer taken, zoom 1; the status stays 8.
            log.bios(0x0F00);
            log.bios(0x0074);
            const uint16_t scratchSeg = log.grantedHigh(kScratchParagraphs);
            log.end();
            // The segment is reported even though the status is 8: a caller of OpenDisplay can get
            // a usable ScratchBuffer along with a failing status.
            EXPECT_EQ(o.scratchSegOut, scratchSeg);
            EXPECT_EQ(scratchBuffer(both).seg, scratchSeg);
            EXPECT_EQ(both.call("GetZoom", {}).ax, 1);
            const auto held = newBlocks(before, arenas(both));
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].header + 1, scratchSeg);
        } else {
            // Stops at once: no ScratchBuffer, nothing written, zoom kept.
            log.end();
            EXPECT_EQ(o.scratchSegOut, kUnwrittenWord);
            EXPECT_EQ(scratchBuffer(both).seg, 0);
            EXPECT_EQ(both.call("GetZoom", {}).ax, 3);
            EXPECT_TRUE(newBlocks(before, arenas(both)).empty());
        }
    }
}

}  // namespace
}  // namespace t3100test
