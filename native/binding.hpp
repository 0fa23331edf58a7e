// The emulated PC that the native port is bound to while a NativeDriver lives.
#pragma once
#include <cstdint>

#include "pc/services.hpp"

namespace native {

struct Binding {
    pc::Machine* machine = nullptr;
    uint16_t driverSegment = 0;
};

Binding& bound();

}  // namespace native
