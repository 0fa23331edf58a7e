/*
 * Prints through snprintf, where the width only pads: hexDigits(0x1234, 2) gives "1234".
 */
#include "host/hex_text.hpp"

#include <cstdio>

namespace host {

std::string hexDigits(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

}  // namespace host
