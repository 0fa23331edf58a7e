// Native port: the driver runs as host code over the emulated PC's 1 MiB.
// Memory accesses are plain byte operations on its cells; the services go
// to the emulated PC bound by the native driver (native/). The cells are not
// of a character type (pc/memory_cell.hpp), so a store into the frame buffer
// does not make the compiler reload g_memory or the driver's state.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/memory_cell.hpp"

namespace port {

using Cell = pc::MemoryCell;

// 1 MiB of the emulated PC; bound before any driver code runs.
inline constinit Cell* g_memory = nullptr;
inline constexpr uint32_t kVideoBase = 0xB8000;

inline uint8_t get(const Cell* p) { return static_cast<uint8_t>(*p); }
inline void set(Cell* p, uint8_t v) { *p = Cell{v}; }
inline Cell* fbCell(uint16_t off) { return g_memory + kVideoBase + off; }

inline uint32_t linearAddress(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & 0xFFFFF;
}

inline uint8_t fbRead(uint16_t off) { return get(fbCell(off)); }
inline void fbWrite(uint16_t off, uint8_t v) { set(fbCell(off), v); }
inline void fbOr(uint16_t off, uint8_t v) { set(fbCell(off), get(fbCell(off)) | v); }
inline void fbXor(uint16_t off, uint8_t v) { set(fbCell(off), get(fbCell(off)) ^ v); }
inline void fbAnd(uint16_t off, uint8_t v) { set(fbCell(off), get(fbCell(off)) & v); }

// Runs of count whole frame-buffer bytes from off upwards, inside the 32 KB:
// set to v, or XORed with v. The byte pointer is taken once, so the run is
// one memset or one loop the compiler can widen. A longer fill's length is
// hidden from the compiler, which would otherwise expand a bounded memset
// into a slow-starting rep stos instead of calling the library's.
// Runs of up to 64 bytes, the most common, are stores of the pattern eight
// bytes at a time, the last one overlapping, instead of a call.
inline void fbFill(uint16_t off, uint8_t v, uint16_t count) {
    Cell* p = fbCell(off);
    if (count <= 64) {
        const uint64_t pattern = 0x0101010101010101ull * v;
        if (count >= 8) {
            for (uint16_t i = 0; i + 8 < count; i = static_cast<uint16_t>(i + 8)) std::memcpy(p + i, &pattern, 8);
            std::memcpy(p + count - 8, &pattern, 8);
        } else if (count >= 4) {
            std::memcpy(p, &pattern, 4);
            std::memcpy(p + count - 4, &pattern, 4);
        } else if (count != 0) {
            set(p, v);
            set(p + (count >> 1), v);
            set(p + count - 1, v);
        }
        return;
    }
    size_t n = count;
    asm("" : "+r"(n));
    std::memset(p, v, n);
}
inline void fbXorFill(uint16_t off, uint8_t v, uint16_t count) {
    Cell* p = fbCell(off);
    for (uint16_t i = 0; i < count; ++i) set(p + i, get(p + i) ^ v);
}

// v combined into count bytes from off, each 80 bytes below the last (the
// rows of one bank), inside the 32 KB.
inline constexpr uint16_t kBankRowStep = 80;
inline void fbOrColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (Cell* p = fbCell(off); count != 0; --count, p += kBankRowStep) set(p, get(p) | v);
}
inline void fbXorColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (Cell* p = fbCell(off); count != 0; --count, p += kBankRowStep) set(p, get(p) ^ v);
}
inline void fbAndColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (Cell* p = fbCell(off); count != 0; --count, p += kBankRowStep) set(p, get(p) & v);
}

inline uint8_t farRead8(uint16_t seg, uint16_t off) { return get(g_memory + linearAddress(seg, off)); }
inline void farWrite8(uint16_t seg, uint16_t off, uint8_t v) { set(g_memory + linearAddress(seg, off), v); }
static_assert(std::endian::native == std::endian::little, "words are copied as the x86 lays them out");

// A word whose two bytes lie side by side in the 1 MiB (neither at the end of
// the segment nor at the end of memory) is one little-endian 16-bit access.
inline bool wordInOnePiece(uint16_t off, uint32_t linear) { return off != 0xFFFF && linear != 0xFFFFF; }
inline uint16_t farRead16(uint16_t seg, uint16_t off) {
    const uint32_t a = linearAddress(seg, off);
    if (wordInOnePiece(off, a)) {
        uint16_t v;
        std::memcpy(&v, g_memory + a, 2);
        return v;
    }
    return static_cast<uint16_t>(farRead8(seg, off) | (farRead8(seg, static_cast<uint16_t>(off + 1)) << 8));
}
inline void farWrite16(uint16_t seg, uint16_t off, uint16_t v) {
    const uint32_t a = linearAddress(seg, off);
    if (wordInOnePiece(off, a)) {
        std::memcpy(g_memory + a, &v, 2);
        return;
    }
    farWrite8(seg, off, static_cast<uint8_t>(v));
    farWrite8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
}

// Writes count copies of word v from seg:off upwards. Callers keep the run
// inside the segment (off + 2 * count <= 0x10000).
inline void farFill16(uint16_t seg, uint16_t off, uint16_t v, uint16_t count) {
    for (; count != 0; --count, off = static_cast<uint16_t>(off + 2)) farWrite16(seg, off, v);
}

