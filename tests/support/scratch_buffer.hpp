// The ScratchBuffer seen from a test: its segment, its bytes on the native PC
// (equal on both after every call), and a known pattern put into it on both
// PCs so that bytes an operation leaves alone can be told from bytes it wrote.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "pc/memory.hpp"
#include "tests/support/differential.hpp"

namespace t3100test {

inline constexpr uint16_t kScratchBufferBytes = 0x4000;
inline constexpr uint16_t kScratchHalfOffset = 0x2000;

// The segment GetScratchBuffer reports; 0 while none is held.
inline uint16_t scratchSegment(Both& both) { return both.call("GetScratchBuffer", {}).dx; }

inline std::vector<uint8_t> scratchBytes(Both& both, uint16_t seg) {
    std::vector<uint8_t> v(kScratchBufferBytes);
    both.native().memory().copyOut(pc::linear(seg, 0), v.data(), v.size());
    return v;
}

// Byte i of the ScratchBuffer becomes pattern(i) on both PCs.
inline uint8_t scratchPattern(uint32_t i) { return static_cast<uint8_t>(0xA5 ^ (i * 7) ^ (i >> 8)); }
inline void fillScratch(Both& both, uint16_t seg) {
    std::vector<uint8_t> v(kScratchBufferBytes);
    for (uint32_t i = 0; i < v.size(); ++i) v[i] = scratchPattern(i);
    both.native().memory().copyIn(pc::linear(seg, 0), v.data(), v.size());
    both.image().memory().copyIn(pc::linear(seg, 0), v.data(), v.size());
    both.compare("filling the ScratchBuffer");
}

}  // namespace t3100test
