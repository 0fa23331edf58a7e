// A real-mode x86 CPU (libx86emu) over one emulated PC: memory is the PC's
// 1 MiB (addresses wrap at 1 MiB), int 21h and int 10h go to the PC's DOS
// and video BIOS. Any other interrupt, a CPU exception, port I/O, an endless
// jump to itself, a service bound passed (pc::Machine::serviceFault) or a
// run longer than the instruction limit ends the run with a CpuFault naming
// the cause and CS:IP.
//
// The 80286 mode (on unless turned off; host/cpu286.hpp) runs only what an
// 80286 runs in real mode, raises its exception 13 where an operand crosses
// offset 0xFFFF, gives the flags it leaves undefined unforeseeable values,
// and counts its clocks.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/services.hpp"

struct x86emu_s;

namespace host {

struct Cpu286Settings {
    bool enabled = true;
    uint64_t flagSeed = 1;          // seeds the values of the flags the 80286 leaves undefined
    unsigned mainWaitStates = 0;    // per memory bus cycle, main memory
    unsigned videoWaitStates = 0;   // per bus cycle to 0xB8000-0xBFFFF
};

// What the 80286 mode counted over one run (all 0 with the mode off).
struct Cpu286Counts {
    uint64_t clocks = 0;           // the run's 80286 clocks: each stretch's execution, or its bus cycles if more
    uint64_t executionClocks = 0;  // the instructions' clocks with the odd words' cycles and data wait states
    uint64_t busClocks = 0;        // code and data bus cycles at 2 clocks plus their wait states
    uint64_t codeWords = 0;        // instruction words fetched
    uint64_t dataCycles = 0;       // data bus cycles (an odd word takes two)
};

class Cpu286Mode;

// Data bus cycles counted by the CPU's memory access handler.
struct BusTally {
    uint64_t main = 0, video = 0;  // bus cycles, an odd word's second one included
    uint64_t oddWords = 0;         // words at odd addresses (each one cycle more)
};

struct CpuRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0, sp = 0;
    uint16_t cs = 0, ip = 0, ds = 0, es = 0, ss = 0, fs = 0, gs = 0;
    uint16_t flags = 0x0002;
    // The high halves of EAX ... ESP, which real-mode code may use too.
    uint16_t axHigh = 0, bxHigh = 0, cxHigh = 0, dxHigh = 0;
    uint16_t siHigh = 0, diHigh = 0, bpHigh = 0, spHigh = 0;
};

class CpuFault : public std::runtime_error {
public:
    CpuFault(const std::string& what, uint16_t cs, uint16_t ip)
        : std::runtime_error(what), cs_(cs), ip_(ip) {}
    uint16_t cs() const { return cs_; }
    uint16_t ip() const { return ip_; }

private:
    uint16_t cs_, ip_;
};

class Cpu {
public:
    // Over four times what the largest call within the driver's limits was
    // measured to take (tool::kLargestCallMillions).
    static constexpr uint64_t kDefaultInstructionLimit = 500'000'000;

    explicit Cpu(pc::Machine& machine);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    pc::Machine& machine() { return machine_; }
    uint8_t* memory() { return memory_; }  // the PC's 1 MiB

    void setInstructionLimit(uint64_t limit) { limit_ = limit; }
    uint64_t instructionLimit() const { return limit_; }

    // Takes effect from the next run; seeds the undefined flags anew.
    void setCpu286(const Cpu286Settings& settings);
    const Cpu286Settings& cpu286() const { return settings286_; }
    // 80286 clocks of the last run() (0 with the mode off), and its parts.
    uint64_t lastRunClocks() const { return counts286_.clocks; }
    const Cpu286Counts& lastRunCounts() const { return counts286_; }

    CpuRegisters registers() const;
    void setRegisters(const CpuRegisters& r);

    // Runs from CS:IP until a HLT; returns the instructions executed.
    // Throws CpuFault when the run ends any other way.
    uint64_t run();

    // Records that the run must end (called from the emulator's hooks).
    void stopWithFault(const std::string& what, uint16_t cs, uint16_t ip);

    // Watches data writes to the linear range [begin, begin + bytes) (one
    // range at a time; bytes 0: none), the addresses in `ignored` left out.
    // lowestWrite() is the lowest address written there since the watch was
    // set, or begin + bytes when none was.
    void watchWrites(uint32_t begin, uint32_t bytes, std::span<const uint32_t> ignored = {}) {
        watchBegin_ = begin;
        watchBytes_ = bytes;
        lowestWrite_ = begin + bytes;
        ignored_.assign(ignored.begin(), ignored.end());
    }
    uint32_t lowestWrite() const { return lowestWrite_; }
    // Called for every data write of `bytes` bytes from addr up. Only a write
    // below the lowest so far can lower it, so the common case is one compare.
    void noteWrite(uint32_t addr, uint32_t bytes) {
        if (addr - watchBegin_ < watchBytes_ && addr < lowestWrite_) noteWatchedWrite(addr, bytes);
    }

    // Called for every data read and write: the 80286 mode's bus model.
    void noteDataAccess(uint32_t addr, uint32_t bytes) {
        const uint32_t odd = addr & 1;
        const uint32_t cycles = bytes == 1 ? 1 : (bytes / 2) * (1 + odd);
        bus_.oddWords += bytes == 1 ? 0 : (bytes / 2) * odd;
        if (addr - kVideoBegin < kVideoBytes)
            bus_.video += cycles;
        else
            bus_.main += cycles;
    }
    // Called before each instruction in the 80286 mode.
    bool before286Instruction();

private:
    static constexpr uint32_t kVideoBegin = 0xB8000, kVideoBytes = 0x8000;
    void noteWatchedWrite(uint32_t addr, uint32_t bytes);
    // Ends the run with `message`, CS:IP in it already.
    void recordFault(const std::string& message, uint16_t cs, uint16_t ip);

    pc::Machine& machine_;
    uint8_t* memory_;
    x86emu_s* emu_;
    uint64_t limit_ = kDefaultInstructionLimit;
    bool faulted_ = false;
    std::string faultWhat_;
    uint16_t faultCs_ = 0, faultIp_ = 0;
    uint32_t watchBegin_ = 0, watchBytes_ = 0, lowestWrite_ = 0;
    std::vector<uint32_t> ignored_;
    Cpu286Settings settings286_;
    std::unique_ptr<Cpu286Mode> mode286_;
    Cpu286Counts counts286_;
    BusTally bus_;
    std::string fault286_;
};

}  // namespace host
