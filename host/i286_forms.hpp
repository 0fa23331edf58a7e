// The shape of the 80286's instruction forms as tools/i286_timings.cpp writes
// them from host/i286_timings.tsv (whose header describes each field).
#pragma once
#include <cstdint>

namespace host::i286 {

// base + m (when plusM) + perN * n clocks.
struct Clocks {
    uint16_t base = 0;
    uint8_t perN = 0;
    bool plusM = false;
};

enum class Stack : uint8_t { None, Push, Pop, Leave, Enter };

// The arithmetic flags, as bits of FLAGS.
inline constexpr uint16_t kCF = 0x0001, kPF = 0x0004, kAF = 0x0010, kZF = 0x0040, kSF = 0x0080, kOF = 0x0800;

struct Form {
    // One; two: taken, not taken; three: ENTER at level 0, 1 and more.
    Clocks clocks[3];
    uint8_t alternatives = 1;
    Stack stack = Stack::None;
    uint8_t stackWords = 0;
    uint16_t undefined = 0;     // flags left undefined
    bool overflowAboveOne = false;  // OF undefined when the count is above 1
    const char* name = "";
};

// Where a form applies: opcode 0x00-0xFF, or 0x100 + the byte after 0F.
struct Key {
    uint16_t opcode = 0;
    uint8_t ext = 0;    // 0-7, or kAnyExt
    uint8_t rm = 0;     // kRegister, kMemory or kEither
    bool rep = false;
    uint8_t bytes = 0;  // the memory operand's size
    uint16_t form = 0;  // index into kForms
};
inline constexpr uint8_t kAnyExt = 8;
inline constexpr uint8_t kRegister = 0, kMemory = 1, kEither = 2;

}  // namespace host::i286
