// How an operation sees its argument words (below every layer of the driver,
// beside the port it reads them through).
//
// The caller (native/native_driver.cpp) hands every operation the place of
// its argument words as the host's stack holds them above the far return
// address (port::ArgWords), in stack order: word 0 is the one pushed last.
// The host pushes arguments in the order they are listed, so argument word i
// of an n-word operation is raw[n - 1 - i]; a far pointer is pushed segment
// first, offset second, so its segment is word i and its offset word i + 1.
#pragma once
#include <cstdint>

#include "driver/port/port.hpp"

namespace drv {

struct FarPtr {
    uint16_t off = 0;
    uint16_t seg = 0;
    FarPtr plus(uint16_t n) const { return {static_cast<uint16_t>(off + n), seg}; }
};

template <int Words>
struct EntryArgs {
    port::ArgWords raw;
    uint16_t word(int stackIndex) const { return port::argWord(raw, stackIndex); }
    uint16_t u(int i) const { return word(Words - 1 - i); }
    int16_t s(int i) const { return static_cast<int16_t>(u(i)); }
    uint8_t byte(int i) const { return static_cast<uint8_t>(u(i)); }
    FarPtr far(int i) const { return {word(Words - 2 - i), word(Words - 1 - i)}; }
};

// Result of an operation: AX in the low word, DX in the high word.
constexpr uint32_t result(uint16_t ax, uint16_t dx = 0) {
    return static_cast<uint32_t>(ax) | (static_cast<uint32_t>(dx) << 16);
}

}  // namespace drv

// Defines the entry op_<name> that the native dispatcher calls, and
// opens the body that reads the arguments through `a`.
#define DRIVER_ENTRY(name, words)                                                       \
    static uint32_t entryBody_##name(const drv::EntryArgs<words>& a);                   \
    extern "C" uint32_t op_##name(port::ArgWords raw) {                                 \
        return entryBody_##name(drv::EntryArgs<words>{raw});                            \
    }                                                                                   \
    static uint32_t entryBody_##name([[maybe_unused]] const drv::EntryArgs<words>& a)
