// The call-sequence fuzzer's decoding (fuzz/call_sequence.hpp), where it
// guards the harness's own limits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/call_sequence.hpp"
#include "fuzz/lockstep.hpp"

namespace {

// An out-pointer aimed into DOS's own memory is moved into the host block,
// and nothing else is: value words that hold the same numbers stay as they
// are. (Found by a long run: an open whose zoom word equalled its status
// pointer's words had the zoom and the segment rewritten instead, which made
// the offset's low bits a segment and put the status byte in the image
// host's stack block below the call's frame.)
TEST(CallSequence, OutPointersIntoDosMemoryMoveAloneIntoTheHostBlock) {
    constexpr int kHost = -1;  // the host block's segment
    struct Case {
        const char* what;
        uint16_t scratchOff, zoom, statusSeg, statusOff;
        std::array<int, 5> words;
    };
    // The layout of these inputs leaves memory free from about 0x1680:0 up.
    const Case cases[] = {
        {"zoom, segment and offset alike", 0x0020, 0x605F, 0x605F, 0x605F, {kHost, 0x0020, 0x605F, kHost, 0x005F}},
        {"scratch offset and zoom alike the status pointer", 0x0FFF, 0x8000, 0x0FFF, 0x8000,
         {kHost, 0x0FFF, 0x8000, kHost, 0x0000}},
        {"into a free block", 0x0020, 0x0003, 0x7000, 0x0010, {kHost, 0x0020, 0x0003, kHost, 0x0010}},
        {"into the frame buffer, kept", 0x0020, 0x0003, 0xB800, 0x0000, {kHost, 0x0020, 0x0003, 0xB800, 0x0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lo = [](uint16_t v) { return static_cast<uint8_t>(v); };
        const auto hi = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
        // No prefix, the driver at the arena's start; OpenDisplay with the
        // scratch pointer in the host block (tag 0), the zoom as a word (tag
        // 0xC0) and the status pointer as given (tag 7).
        const std::vector<uint8_t> input = {0x04, 0x00, 0x00, lo(c.scratchOff), hi(c.scratchOff), 0xC0, lo(c.zoom),
                                            hi(c.zoom), 0x07, lo(c.statusSeg), hi(c.statusSeg), lo(c.statusOff),
                                            hi(c.statusOff)};
        fuzz::CallSequence sequence(input);
        const fuzz::Lockstep pcs(sequence.layout(), host::Cpu::kDefaultInstructionLimit);
        const std::optional<fuzz::Step> open = sequence.next(fuzz::aimAt(pcs));
        ASSERT_TRUE(open.has_value());
        EXPECT_EQ(open->slot, 0);
        std::vector<uint16_t> want;
        for (const int w : c.words) want.push_back(w == kHost ? pcs.hostSeg() : static_cast<uint16_t>(w));
        EXPECT_EQ(open->words, want);
    }
}

}  // namespace
