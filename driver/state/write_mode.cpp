#include "driver/state/write_mode.hpp"

#include "driver/port/entry_args.hpp"
#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv {
namespace {

// With maskable interrupts off, so that nothing can run between the old mode
// and the new one.
void switchWriteMode(WriteMode mode) {
    const uint16_t flags = port::interruptsOff();
    gs.writeMode = mode;
    port::interruptsRestore(flags);
}

}  // namespace

void SetXorMode() { switchWriteMode(WriteMode::Xor); }
void SetOrMode() { switchWriteMode(WriteMode::Or); }

}  // namespace drv

// Slots 46 and 48 both enter SetXorMode.
DRIVER_ENTRY(SetXorMode, 0) {
    drv::SetXorMode();
    return 0;
}
DRIVER_ENTRY(SetOrMode, 0) {
    drv::SetOrMode();
    return 0;
}
