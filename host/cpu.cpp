#include "host/cpu.hpp"

#include <x86emu.h>

#include "host/cpu286.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr uint32_t kAddressMask = pc::kMemorySize - 1;

std::string at(uint16_t cs, uint16_t ip) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X:%04X", cs, ip);
    return buf;
}

const char* exceptionName(uint8_t n) {
    switch (n) {
    case 0: return "divide error";
    case 1: return "debug trap";
    case 3: return "breakpoint";
    case 4: return "overflow";
    case 5: return "bound range exceeded";
    case 6: return "invalid opcode";
    case 7: return "no coprocessor";
    case 8: return "double fault";
    case 13: return "general protection fault";
    default: return "CPU exception";
    }
}

Cpu& owner(x86emu_t* emu) { return *static_cast<Cpu*>(emu->_private); }

unsigned portAccess(x86emu_t* emu, u32 port, u32* val, unsigned kind) {
    char what[48];
    std::snprintf(what, sizeof what, "port %s of port 0x%04X", kind == X86EMU_MEMIO_I ? "input" : "output",
                  port & 0xFFFF);
    owner(emu).stopWithFault(what, emu->x86.saved_cs, static_cast<uint16_t>(emu->x86.saved_eip));
    if (kind == X86EMU_MEMIO_I) *val = 0;
    return 0;
}

// Accesses the fast path below leaves: port I/O, and memory accesses that
// cross the 1 MiB wrap.
[[gnu::noinline]] unsigned otherAccess(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
    const unsigned kind = type & ~0xFFu;
    if (kind > X86EMU_MEMIO_X) return portAccess(emu, addr, val, kind);
    const unsigned size = type & 0xFF;
    const uint32_t bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
    uint8_t* mem = owner(emu).memory();
    if ((size == X86EMU_MEMIO_8 || size == X86EMU_MEMIO_16 || size == X86EMU_MEMIO_32) && kind != X86EMU_MEMIO_X)
        owner(emu).noteDataAccess(addr & kAddressMask, bytes);
    if (kind == X86EMU_MEMIO_W) {
        for (uint32_t i = 0; i < bytes; ++i) owner(emu).noteWrite((addr + i) & kAddressMask, 1);
        for (uint32_t i = 0; i < bytes; ++i) mem[(addr + i) & kAddressMask] = static_cast<uint8_t>(*val >> (8 * i));
    } else {
        u32 v = 0;
        for (uint32_t i = 0; i < bytes; ++i) v |= static_cast<u32>(mem[(addr + i) & kAddressMask]) << (8 * i);
        *val = v;
    }
    return 0;
}

// Every instruction byte and every data access comes through here, so the
// common case is one switch and one fixed-size copy (the host is
// little-endian like the x86). Data accesses are counted for the bus model;
// the emulator's own look-ups (the _NOPERM kinds) are not.
unsigned memoryAccess(x86emu_t* emu, u32 addr, u32* val, unsigned type) {
    if (addr <= pc::kMemorySize - 4) {
        uint8_t* p = owner(emu).memory() + addr;
        switch (type) {
        case X86EMU_MEMIO_R | X86EMU_MEMIO_8:
            owner(emu).noteDataAccess(addr, 1);
            [[fallthrough]];
        case X86EMU_MEMIO_X | X86EMU_MEMIO_8:
        case X86EMU_MEMIO_X | X86EMU_MEMIO_8_NOPERM:
        case X86EMU_MEMIO_R | X86EMU_MEMIO_8_NOPERM:
            *val = *p;
            return 0;
        case X86EMU_MEMIO_R | X86EMU_MEMIO_16:
            owner(emu).noteDataAccess(addr, 2);
            [[fallthrough]];
        case X86EMU_MEMIO_X | X86EMU_MEMIO_16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            *val = v;
            return 0;
        }
        case X86EMU_MEMIO_R | X86EMU_MEMIO_32:
            owner(emu).noteDataAccess(addr, 4);
            [[fallthrough]];
        case X86EMU_MEMIO_X | X86EMU_MEMIO_32:
            std::memcpy(val, p, 4);
            return 0;
        case X86EMU_MEMIO_W | X86EMU_MEMIO_8:
            owner(emu).noteDataAccess(addr, 1);
            [[fallthrough]];
        case X86EMU_MEMIO_W | X86EMU_MEMIO_8_NOPERM:
            owner(emu).noteWrite(addr, 1);
            *p = static_cast<uint8_t>(*val);
            return 0;
        case X86EMU_MEMIO_W | X86EMU_MEMIO_16: {
            owner(emu).noteDataAccess(addr, 2);
            owner(emu).noteWrite(addr, 2);
            const auto v = static_cast<uint16_t>(*val);
            std::memcpy(p, &v, 2);
            return 0;
        }
        case X86EMU_MEMIO_W | X86EMU_MEMIO_32:
            owner(emu).noteDataAccess(addr, 4);
            owner(emu).noteWrite(addr, 4);
            std::memcpy(p, val, 4);
            return 0;
        default:
            break;
        }
    }
    return otherAccess(emu, addr, val, type);
}

