// The native port's services: int 21h and int 10h go to the bound emulated
// PC, with DS = the driver's segment as in the image.
#include <stdexcept>

#include "driver/port/port.hpp"
#include "native/binding.hpp"
#include "t3100_image_layout.hpp"

namespace native {

namespace {

// The bound PC, its per-call bookkeeping begun at the call's first service.
pc::Machine& machine() {
    Binding& b = bound();
    if (b.machine == nullptr) throw std::logic_error("driver code ran without a NativeDriver");
    if (!b.callUsedServices) {
        b.machine->beginCall();
        b.callUsedServices = true;
    }
    return *b.machine;
}

void serviceCall(port::Regs& r, bool video) {
    pc::Regs regs;
    regs.ax = r.ax;
    regs.bx = r.bx;
    regs.cx = r.cx;
    regs.dx = r.dx;
    regs.es = r.es;
    regs.ds = bound().driverSegment;
    if (video)
        machine().int10(regs);
    else
        machine().int21(regs);
    r.ax = regs.ax;
    r.bx = regs.bx;
    r.cx = regs.cx;
    r.dx = regs.dx;
    r.carry = regs.carry;
}

}  // namespace
}  // namespace native

namespace port {

void dosCall(Regs& r) { native::serviceCall(r, false); }
void biosCall(Regs& r) { native::serviceCall(r, true); }
uint16_t driverSegment() { return native::bound().driverSegment; }
uint16_t dataAreaParagraph() { return t3100_image::kDataAreaParagraph; }
uint16_t dataAreaBytes() { return t3100_image::kDataAreaBytes; }

}  // namespace port
