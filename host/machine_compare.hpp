// Comparison of the two emulated PCs of a native and an image session after
// each call: all of memory except the driver's and the host stack's blocks,
// the text printed through DOS and the service calls made since the last
// comparison. Each finding is one sentence naming the first difference.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"
#include "host/pc_compare.hpp"
#include "native/native_driver.hpp"

namespace host {

class MachineComparer {
public:
    MachineComparer(const DriverSession& native, const DriverSession& image);

    // The first difference since the previous call, or nothing.
    std::optional<std::string> difference();

private:
    const pc::Machine& native_;
    const pc::Machine& image_;
    std::vector<diff::MemoryRange> compared_;
    uint16_t hostSeg_;
    size_t nativeOutputSeen_ = 0, imageOutputSeen_ = 0;
    size_t nativeLogSeen_ = 0, imageLogSeen_ = 0;
};

// The results the entry defines (AL, AX or DX:AX), or nothing when equal.
std::optional<std::string> resultDifference(const drv::EntryInfo& entry, native::CallResult native,
                                            native::CallResult image);

}  // namespace host
