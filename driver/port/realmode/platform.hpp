// Real-mode port: the driver runs as 16-bit x86 code inside its own segment
// (CS = DS = SS = ES during a call, set up by the entry layer, with GS holding
// the frame buffer's segment 0xB800). Everything outside the segment is
// reached through a segment override: GS for the frame buffer, FS for far
// memory. Offsets are zero-extended, so 32-bit addressing never exceeds
// 0xFFFF.
#pragma once
#include <cstdint>

// The port's accessors are a few instructions each: always inlined, since
// -Os would otherwise call them per byte.
#define PORT_INLINE [[gnu::always_inline]] inline

namespace port {

PORT_INLINE uint8_t fbRead(uint16_t off) {
    uint8_t v;
    asm volatile("movb %%gs:(%1), %0" : "=q"(v) : "r"(static_cast<uint32_t>(off)));
    return v;
}
PORT_INLINE void fbWrite(uint16_t off, uint8_t v) {
    asm volatile("movb %0, %%gs:(%1)" : : "q"(v), "r"(static_cast<uint32_t>(off)));
}
PORT_INLINE void fbOr(uint16_t off, uint8_t v) {
    asm volatile("orb %0, %%gs:(%1)" : : "q"(v), "r"(static_cast<uint32_t>(off)) : "cc");
}
PORT_INLINE void fbXor(uint16_t off, uint8_t v) {
    asm volatile("xorb %0, %%gs:(%1)" : : "q"(v), "r"(static_cast<uint32_t>(off)) : "cc");
}
PORT_INLINE void fbAnd(uint16_t off, uint8_t v) {
    asm volatile("andb %0, %%gs:(%1)" : : "q"(v), "r"(static_cast<uint32_t>(off)) : "cc");
}

// Runs of count whole frame-buffer bytes from off upwards, inside the 32 KB:
// set to v with one string store (ES, the destination of string stores, is
// the driver's segment everywhere else, so it is put back at once), or XORed
// with v byte by byte.
PORT_INLINE void fbFill(uint16_t off, uint8_t v, uint16_t count) {
    uint16_t di = off, cx = count;
    asm volatile("pushw %%es\n\tpushw %%gs\n\tpopw %%es\n\trep stosb %%al, %%es:(%%di)\n\tpopw %%es"
                 : "+D"(di), "+c"(cx) : "a"(v) : "memory");
}
PORT_INLINE void fbXorFill(uint16_t off, uint8_t v, uint16_t count) {
    for (; count != 0; --count, ++off) fbXor(off, v);
}

// v combined into count bytes from off, each 80 bytes below the last (the
// rows of one bank), inside the 32 KB.
inline constexpr uint16_t kBankRowStep = 80;
PORT_INLINE void fbOrColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (; count != 0; --count, off = static_cast<uint16_t>(off + kBankRowStep)) fbOr(off, v);
}
PORT_INLINE void fbXorColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (; count != 0; --count, off = static_cast<uint16_t>(off + kBankRowStep)) fbXor(off, v);
}
PORT_INLINE void fbAndColumn(uint16_t off, uint8_t v, uint16_t count) {
    for (; count != 0; --count, off = static_cast<uint16_t>(off + kBankRowStep)) fbAnd(off, v);
}

PORT_INLINE uint8_t farRead8(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(v) : "r"(seg), "r"(static_cast<uint32_t>(off)) : "memory");
    return v;
}
PORT_INLINE void farWrite8(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %w1, %%fs\n\tmovb %0, %%fs:(%2)"
                 : : "q"(v), "r"(seg), "r"(static_cast<uint32_t>(off)) : "memory");
}
PORT_INLINE uint16_t farRead16(uint16_t seg, uint16_t off) {
    if (off == 0xFFFF)  // the high byte wraps to offset 0 of the segment
        return static_cast<uint16_t>(farRead8(seg, off) | (farRead8(seg, 0) << 8));
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(v) : "r"(seg), "r"(static_cast<uint32_t>(off)) : "memory");
    return v;
}
PORT_INLINE void farWrite16(uint16_t seg, uint16_t off, uint16_t v) {
    if (off == 0xFFFF) {
        farWrite8(seg, off, static_cast<uint8_t>(v));
        farWrite8(seg, 0, static_cast<uint8_t>(v >> 8));
        return;
    }
    asm volatile("movw %w1, %%fs\n\tmovw %0, %%fs:(%2)"
                 : : "r"(v), "r"(seg), "r"(static_cast<uint32_t>(off)) : "memory");
}

// Writes count copies of word v from seg:off upwards with one string store.
// Callers keep the run inside the segment (off + 2 * count <= 0x10000). ES
// is the driver's segment everywhere else, so it is put back at once.
PORT_INLINE void farFill16(uint16_t seg, uint16_t off, uint16_t v, uint16_t count) {
    uint32_t di = off, cx = count;
    asm volatile("pushw %%es\n\tmovw %w[seg], %%es\n\trep stosw %%ax, %%es:(%%edi)\n\tpopw %%es"
                 : "+D"(di), "+c"(cx) : "a"(v), [seg] "r"(seg) : "memory");
}

