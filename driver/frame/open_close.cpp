// Opening and closing the display: the two DOS blocks the driver owns from
// open to close (the ZoomTable and the 16 KB ScratchBuffer), both taken from
// the top end of the largest free block, and video mode 74h with the mode and
// page found by the first open put back at close.
#include "driver/port/entry_args.hpp"
#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/write_mode.hpp"
#include "driver/state/zoom.hpp"

namespace drv {
namespace {

constexpr uint16_t kScratchParagraphs = 0x400;
constexpr uint16_t kUngrantableRequest = 0xFF00;  // more than DOS ever has free
constexpr uint16_t kWholeTableWords = 0x8000;
constexpr uint8_t kGraphicsVideoMode = 0x74;
constexpr uint8_t kModeInForce = 0xFF;
constexpr uint8_t kStatusOk = 0;
constexpr uint8_t kStatusNoZoomTable = 8;

// Where an open writes its outcome in host memory.
struct OpenResults {
    FarPtr scratchSegOut;  // word: the ScratchBuffer's segment, on success only
    FarPtr openStatus;     // byte: 0, 8, or the DOS error code
};

// A block obtained from DOS; seg 0 means refused, with the DOS error code.
struct Allocation {
    uint16_t seg;
    uint16_t error;
};

// int 21h 48h. Granted: the segment in AX. Refused: the error code in AX and,
// when memory is short, the largest free block in BX.
port::Regs requestBlock(uint16_t paragraphs) {
    port::Regs r{.ax = 0x4800, .bx = paragraphs};
    port::dosCall(r);
    return r;
}

// int 21h 49h; the outcome is not examined.
void releaseBlock(uint16_t seg) {
    port::Regs r{.ax = 0x4900, .es = seg};
    port::dosCall(r);
}

// An n-paragraph block from the top end of the largest free block: a filler
// takes all of it but n + 1 paragraphs (the block and its DOS header), the
// block goes above the filler, and the filler goes back, so the memory below
// the block stays one free block. The filler is released on every path.
Allocation AllocateHigh(uint16_t n) {
    const port::Regs probe = requestBlock(kUngrantableRequest);
    if (!probe.carry) releaseBlock(probe.ax);  // granted after all: BX still says 0xFF00
    const uint16_t largest = probe.bx;
    const port::Regs filler = requestBlock(static_cast<uint16_t>(largest - n - 2));
    if (filler.carry) return {0, filler.ax};
    const port::Regs block = requestBlock(n);
    releaseBlock(filler.ax);
    if (block.carry) return {0, block.ax};
    return {block.ax, 0};
}

// w words for maximum zoom m: m × 640 when that fits in 16 bits and is not
// 0, else 32,768; one paragraph more than the words need.
uint16_t zoomTableParagraphs(uint16_t maxZoom) {
    const uint32_t product = static_cast<uint32_t>(maxZoom) * kTableSpan;
    const uint16_t words =
        product != 0 && product <= 0xFFFF ? static_cast<uint16_t>(product) : kWholeTableWords;
    return static_cast<uint16_t>(words / 8 + 1);
}

void writeStatus(FarPtr status, uint8_t value) { port::farWrite8(status.seg, status.off, value); }

// Allocates the ScratchBuffer unless it is held, and reports it. With
// reportStatus false the status byte is left as the caller wrote it.
void EnsureScratchBuffer(const OpenResults& out, bool reportStatus) {
    if (gs.scratchSeg == 0) {
        const Allocation a = AllocateHigh(kScratchParagraphs);
        if (a.seg == 0) {
            if (reportStatus) writeStatus(out.openStatus, static_cast<uint8_t>(a.error));
            return;
        }
        gs.scratchSeg = a.seg;
    }
    port::farWrite16(out.scratchSegOut.seg, out.scratchSegOut.off, gs.scratchSeg);
    if (reportStatus) writeStatus(out.openStatus, kStatusOk);
}

void FreeScratchBuffer() {
    if (gs.scratchSeg == 0) return;
    releaseBlock(gs.scratchSeg);
    gs.scratchSeg = 0;
}

// Remembers the BIOS mode and page, then sets mode 74h.
void EnterGraphicsMode() {
    port::Regs query{.ax = 0x0F00};
    port::biosCall(query);
    gs.savedVideoMode = static_cast<uint8_t>(query.ax);
    gs.savedVideoPage = static_cast<uint8_t>(query.bx >> 8);
    port::Regs setMode{.ax = kGraphicsVideoMode};
    port::biosCall(setMode);
}

// Puts back the remembered mode and page, cursor at the page's top left.
void LeaveGraphicsMode() {
    port::Regs setMode{.ax = gs.savedVideoMode};
    port::biosCall(setMode);
    port::Regs selectPage{.ax = static_cast<uint16_t>(0x0500 | gs.savedVideoPage)};
    port::biosCall(selectPage);
    port::Regs homeCursor{.ax = 0x0200, .bx = static_cast<uint16_t>(gs.savedVideoPage << 8), .dx = 0};
    port::biosCall(homeCursor);
}

// The memory part of an open. Returns false when it stopped because the
// ZoomTable could not be obtained (status 8, nothing else done).
bool OpenTables(const OpenResults& out, uint16_t maxZoom) {
    if (gs.zoomTableSeg == 0) {  // a held table keeps its size and contents
        gs.tableZoom = kNoTableBuild;
        if (maxZoom != 1) {
            const uint16_t paragraphs = zoomTableParagraphs(maxZoom);
            const Allocation a = AllocateHigh(paragraphs);
            if (a.seg == 0) {
                writeStatus(out.openStatus, kStatusNoZoomTable);
                return false;
            }
            AttachZoomTable(a.seg, paragraphs);
        }
    }
    EnsureScratchBuffer(out, true);
    SetOrMode();
    return true;
}

void OpenDisplay(const OpenResults& out, uint16_t maxZoom) {
    const bool tablesOpened = OpenTables(out, maxZoom);
    if (gs.graphicsModeSet != kModeInForce) {
        gs.graphicsModeSet = kModeInForce;
        EnterGraphicsMode();
        // The ScratchBuffer is tried once per call: here only when the
        // memory part stopped before it, and then the status stays 8.
        if (!tablesOpened) EnsureScratchBuffer(out, false);
    }
    gs.zoom = 1;
    SetOrMode();
}

void CloseTables() {
    if (gs.zoomTableSeg != 0) {
        releaseBlock(gs.zoomTableSeg);
        DetachZoomTable();
    }
    gs.tableZoom = kNoTableBuild;
    FreeScratchBuffer();
}

void CloseDisplay() {
    if (gs.graphicsModeSet != 0) {
        gs.graphicsModeSet = 0;
        LeaveGraphicsMode();
        FreeScratchBuffer();
    }
    CloseTables();
}

}  // namespace
}  // namespace drv

DRIVER_ENTRY(OpenDisplay, 5) {
    drv::OpenDisplay({a.far(0), a.far(3)}, a.u(2));
    return 0;
}
DRIVER_ENTRY(OpenTables, 5) {
    drv::OpenTables({a.far(0), a.far(3)}, a.u(2));
    return 0;
}
DRIVER_ENTRY(CloseDisplay, 0) {
    drv::CloseDisplay();
    return 0;
}
DRIVER_ENTRY(CloseTables, 0) {
    drv::CloseTables();
    return 0;
}
DRIVER_ENTRY(GetScratchBuffer, 0) { return drv::result(0, drv::gs.scratchSeg); }
