// Opening the display for a test: OpenDisplay / OpenTables with their two
// results in the host block, and a whole-screen window for drawing tests.
//
//   t3100test::Both both;
//   t3100test::openScreen(both);            // zoom 1, window = screen
//   both.call("FillRect", {10, 10, 20, 20});
#pragma once
#include <cstdint>

#include "tests/support/differential.hpp"

namespace t3100test {

// Where the open operations write their results in the host block (the
// constructor's HandshakeBlock lies at offset 0).
inline constexpr uint16_t kScratchSegOutOffset = 0x10;  // word
inline constexpr uint16_t kOpenStatusOffset = 0x12;     // byte
// Written there before each open, so that a result left unwritten shows.
inline constexpr uint16_t kUnwrittenWord = 0xEEEE;
inline constexpr uint8_t kUnwrittenByte = 0xEE;

struct OpenOutcome {
    uint16_t scratchSegOut;  // kUnwrittenWord when not written
    uint8_t status;          // kUnwrittenByte when not written
};

// OpenDisplay or OpenTables(scratchSegOut, maxZoom, openStatus) with the
// results read back from the host block.
inline OpenOutcome openOperation(Both& both, const char* name, uint16_t maxZoom) {
    both.pokeWord(kScratchSegOutOffset, kUnwrittenWord);
    both.poke(kOpenStatusOffset, {kUnwrittenByte});
    const uint16_t host = both.hostSeg();
    const native::CallResult r = both.call(name, {host, kScratchSegOutOffset, maxZoom, host, kOpenStatusOffset});
    EXPECT_EQ(r.ax, 0) << name << " returns 0 in AX";
    return {both.hostWord(kScratchSegOutOffset), both.hostByte(kOpenStatusOffset)};
}
inline OpenOutcome openDisplay(Both& both, uint16_t maxZoom) { return openOperation(both, "OpenDisplay", maxZoom); }
inline OpenOutcome openTables(Both& both, uint16_t maxZoom) { return openOperation(both, "OpenTables", maxZoom); }

// OpenDisplay with the given maximum zoom, then window (0, 0)-(639, 399) at
// origin (0, 0): world coordinates are screen coordinates at zoom 1.
inline void openScreen(Both& both, uint16_t maxZoom = 1) {
    const OpenOutcome o = openDisplay(both, maxZoom);
    ASSERT_EQ(o.status, 0) << "OpenDisplay(maxZoom " << maxZoom << ") failed";
    both.call("SetWindow", {0, 0, 639, 399});
    both.call("SetOrigin", {0, 0});
}

}  // namespace t3100test
