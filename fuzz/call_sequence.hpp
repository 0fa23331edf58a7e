// The call-sequence fuzzer's input: a short sequence of driver calls decoded
// from bytes, aimed at deep states.
//
// Byte 0 picks the layout (memory, start video mode, where the driver lies)
// and the prefix; unless it skips the prefix, the
// sequence starts by opening (OpenDisplay, or OpenTables, with a maximum zoom
// biased to small values), an optional SetZoom, and a window and origin. Then
// come up to kMaxCalls steps: a call of any of the 52 slots or LoadEntry, its
// argument words biased to small, edge and screen-range values, far pointers
// aimed at the host blocks, the ScratchBuffer, the ZoomTable, the frame
// buffer, segment 0, an arena header or anywhere; or a host write into the
// host block (strings, point lists, bitmaps). Reads past the end give 0, so
// every input decodes. Steps are decoded one at a time against the state the
// earlier ones left, and deterministically.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/lockstep.hpp"

namespace fuzz {

struct Step {
    bool poke = false;
    int slot = 0;  // host::kLoadEntrySlot for LoadEntry
    std::vector<uint16_t> words;
    uint16_t seg = 0, off = 0;  // a poke's place
    std::vector<uint8_t> bytes;
};

// One line of the regression table: {"DrawLine", {0x0001, ...}} or
// {"poke", {seg, off, byte, ...}}.
std::string describeStep(const Step& step);

// Where the values are aimed, read from the PCs and the native driver.
struct Aim {
    uint16_t hostSeg = 0, lowHostSeg = 0, scratchSeg = 0, zoomTableSeg = 0;
    // Far pointer segments whose 64 KB reach the driver's or the image
    // host's stack block: (bandBegin, bandEnd) is moved past bandEnd, and a
    // segment that reaches them by wrapping at 1 MiB becomes hostSeg.
    uint16_t bandBegin = 0, bandEnd = 0;
    // DOS's own memory before the call, as linear [begin, end) ranges: every
    // arena header, and every free block (where an open's allocations put
    // new headers). A host that hands the driver an out-pointer into it
    // breaks DOS itself, so out-pointers aimed there go to the host block.
    std::vector<std::pair<uint32_t, uint32_t>> dosOwned;
};
Aim aimAt(const Lockstep& pcs);

class CallSequence {
public:
    static constexpr int kMaxCalls = 16;
    static constexpr int kMaxPokes = 8;

    explicit CallSequence(std::span<const uint8_t> data);

    const Layout& layout() const { return layout_; }
    // The next step, or nothing when the input or the step budget is used up.
    std::optional<Step> next(const Aim& aim);

private:
    uint8_t byte();
    uint16_t word();
    uint16_t value();
    void pointer(const Aim& aim, std::vector<uint16_t>& words);
    Step call(int slot, const Aim& aim);
    std::vector<Step> prefix(const Aim& aim);

    std::span<const uint8_t> data_;
    size_t at_ = 0;
    Layout layout_;
    uint8_t mode_ = 0;
    bool prefixDone_ = false;
    std::vector<Step> pending_;
    int calls_ = 0, pokes_ = 0;
};

}  // namespace fuzz
