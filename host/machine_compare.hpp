// Comparison of two emulated PCs that ran the same calls, one on each build
// of the driver: all of memory except ranges that differ by construction,
// the text printed through DOS and the service calls made since the last
// comparison. Each finding is one sentence naming the first difference.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace host {

class MachineComparer {
public:
    // `skipped`: linear ranges left out of the memory comparison.
    // `hostSeg`: the host data block, named in descriptions of addresses.
    MachineComparer(const pc::Machine& native, const pc::Machine& image, std::vector<MemoryRange> skipped,
                    uint16_t hostSeg);

    // The first difference since the previous call, or nothing.
    std::optional<std::string> difference();

private:
    std::optional<std::string> memoryDifference() const;
    std::string describeAddress(uint32_t addr, uint8_t nativeByte, uint8_t imageByte) const;

    const pc::Machine& native_;
    const pc::Machine& image_;
    std::vector<MemoryRange> compared_;
    uint16_t hostSeg_;
    size_t nativeOutputSeen_ = 0, imageOutputSeen_ = 0;
    size_t nativeLogSeen_ = 0, imageLogSeen_ = 0;
};

// The results the entry defines (AL, AX or DX:AX), or nothing when equal.
std::optional<std::string> resultDifference(const drv::EntryInfo& entry, native::CallResult native,
                                            native::CallResult image);

// "int 21h in AX=4A00 BX=0450 ... out ... CF=0"
std::string describeService(const pc::ServiceCall& call);

}  // namespace host
