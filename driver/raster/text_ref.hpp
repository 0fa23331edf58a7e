// A string the text routines read, one code at a time: in host memory, or in
// the driver's own TextCopyBuffer (which the native build does not keep in
// the emulated PC's memory, so it cannot be named by a far pointer there).
#pragma once
#include <cstdint>

#include "driver/port/entry_args.hpp"
#include "driver/port/port.hpp"

namespace drv {

struct TextRef {
    FarPtr far{};
    const uint8_t* local = nullptr;  // set for the driver's own buffer
    // Code i; a far string's offsets wrap inside its segment.
    uint8_t at(uint16_t i) const {
        if (local != nullptr) return local[i];
        return port::farRead8(far.seg, static_cast<uint16_t>(far.off + i));
    }
};

}  // namespace drv
