// The page carries no x86 CPU emulator: a session on the image cannot be
// made here (the t3100 tool runs the image; the page runs the native build).
// These definitions let the session code link unchanged; making a Cpu fails
// at once, so no other member is ever reached.
#include <stdexcept>

#include "host/cpu.hpp"
#include "host/cpu286.hpp"

namespace host {

namespace {
[[noreturn]] void noCpu() { throw std::runtime_error("the page runs the native build only; the image runs in the t3100 tool"); }
}  // namespace

Cpu::Cpu(pc::Machine& machine) : machine_(machine), memory_(nullptr), emu_(nullptr) { noCpu(); }
Cpu::~Cpu() = default;
Cpu286Mode::~Cpu286Mode() = default;
CpuRegisters Cpu::registers() const { noCpu(); }
void Cpu::setRegisters(const CpuRegisters&) { noCpu(); }
uint64_t Cpu::run() { noCpu(); }
void Cpu::stopWithFault(const std::string&, uint16_t, uint16_t) { noCpu(); }

}  // namespace host
