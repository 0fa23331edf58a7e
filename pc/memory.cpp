/*
 * Reads, writes and copies emulated memory, with addresses wrapping at 1 MiB. Words are
 * little-endian and built from two byte accesses, so each byte wraps on its own.
 */
#include "pc/memory.hpp"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {
// Works as a mask because the memory size is a power of two.
constexpr uint32_t kAddressMask = kMemorySize - 1;
}

// make_unique value-initialises the array, so memory starts out zeroed.
Memory::Memory() : bytes_(std::make_unique<std::array<MemoryCell, kMemorySize>>()) {}

uint16_t Memory::read16(uint32_t addr) const {
    // At 0xFFFFF the high byte comes from address 0, as read8 masks each address.
    return static_cast<uint16_t>(read8(addr) | (read8(addr + 1) << 8));
}

void Memory::write16(uint32_t addr, uint16_t v) {
    write8(addr, static_cast<uint8_t>(v));
    write8(addr + 1, static_cast<uint8_t>(v >> 8));
}

uint16_t Memory::read16(uint16_t seg, uint16_t off) const {
    const auto high = static_cast<uint16_t>(off + 1);
    return static_cast<uint16_t>(read8(seg, off) | (read8(seg, high) << 8));
}

void Memory::write16(uint16_t seg, uint16_t off, uint16_t v) {
    const auto high = static_cast<uint16_t>(off + 1);
    write8(seg, off, static_cast<uint8_t>(v));
    write8(seg, high, static_cast<uint8_t>(v >> 8));
}

void Memory::copyIn(uint32_t addr, const void* src, size_t n) {
    const auto* from = static_cast<const uint8_t*>(src);
    while (n > 0) {
        addr &= kAddressMask;
        // Each chunk stops at the end of the array: 32 bytes to 0xFFFF0 go as 16 there and, after
        // the mask turns 0x100000 into 0, 16 at address 0.
        const size_t chunk = std::min<size_t>(n, kMemorySize - addr);
        std::memcpy(data() + addr, from, chunk);
        from += chunk;
        addr += static_cast<uint32_t>(chunk);
        n -= chunk;
    }
}

void Memory::copyOut(uint32_t addr, void* dst, size_t n) const {
    auto* to = static_cast<uint8_t*>(dst);
    while (n > 0) {
        // Masking on every pass is what brings the address back to 0 after a chunk that reached
        // the end.
        addr &= kAddressMask;
        const size_t chunk = std::min<size_t>(n, kMemorySize - addr);
        std::memcpy(to, data() + addr, chunk);
        to += chunk;
        addr += static_cast<uint32_t>(chunk);
        n -= chunk;
    }
}

}  // namespace pc
