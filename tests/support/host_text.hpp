// Strings in the host block for the text operations.
//
//   const uint16_t s = pokeCounted(both, kTextOffset, "AB");
//   both.call("DrawText", {both.hostSeg(), s, 10, 20});
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/differential.hpp"

namespace t3100test {

// Past the open operations' results (0x10 .. 0x12); room for 255 codes.
inline constexpr uint16_t kTextOffset = 0x100;

// A length byte, then the codes; returns the offset.
inline uint16_t pokeCounted(Both& both, uint16_t offset, std::string_view codes) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(codes.size())};
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    both.poke(offset, bytes);
    return offset;
}

// The codes as they are (the caller puts in the terminator it wants).
inline uint16_t pokeCodes(Both& both, uint16_t offset, std::string_view codes) {
    both.poke(offset, std::vector<uint8_t>(codes.begin(), codes.end()));
    return offset;
}

}  // namespace t3100test
