// Counts in messages: "1 byte", "2 bytes", "1 entry", "3 entries".
#pragma once
#include <cstdint>
#include <string>

namespace host {

inline std::string counted(uint64_t n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

inline std::string counted(uint64_t n, const std::string& singular) { return counted(n, singular, singular + "s"); }

}  // namespace host