// Writes count copies of the two words of v (low word first) from seg:off
// upwards, under the same rule as farFill16. A run that does not reach the
// end of the 1 MiB is the pattern stored once and then copied onto the
// bytes after it, doubling each time, so a long run is a few block copies.
inline void farFill32(uint16_t seg, uint16_t off, uint32_t v, uint16_t count) {
    const uint32_t a = linearAddress(seg, off);
    if (a + 4u * count <= 0x100000) {
        if (count == 0) return;
        Cell* p = g_memory + a;
        const uint32_t total = 4u * count;
        std::memcpy(p, &v, 4);
        uint32_t done = 4;
        for (; 2 * done <= total; done *= 2) std::memcpy(p + done, p, done);
        if (done < total) std::memcpy(p + done, p, total - done);
        return;
    }
    for (; count != 0; --count, off = static_cast<uint16_t>(off + 4)) {
        farWrite16(seg, off, static_cast<uint16_t>(v));
        farWrite16(seg, static_cast<uint16_t>(off + 2), static_cast<uint16_t>(v >> 16));
    }
}

// Block copies of count bytes, moving upwards. Frame-buffer runs stay inside
// the 32 KB; far offsets wrap inside their segment as string moves do.
inline void fbCopyToFar(uint16_t seg, uint16_t off, uint16_t fbOff, uint16_t count) {
    for (; count != 0; --count, ++fbOff, off = static_cast<uint16_t>(off + 1))
        g_memory[linearAddress(seg, off)] = *fbCell(fbOff);
}
inline void fbCopyFromFar(uint16_t fbOff, uint16_t seg, uint16_t off, uint16_t count) {
    for (; count != 0; --count, ++fbOff, off = static_cast<uint16_t>(off + 1))
        *fbCell(fbOff) = g_memory[linearAddress(seg, off)];
}
inline void farCopy(uint16_t dstSeg, uint16_t dstOff, uint16_t srcSeg, uint16_t srcOff, uint16_t count) {
    for (; count != 0; --count, dstOff = static_cast<uint16_t>(dstOff + 1),
                       srcOff = static_cast<uint16_t>(srcOff + 1))
        g_memory[linearAddress(dstSeg, dstOff)] = g_memory[linearAddress(srcSeg, srcOff)];
}

inline bool farApartFromFb(uint16_t seg, uint16_t off, uint32_t count) {
    const uint32_t a = linearAddress(seg, off);
    return uint32_t{off} + count <= 0x10000 && a + count <= 0x100000 &&
           (a + count <= kVideoBase || a >= kVideoBase + 0x8000);
}

// Far bytes moved right by shift and combined into the frame buffer (see
// port.hpp). A source that lies in one piece and apart from the bytes it is
// combined into is read through one pointer, in loops the compiler can
// widen; any other goes byte by byte in the same order.
template <class Combine>
inline void combineApart(Cell* __restrict d, const Cell* __restrict s, uint32_t count, uint8_t shift,
                         Combine combine) {
    const auto put = [&](uint32_t i, uint8_t v) { set(d + i, combine(get(d + i), v)); };
    const auto src = [&](uint32_t i) { return get(s + i); };
    if (shift == 0) {
        for (uint32_t i = 0; i < count; ++i) put(i, src(i));
        return;
    }
    const unsigned back = 8u - shift;
    put(0, static_cast<uint8_t>(src(0) >> shift));
    for (uint32_t i = 1; i < count; ++i) put(i, static_cast<uint8_t>((src(i - 1) << back) | (src(i) >> shift)));
    put(count, static_cast<uint8_t>(src(count - 1) << back));
}
template <class Combine>
inline void fbCombineFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift,
                             Combine combine) {
    if (count == 0) return;
    Cell* d = fbCell(off);
    const uint32_t a = linearAddress(seg, src);
    const uint32_t written = count + (shift != 0 ? 1u : 0u);
    const bool onePiece = uint32_t{src} + count <= 0x10000 && a + count <= 0x100000;
    const bool apart = a + count <= kVideoBase + off || a >= kVideoBase + off + written;
    if (onePiece && apart) {
        combineApart(d, g_memory + a, count, shift, combine);
        return;
    }
    uint8_t carry = 0;
    for (uint16_t i = 0; i < count; ++i, src = static_cast<uint16_t>(src + 1)) {
        const uint8_t b = farRead8(seg, src);
        set(d + i, combine(get(d + i), static_cast<uint8_t>(shift == 0 ? b : (carry << (8 - shift)) | (b >> shift))));
        carry = b;
    }
    if (shift != 0) set(d + count, combine(get(d + count), static_cast<uint8_t>(carry << (8 - shift))));
}
template <class Combine>
inline void fbCombineRowsFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift,
                                 uint16_t rows, uint16_t srcStep, Combine combine) {
    if (count == 0) return;
    Cell* d = fbCell(off);
    const Cell* s = g_memory + linearAddress(seg, src);
    for (; rows != 0; --rows, d += kBankRowStep, s += srcStep) combineApart(d, s, count, shift, combine);
}
inline void fbOrRowsFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift,
                            uint16_t rows, uint16_t srcStep) {
    fbCombineRowsFromFar(off, seg, src, count, shift, rows, srcStep,
                         [](uint8_t d, uint8_t v) { return static_cast<uint8_t>(d | v); });
}
inline void fbXorRowsFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift,
                             uint16_t rows, uint16_t srcStep) {
    fbCombineRowsFromFar(off, seg, src, count, shift, rows, srcStep,
                         [](uint8_t d, uint8_t v) { return static_cast<uint8_t>(d ^ v); });
}
inline void fbOrFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift) {
    fbCombineFromFar(off, seg, src, count, shift, [](uint8_t d, uint8_t v) { return static_cast<uint8_t>(d | v); });
}
inline void fbXorFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift) {
    fbCombineFromFar(off, seg, src, count, shift, [](uint8_t d, uint8_t v) { return static_cast<uint8_t>(d ^ v); });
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
