// Files written whole or not at all: the bytes go to a temporary file beside
// the target, which is renamed over it once complete.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace host {

// Throws std::runtime_error naming the file and the cause; the target is
// then left as it was.
void writeFileWhole(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