pc::Regs serviceRegisters(const x86emu_t* emu) {
    pc::Regs r;
    r.ax = emu->x86.R_AX;
    r.bx = emu->x86.R_BX;
    r.cx = emu->x86.R_CX;
    r.dx = emu->x86.R_DX;
    r.si = emu->x86.R_SI;
    r.di = emu->x86.R_DI;
    r.bp = emu->x86.R_BP;
    r.ds = emu->x86.R_DS;
    r.es = emu->x86.R_ES;
    return r;
}

void returnServiceRegisters(x86emu_t* emu, const pc::Regs& r) {
    emu->x86.R_AX = r.ax;
    emu->x86.R_BX = r.bx;
    emu->x86.R_CX = r.cx;
    emu->x86.R_DX = r.dx;
    emu->x86.R_SI = r.si;
    emu->x86.R_DI = r.di;
    emu->x86.R_BP = r.bp;
    if (r.ds != emu->x86.R_DS) x86emu_set_seg_register(emu, emu->x86.R_DS_SEL, r.ds);
    if (r.es != emu->x86.R_ES) x86emu_set_seg_register(emu, emu->x86.R_ES_SEL, r.es);
    if (r.carry)
        emu->x86.R_FLG |= FB_CF;
    else
        emu->x86.R_FLG &= ~static_cast<u32>(FB_CF);
}

int interrupt(x86emu_t* emu, u8 num, unsigned type) {
    Cpu& cpu = owner(emu);
    const uint16_t cs = emu->x86.saved_cs;
    const auto ip = static_cast<uint16_t>(emu->x86.saved_eip);
    // An INT instruction; the emulator raises the divide error as a soft
    // interrupt too, but one that restarts the faulting instruction.
    const bool instruction = (type & 0xFF) == INTR_TYPE_SOFT && !(type & INTR_MODE_RESTART);
    if (instruction && (num == 0x21 || num == 0x10)) {
        pc::Regs r = serviceRegisters(emu);
        if (num == 0x21)
            cpu.machine().int21(r);
        else
            cpu.machine().int10(r);
        returnServiceRegisters(emu, r);
        // A service bound passed (output or log full): the call ends here.
        if (const std::string& fault = cpu.machine().serviceFault(); !fault.empty()) cpu.stopWithFault(fault, cs, ip);
        return 1;
    }
    char what[64];
    if (instruction)
        std::snprintf(what, sizeof what, "interrupt 0x%02X", num);
    else
        std::snprintf(what, sizeof what, "%s (exception %u)", exceptionName(num), num);
    cpu.stopWithFault(what, cs, ip);
    return 1;
}

int beforeInstruction(x86emu_t* emu) { return owner(emu).before286Instruction() ? 0 : 1; }

}  // namespace

static_assert(std::endian::native == std::endian::little, "memory words are copied as they lie");

Cpu::Cpu(pc::Machine& machine)
    : machine_(machine), memory_(machine.memory().data()), emu_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)) {
    if (emu_ == nullptr) throw std::runtime_error("cannot create the x86 emulator");
    emu_->_private = this;
    x86emu_set_memio_handler(emu_, memoryAccess);
    x86emu_set_intr_handler(emu_, interrupt);
    mode286_ = std::make_unique<Cpu286Mode>(memory_);
    setCpu286(settings286_);
}

Cpu::~Cpu() { x86emu_done(emu_); }

void Cpu::setCpu286(const Cpu286Settings& settings) {
    settings286_ = settings;
    mode286_->configure(settings);
    x86emu_set_code_handler(emu_, settings.enabled ? beforeInstruction : nullptr);
}

bool Cpu::before286Instruction() {
    if (mode286_->beforeInstruction(emu_, bus_, fault286_)) return true;
    recordFault(fault286_, emu_->x86.R_CS, emu_->x86.R_IP);
    return false;
}

void Cpu::noteWatchedWrite(uint32_t addr, uint32_t bytes) {
    // The write's lowest byte that is watched and not left out.
    for (uint32_t a = addr; a < addr + bytes && a < lowestWrite_ && a - watchBegin_ < watchBytes_; ++a)
        if (std::find(ignored_.begin(), ignored_.end(), a) == ignored_.end()) {
            lowestWrite_ = a;
            return;
        }
}

