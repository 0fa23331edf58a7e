// One MiB of real-mode memory. Every segment:offset maps to seg*16 + off with
// wrap-around at 1 MiB, so no address formed by the driver or the CPU can
// reach outside the array.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/memory_cell.hpp"

namespace pc {

inline constexpr uint32_t kMemorySize = 1u << 20;
inline constexpr uint16_t kVideoSegment = 0xB800;
inline constexpr uint32_t kVideoBytes = 0x8000;

constexpr uint32_t linear(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & (kMemorySize - 1);
}

class Memory {
public:
    Memory();

    uint8_t* data() { return reinterpret_cast<uint8_t*>(bytes_->data()); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_->data()); }
    MemoryCell* cells() { return bytes_->data(); }

    uint8_t read8(uint32_t addr) const { return data()[addr & (kMemorySize - 1)]; }
    void write8(uint32_t addr, uint8_t v) { data()[addr & (kMemorySize - 1)] = v; }
    uint16_t read16(uint32_t addr) const;
    void write16(uint32_t addr, uint16_t v);

    uint8_t read8(uint16_t seg, uint16_t off) const { return read8(linear(seg, off)); }
    void write8(uint16_t seg, uint16_t off, uint8_t v) { write8(linear(seg, off), v); }
    // Word access within a segment: the high byte of offset 0xFFFF is at
    // offset 0x0000 of the same segment, as on a real-mode CPU.
    uint16_t read16(uint16_t seg, uint16_t off) const;
    void write16(uint16_t seg, uint16_t off, uint16_t v);

    // Bulk copies with the same wrap-around rule.
    void copyIn(uint32_t addr, const void* src, size_t n);
    void copyOut(uint32_t addr, void* dst, size_t n) const;

    uint8_t* videoMemory() { return data() + linear(kVideoSegment, 0); }

private:
    std::unique_ptr<std::array<MemoryCell, kMemorySize>> bytes_;
};

}  // namespace pc
