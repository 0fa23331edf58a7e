// The emulated CPU's 80286 mode: before each instruction runs, it is decoded
// (Capstone, 16-bit mode, cached by linear address with its bytes checked)
// and looked up in the 80286's instruction forms (host/i286_timings.tsv).
//
// - An instruction without a form (a size or FS/GS prefix, a 386 opcode, a 0F
//   opcode beyond the 80286's) is refused as the invalid-opcode exception;
//   a word or longer operand that crosses offset 0xFFFF of its segment
//   (ModR/M and direct operands, string elements at each repetition, the
//   stack's words) as exception 13. The instruction does not run.
// - After an instruction that leaves flags undefined, those flags are
//   overwritten from a seeded pseudo-random sequence.
// - Each instruction is charged its form's clocks (m: the length of the
//   next instruction run; n: repetitions, shift count, nesting level; one
//   more for a base + index + displacement address), and the bus model adds
//   a cycle of 2 clocks for each odd-addressed word and the wait states of
//   every data bus cycle (main memory, video memory 0xB8000-0xBFFFF). The
//   code words fetched form a floor: between two control transfers that
//   leave the straight line (where the prefetch queue starts again), the
//   stretch takes at least its bus cycles, code words and data alike, at
//   2 clocks plus the wait states each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/cpu.hpp"

struct x86emu_s;

namespace host {

class Cpu286Mode {
public:
    explicit Cpu286Mode(const uint8_t* memory);
    ~Cpu286Mode();
    Cpu286Mode(const Cpu286Mode&) = delete;
    Cpu286Mode& operator=(const Cpu286Mode&) = delete;

    // Seeds the undefined flags' sequence anew.
    void configure(const Cpu286Settings& settings);

    void beginRun();
    // Before each instruction; false when it is refused, `fault` saying why
    // (the exception, CS:IP, the bytes and the instruction).
    bool beforeInstruction(x86emu_s* emu, const BusTally& bus, std::string& fault);
    void endRun();
    const Cpu286Counts& counts() const { return counts_; }

private:
    // One decoded instruction, as the cache keeps it.
    struct Decoded {
        uint32_t linear = ~0u;
        uint8_t length = 0;
        uint8_t bytes[10] = {};
        uint16_t form = 0;
        uint8_t memBytes = 0;    // the ModR/M or direct memory operand's size; 0: none
        uint8_t base = 0, index = 0;  // kNone, kBX, kBP, kSI, kDI
        uint16_t disp = 0;
        uint8_t segment = 3;     // the memory operand's (and a string source's): ES CS SS DS
        bool threePart = false;  // base + index + displacement
        bool rep = false;
        bool halt = false;
        bool into = false;
        uint8_t stringSource = 0, stringDestination = 0;  // element bytes through DS:SI, ES:DI
        bool stringCompares = false;  // CMPS, SCAS: REPE/REPNE may stop early
        bool repNotEqual = false;
        uint8_t countFrom = 0;   // kCountNone, kCountOne, kCountCL, kCountImmediate, kCountLevel
        uint8_t countImmediate = 0;
    };
    // The instruction that ran last, finished before the next one runs.
    struct Pending {
        uint16_t form = 0;
        uint32_t end = 0;       // linear address after it
        uint16_t cxBefore = 0;
        bool rep = false, threePart = false;
        unsigned n = 0;
        uint16_t undefined = 0;
        uint64_t codeWords = 0;
        BusTally bus;           // the tally before it ran
    };

    const Decoded* decode(uint32_t linear, const x86emu_s* emu, std::string& fault);
    bool checkOperands(const Decoded& d, const x86emu_s* emu, std::string& fault) const;
    void finish(const x86emu_s* emu, uint32_t linear, unsigned nextLength, const BusTally& bus);
    void closeStretch();
    std::string describe(const uint8_t* bytes, unsigned length) const;
    void readCode(uint32_t linear, uint8_t* out, unsigned n) const;

    const uint8_t* memory_;
    Cpu286Settings settings_;
    uint64_t flagState_ = 0;
    size_t capstone_ = 0;  // csh, opened at the first decode
    void* insn_ = nullptr;  // cs_insn
    std::vector<Decoded> cache_;
    Pending pending_;
    bool havePending_ = false;
    uint32_t fetchedEnd_ = 0;  // the end of the code words fetched (even, linear)
    uint64_t stretchExecution_ = 0, stretchBus_ = 0;
    Cpu286Counts counts_;
};

}  // namespace host