CpuRegisters Cpu::registers() const {
    const auto& x = emu_->x86;
    CpuRegisters r;
    r.ax = x.R_AX;
    r.bx = x.R_BX;
    r.cx = x.R_CX;
    r.dx = x.R_DX;
    r.si = x.R_SI;
    r.di = x.R_DI;
    r.bp = x.R_BP;
    r.sp = x.R_SP;
    r.cs = x.R_CS;
    r.ip = x.R_IP;
    r.ds = x.R_DS;
    r.es = x.R_ES;
    r.ss = x.R_SS;
    r.fs = x.R_FS;
    r.gs = x.R_GS;
    r.flags = static_cast<uint16_t>(x.R_FLG);
    r.axHigh = static_cast<uint16_t>(x.R_EAX >> 16);
    r.bxHigh = static_cast<uint16_t>(x.R_EBX >> 16);
    r.cxHigh = static_cast<uint16_t>(x.R_ECX >> 16);
    r.dxHigh = static_cast<uint16_t>(x.R_EDX >> 16);
    r.siHigh = static_cast<uint16_t>(x.R_ESI >> 16);
    r.diHigh = static_cast<uint16_t>(x.R_EDI >> 16);
    r.bpHigh = static_cast<uint16_t>(x.R_EBP >> 16);
    r.spHigh = static_cast<uint16_t>(x.R_ESP >> 16);
    return r;
}

void Cpu::setRegisters(const CpuRegisters& r) {
    auto& x = emu_->x86;
    // Whole 32-bit registers, so no high half from an earlier run survives.
    const auto whole = [](uint16_t high, uint16_t low) { return static_cast<uint32_t>(high) << 16 | low; };
    x.R_EAX = whole(r.axHigh, r.ax);
    x.R_EBX = whole(r.bxHigh, r.bx);
    x.R_ECX = whole(r.cxHigh, r.cx);
    x.R_EDX = whole(r.dxHigh, r.dx);
    x.R_ESI = whole(r.siHigh, r.si);
    x.R_EDI = whole(r.diHigh, r.di);
    x.R_EBP = whole(r.bpHigh, r.bp);
    x.R_ESP = whole(r.spHigh, r.sp);
    x.R_EIP = r.ip;
    x.R_FLG = r.flags | F_ALWAYS_ON;
    x86emu_set_seg_register(emu_, x.R_CS_SEL, r.cs);
    x86emu_set_seg_register(emu_, x.R_DS_SEL, r.ds);
    x86emu_set_seg_register(emu_, x.R_ES_SEL, r.es);
    x86emu_set_seg_register(emu_, x.R_SS_SEL, r.ss);
    x86emu_set_seg_register(emu_, x.R_FS_SEL, r.fs);
    x86emu_set_seg_register(emu_, x.R_GS_SEL, r.gs);
}

void Cpu::stopWithFault(const std::string& what, uint16_t cs, uint16_t ip) {
    recordFault(what + " at " + at(cs, ip), cs, ip);
}

void Cpu::recordFault(const std::string& message, uint16_t cs, uint16_t ip) {
    if (!faulted_) {
        faulted_ = true;
        faultWhat_ = message;
        faultCs_ = cs;
        faultIp_ = ip;
    }
    x86emu_stop(emu_);
}

uint64_t Cpu::run() {
    faulted_ = false;
    const uint64_t start = emu_->x86.R_TSC;
    emu_->max_instr = start + limit_;
    if (settings286_.enabled) mode286_->beginRun();
    const unsigned reason = x86emu_run(emu_, X86EMU_RUN_LOOP | X86EMU_RUN_MAX_INSTR);
    const uint64_t executed = emu_->x86.R_TSC - start;
    if (settings286_.enabled) {
        mode286_->endRun();
        counts286_ = mode286_->counts();
    } else {
        counts286_ = {};
    }
    const uint16_t cs = emu_->x86.R_CS;
    const auto ip = static_cast<uint16_t>(emu_->x86.R_IP);
    if (faulted_) throw CpuFault(faultWhat_, faultCs_, faultIp_);
    if (reason & X86EMU_RUN_MAX_INSTR)
        throw CpuFault("not returned within the bound of " + std::to_string(limit_) + " instructions, stopped at " +
                           at(cs, ip),
                       cs, ip);
    if (reason & X86EMU_RUN_LOOP) throw CpuFault("endless jump to itself at " + at(cs, ip), cs, ip);
    if (!(emu_->x86.mode & _MODE_HALTED))
        throw CpuFault("run stopped without a HLT at " + at(cs, ip), cs, ip);
    return executed;
}

}  // namespace host
