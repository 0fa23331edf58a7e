// The one comparison of two emulated PCs after a call, one running the
// native build and one running an image: the results the entry defines,
// all of memory outside the builds' own blocks, the DOS output and the
// service calls since the last comparison, and the driver's own state item
// by item (host/state_layout.hpp). The differential harness, the fuzzers and
// `t3100 run --compare` all report through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/image_driver.hpp"
#include "host/pc_compare.hpp"
#include "host/state_layout.hpp"
#include "native/native_driver.hpp"

namespace host {

class PcComparer {
public:
    // The image's state layout is read from `layoutPath`, by default the
    // file beside the image; StateLayoutError when it is not usable.
    PcComparer(const pc::Machine& native, const pc::Machine& image, const ImageDriver& driver, uint16_t hostSeg,
               const std::string& layoutPath = "");

    // Each difference one sentence, none when the builds agree. `result` is
    // what the call returns (drv::ResultKind::Word for LoadEntry).
    std::vector<std::string> afterCall(drv::ResultKind result, native::CallResult native, native::CallResult image);
    // The same without results, after the PCs were changed by hand.
    std::vector<std::string> now();

    // Copies the native side's memory (where compared) and state onto the
    // image's PC, so that the next comparison reports only what comes after.
    void levelImage(pc::Machine& image) const;

private:
    void compareMemory(std::vector<std::string>& found) const;
    void compareOutput(std::vector<std::string>& found);
    void compareServices(std::vector<std::string>& found);
    void compareState(std::vector<std::string>& found) const;
    std::vector<diff::MemoryRange> comparedRanges() const;

    const pc::Machine& native_;
    const pc::Machine& image_;
    const ImageDriver& driver_;
    uint16_t hostSeg_;
    const std::vector<StateItemPlace>& state_;
    size_t nativeOutputSeen_ = 0, imageOutputSeen_ = 0;
    size_t nativeLogSeen_ = 0, imageLogSeen_ = 0;
};

// "SetColor(0x0010)": an operation (kLoadEntrySlot: LoadEntry) with its
// argument words, for messages.
std::string describeCall(int slot, std::span<const uint16_t> words);

}  // namespace host
