// The emulated PC that the native port is bound to while a NativeDriver lives.
#pragma once
#include <cstdint>

#include "pc/services.hpp"

namespace native {

struct Binding {
    pc::Machine* machine = nullptr;
    uint16_t driverSegment = 0;
    // Set by the first service call of a driver call, which is when the
    // PC's per-call bookkeeping begins: a call that asks for no service
    // cannot pass a bound, so it pays for none.
    bool callUsedServices = false;
};

// One binding, since the driver's statics exist once.
inline Binding& bound() {
    static constinit Binding binding;
    return binding;
}

}  // namespace native
