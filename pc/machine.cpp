/*
 * Passes each interrupt to DOS or the video BIOS and logs the registers before and after it, as
 * long as the call and run bounds hold.
 */
#include "pc/services.hpp"

#include <string>

namespace pc {

Machine::Machine(const MachineConfig& cfg) : cfg_(cfg), dos_(mem_, cfg_), bios_(mem_, cfg_) {
    dos_.reset();
    bios_.reset();
}

void Machine::beginCall() {
    callLogStart_ = log_.size();
    dos_.beginCall();
    dos_.clearOutputFault();
    fault_.clear();
}

bool Machine::roomInLog() {
    if (log_.size() - callLogStart_ >= cfg_.serviceCallsPerCall)
        fault_ = "more than " + std::to_string(cfg_.serviceCallsPerCall) + " service calls in one call";
    else if (log_.size() >= cfg_.serviceCallsPerRun)
        fault_ = "more than " + std::to_string(cfg_.serviceCallsPerRun) + " service calls in the run";
    // A fault already set in this call, such as one from DOS output, also refuses every later
    // service until beginCall clears it; a refused service leaves the registers unchanged.
    return fault_.empty();
}

void Machine::int21(Regs& r) {
    if (!roomInLog()) return;
    const Regs in = r;
    dos_.int21(r);
    log_.push_back({0x21, in, r});
    if (!dos_.outputFault().empty()) fault_ = dos_.outputFault();
}

void Machine::int10(Regs& r) {
    if (!roomInLog()) return;
    const Regs in = r;
    bios_.int10(r);
    log_.push_back({0x10, in, r});
}

}  // namespace pc