// Writes count copies of the two words of v (low word first), the same way.
PORT_INLINE void farFill32(uint16_t seg, uint16_t off, uint32_t v, uint16_t count) {
    uint32_t di = off, cx = count;
    asm volatile("pushw %%es\n\tmovw %w[seg], %%es\n\trep stosl %%eax, %%es:(%%edi)\n\tpopw %%es"
                 : "+D"(di), "+c"(cx) : "a"(v), [seg] "r"(seg) : "memory");
}

// Block copies of count bytes with one string move each, 16-bit addressing
// so that far offsets wrap inside their segment. Frame-buffer runs stay
// inside the 32 KB. The destination of a string move is ES, which is the
// driver's segment everywhere else, so it is put back at once; DF stays 0.
PORT_INLINE void fbCopyToFar(uint16_t seg, uint16_t off, uint16_t fbOff, uint16_t count) {
    uint16_t si = fbOff, di = off, cx = count;
    asm volatile("pushw %%es\n\tmovw %w[seg], %%es\n\trep movsb %%gs:(%%si), %%es:(%%di)\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx) : [seg] "r"(seg) : "memory");
}
PORT_INLINE void fbCopyFromFar(uint16_t fbOff, uint16_t seg, uint16_t off, uint16_t count) {
    uint16_t si = off, di = fbOff, cx = count;
    asm volatile("movw %w[seg], %%fs\n\tpushw %%es\n\tpushw %%gs\n\tpopw %%es\n\t"
                 "rep movsb %%fs:(%%si), %%es:(%%di)\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx) : [seg] "r"(seg) : "memory");
}
PORT_INLINE void farCopy(uint16_t dstSeg, uint16_t dstOff, uint16_t srcSeg, uint16_t srcOff, uint16_t count) {
    uint16_t si = srcOff, di = dstOff, cx = count;
    asm volatile("movw %w[src], %%fs\n\tpushw %%es\n\tmovw %w[dst], %%es\n\t"
                 "rep movsb %%fs:(%%si), %%es:(%%di)\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx) : [src] "r"(srcSeg), [dst] "r"(dstSeg) : "memory");
}

// Far bytes moved right by shift and combined into the frame buffer, byte
// by byte (see port.hpp).
template <class Combine>
PORT_INLINE void fbCombineFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift,
                                  Combine combine) {
    uint8_t carry = 0;
    for (; count != 0; --count, ++off, src = static_cast<uint16_t>(src + 1)) {
        const uint8_t b = farRead8(seg, src);
        combine(off, static_cast<uint8_t>(shift == 0 ? b : (carry << (8 - shift)) | (b >> shift)));
        carry = b;
    }
    if (shift != 0) combine(off, static_cast<uint8_t>(carry << (8 - shift)));
}
PORT_INLINE void fbOrFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift) {
    fbCombineFromFar(off, seg, src, count, shift, [](uint16_t o, uint8_t v) { fbOr(o, v); });
}
PORT_INLINE void fbXorFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count, uint8_t shift) {
    fbCombineFromFar(off, seg, src, count, shift, [](uint16_t o, uint8_t v) { fbXor(o, v); });
}

// Argument words of an operation, in stack order (word 0 pushed last): their
// place on the host's stack, segment in the high word.
using ArgWords = uint32_t;
PORT_INLINE uint16_t argWord(ArgWords words, int i) {
    return farRead16(static_cast<uint16_t>(words >> 16), static_cast<uint16_t>(words + 2 * i));
}

// The carry is stored after ES is popped (POP keeps the flags): the flag's
// memory operand may be addressed relative to the stack pointer.
PORT_INLINE void serviceCall(Regs& r, bool video) {
    uint8_t failed;
    if (video) {
        asm volatile("pushw %%es\n\tmovw %w[es], %%es\n\tint $0x10\n\tpopw %%es\n\tsetc %[cf]"
                     : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), [cf] "=m"(failed)
                     : [es] "S"(r.es) : "memory", "cc");
    } else {
        asm volatile("pushw %%es\n\tmovw %w[es], %%es\n\tint $0x21\n\tpopw %%es\n\tsetc %[cf]"
                     : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), [cf] "=m"(failed)
                     : [es] "S"(r.es) : "memory", "cc");
    }
    r.carry = failed != 0;
}
PORT_INLINE void dosCall(Regs& r) { serviceCall(r, false); }
PORT_INLINE void biosCall(Regs& r) { serviceCall(r, true); }

PORT_INLINE uint16_t interruptsOff() {
    uint16_t flags;
    asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
    return flags;
}
PORT_INLINE void interruptsRestore(uint16_t flags) {
    asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc");
}

PORT_INLINE uint16_t driverSegment() {
    uint16_t seg;
    asm("movw %%ds, %0" : "=r"(seg));
    return seg;
}

// Bounds of the data area, placed by the linker script.
extern "C" char t3100_data_start[], t3100_image_end[];
PORT_INLINE uint16_t dataAreaParagraph() {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(t3100_data_start) >> 4);
}
PORT_INLINE uint16_t dataAreaBytes() {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(t3100_image_end) -
                                 reinterpret_cast<uintptr_t>(t3100_data_start));
}

}  // namespace port
