#include "pc/services.hpp"

namespace pc {

Machine::Machine(const MachineConfig& cfg) : cfg_(cfg), dos_(mem_, cfg_), bios_(mem_, cfg_) {
    dos_.reset();
    bios_.reset();
}

void Machine::int21(Regs& r) {
    const Regs in = r;
    dos_.int21(r);
    log_.push_back({0x21, in, r});
}

void Machine::int10(Regs& r) {
    const Regs in = r;
    bios_.int10(r);
    log_.push_back({0x10, in, r});
}

}  // namespace pc
