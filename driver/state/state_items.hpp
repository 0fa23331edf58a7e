// The list of the driver's state items (state_items.def) as a table, and
// DRIVER_STATE_LABEL, which gives one item its assembler symbol.
#pragma once
#include <cstdint>

namespace drv {

struct StateItem {
    const char* label;
    uint16_t bytes;
};

inline constexpr StateItem kStateItems[] = {
#define T3100_STATE_ITEM(label, bytes) {#label, bytes},
#include "driver/state/state_items.def"
#undef T3100_STATE_ITEM
};

// The listed size of the item `label`, 0 when it is not listed.
constexpr uint16_t stateItemBytes(const char* label) {
    for (const StateItem& item : kStateItems) {
        const char* a = item.label;
        const char* b = label;
        while (*a != 0 && *a == *b) ++a, ++b;
        if (*a == *b) return item.bytes;
    }
    return 0;
}

}  // namespace drv

// Defines the global assembler symbol `label` at the first byte of `object`
// (a piece of DRIVER_STATE) and checks the object's size against the list.
// The symbol lies in the state's own section; the function that carries the
// directive is never called.
#define DRIVER_STATE_LABEL(label, object)                                                       \
    static_assert(sizeof(object) == ::drv::stateItemBytes(#label), #label " is not listed with this size"); \
    [[gnu::used]] static void label##Symbol() {                                                 \
        asm(".globl " #label "\n.set " #label ", %c0" ::"i"(&(object)));                         \
    }
