// Native port: the driver runs as host code over the emulated PC's 1 MiB.
// Memory accesses are plain byte operations on that array; the services go
// to the emulated PC bound by the native driver (native/).
#pragma once
#include <cstdint>

namespace port {

// 1 MiB of the emulated PC; bound before any driver code runs.
inline constinit uint8_t* g_memory = nullptr;
inline constexpr uint32_t kVideoBase = 0xB8000;

inline uint32_t linearAddress(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & 0xFFFFF;
}

inline uint8_t fbRead(uint16_t off) { return g_memory[kVideoBase + off]; }
inline void fbWrite(uint16_t off, uint8_t v) { g_memory[kVideoBase + off] = v; }
inline void fbOr(uint16_t off, uint8_t v) { g_memory[kVideoBase + off] |= v; }
inline void fbXor(uint16_t off, uint8_t v) { g_memory[kVideoBase + off] ^= v; }
inline void fbAnd(uint16_t off, uint8_t v) { g_memory[kVideoBase + off] &= v; }

inline uint8_t farRead8(uint16_t seg, uint16_t off) { return g_memory[linearAddress(seg, off)]; }
inline void farWrite8(uint16_t seg, uint16_t off, uint8_t v) { g_memory[linearAddress(seg, off)] = v; }
inline uint16_t farRead16(uint16_t seg, uint16_t off) {
    return static_cast<uint16_t>(farRead8(seg, off) | (farRead8(seg, static_cast<uint16_t>(off + 1)) << 8));
}
inline void farWrite16(uint16_t seg, uint16_t off, uint16_t v) {
    farWrite8(seg, off, static_cast<uint8_t>(v));
    farWrite8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
}

// Writes count copies of word v from seg:off upwards. Callers keep the run
// inside the segment (off + 2 * count <= 0x10000).
inline void farFill16(uint16_t seg, uint16_t off, uint16_t v, uint16_t count) {
    for (; count != 0; --count, off = static_cast<uint16_t>(off + 2)) farWrite16(seg, off, v);
}

// Block copies of count bytes, moving upwards. Frame-buffer runs stay inside
// the 32 KB; far offsets wrap inside their segment as string moves do.
inline void fbCopyToFar(uint16_t seg, uint16_t off, uint16_t fbOff, uint16_t count) {
    for (; count != 0; --count, ++fbOff, off = static_cast<uint16_t>(off + 1))
        g_memory[linearAddress(seg, off)] = g_memory[kVideoBase + fbOff];
}
inline void fbCopyFromFar(uint16_t fbOff, uint16_t seg, uint16_t off, uint16_t count) {
    for (; count != 0; --count, ++fbOff, off = static_cast<uint16_t>(off + 1))
        g_memory[kVideoBase + fbOff] = g_memory[linearAddress(seg, off)];
}
inline void farCopy(uint16_t dstSeg, uint16_t dstOff, uint16_t srcSeg, uint16_t srcOff, uint16_t count) {
    for (; count != 0; --count, dstOff = static_cast<uint16_t>(dstOff + 1),
                       srcOff = static_cast<uint16_t>(srcOff + 1))
        g_memory[linearAddress(dstSeg, dstOff)] = g_memory[linearAddress(srcSeg, srcOff)];
}

// Argument words of an operation, in stack order (word 0 pushed last).
using ArgWords = const uint16_t*;
inline uint16_t argWord(ArgWords words, int i) { return words[i]; }

void dosCall(Regs& r);
void biosCall(Regs& r);
inline uint16_t interruptsOff() { return 0; }
inline void interruptsRestore(uint16_t) {}

uint16_t driverSegment();
uint16_t dataAreaParagraph();
uint16_t dataAreaBytes();

}  // namespace port
