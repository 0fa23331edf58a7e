// Hexadecimal text for the host's messages and traces.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// v in upper-case hexadecimal, zero-padded to `digits`, no prefix:
// hexDigits(0xB8, 4) is "00B8".
std::string hexDigits(uint32_t v, int digits);

}  // namespace host
