// The port: the one narrow interface through which the driver reaches its
// platform. A build supplies these functions in namespace port from its own
// platform.hpp, found through the include path:
//   driver/port/native/platform.hpp    - over the emulated PC's memory array
// (the DOS image T3100.DRV is the same driver in assembly, image/).
//
// Frame buffer (segment 0xB800, offsets 0x0000-0x7FFF), valid during a call:
//   uint8_t fbRead(uint16_t off);            void fbWrite(uint16_t off, uint8_t v);
//   void fbOr(uint16_t off, uint8_t v);       void fbXor(uint16_t off, uint8_t v);
//   void fbAnd(uint16_t off, uint8_t v);
//   void fbFill(uint16_t off, uint8_t v, uint16_t count)     count bytes set to v
//   void fbXorFill(uint16_t off, uint8_t v, uint16_t count)  count bytes XORed with v
//     runs move upwards and stay inside the 32 KB
//   void fbOrColumn / fbXorColumn / fbAndColumn(uint16_t off, uint8_t v, uint16_t count)
//     v combined into count bytes from off, each 80 bytes below the last
//     (the rows of one bank), inside the 32 KB
//   void fbOrFromFar / fbXorFromFar(uint16_t off, uint16_t seg, uint16_t src, uint16_t count,
//                                   uint8_t shift)
//     count bytes of far memory from seg:src, as one bit string moved right
//     by shift (0 .. 7), combined into the frame buffer from off: count
//     bytes, one more when shift is not 0; byte by byte upwards, each source
//     byte read before the bytes after it are written; inside the 32 KB,
//     far offsets wrap inside their segment
//   void fbOrRowsFromFar / fbXorRowsFromFar(off, seg, src, count, shift, rows, srcStep)
//     the same for rows runs: run k combined from off + 80 k (the rows of
//     one bank) out of seg:src + srcStep k; the source, all of it, lies
//     apart from the frame buffer in one piece (farApartFromFb)
//   bool farApartFromFb(uint16_t seg, uint16_t off, uint32_t count)
//     whether count bytes from seg:off lie in one piece (no wrap of the
//     offset or of the address space) and share no byte with the frame buffer
// Far memory (host memory, the ScratchBuffer and ZoomTable blocks):
//   uint8_t farRead8(uint16_t seg, uint16_t off);   farWrite8(seg, off, v)
//   uint16_t farRead16(uint16_t seg, uint16_t off); farWrite16(seg, off, v)
//   void farFill16(seg, off, v, count)  count copies of word v, run kept in the segment
//   void farFill32(seg, off, v, count)  count copies of the two words of v, low word
//     first, run kept in the segment
//   void fbCopyToFar(seg, off, fbOff, count)    frame buffer -> far memory
//   void fbCopyFromFar(fbOff, seg, off, count)  far memory -> frame buffer
//   void farCopy(dstSeg, dstOff, srcSeg, srcOff, count)
//     block copies of count bytes; far offsets wrap inside their segment
//   Word accesses wrap at the end of the segment as a real-mode CPU would
//   see two byte accesses.
// Argument words of an operation (stack order, word 0 pushed last):
//   ArgWords; uint16_t argWord(ArgWords, int i);
// Services:
//   void dosCall(Regs&);   int 21h with DS = the driver's own segment
//   void biosCall(Regs&);  int 10h
//   uint16_t interruptsOff(); void interruptsRestore(uint16_t flags);
// The image:
//   uint16_t driverSegment();      the driver's own (code = data) segment
//   uint16_t dataAreaParagraph();  paragraphs from the code's start to the data area
//   uint16_t dataAreaBytes();      length of the data area in bytes
#pragma once
#include <cstdint>

namespace port {

// Registers of one software-interrupt call. ES is passed in; AX, BX, CX and
// DX come back with the carry flag.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
    bool carry = false;
};

}  // namespace port

#include "platform.hpp"
