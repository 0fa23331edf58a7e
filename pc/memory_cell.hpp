// The type of one byte of the emulated PC's memory. It is not a character
// type: code that stores through a MemoryCell* (the native driver's port)
// is compiled knowing the store changes none of its own pointers or
// counters, so they stay in registers across frame-buffer writes. The PC
// and its users read and write the cells as bytes, which the language
// allows for any object.
#pragma once
#include <cstdint>

namespace pc {

enum class MemoryCell : uint8_t {};

}  // namespace pc
