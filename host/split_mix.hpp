// SplitMix64: a small, fast, well-mixed pseudo-random sequence for values
// that must repeat from run to run (the caller registers of image calls,
// the flags the 80286 leaves undefined).
#pragma once
#include <cstdint>

namespace host {

// The next value of the sequence whose state is `state`.
inline uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E37'79B9'7F4A'7C15);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
    return z ^ (z >> 31);
}

}  // namespace host
