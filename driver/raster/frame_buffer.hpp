// The bottom of the raster layer: where screen pixels lie in video memory and
// the rules every raster write combines by.
//
// Video memory (segment 0xB800, 32 KB): row y starts at
// (y mod 4) * 0x2000 + (y div 4) * 80; bit 7 of a byte is its leftmost pixel.
// Raster routines take screen coordinates and never clip: callers guarantee
// 0 <= x <= 639 and 0 <= y <= 399 for every pixel touched.
#pragma once
#include <array>
#include <cstdint>

#include "driver/port/port.hpp"
#include "driver/state/graphics_state.hpp"

namespace drv::raster {

inline constexpr uint16_t kRowBytes = 80;
inline constexpr uint16_t kBankBytes = 0x2000;
inline constexpr uint16_t kScreenRows = 400;

constexpr std::array<uint16_t, kScreenRows> makeRowTable() {
    std::array<uint16_t, kScreenRows> t{};
    for (uint16_t y = 0; y < kScreenRows; ++y)
        t[y] = static_cast<uint16_t>((y % 4) * kBankBytes + (y / 4) * kRowBytes);
    return t;
}
inline constexpr std::array<uint16_t, kScreenRows> kRowTable = makeRowTable();

inline constexpr uint8_t kLeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr uint8_t kRightMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
inline constexpr uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// Offset of the byte holding pixel (x, y). Frame-buffer access is set up by
// the entry layer for the whole call, so the offset can be used at once.
inline uint16_t PixelAddress(uint16_t x, uint16_t y) {
    return static_cast<uint16_t>(kRowTable[y] + (x >> 3));
}

// Row steps: one row down or up from offset o without a table lookup.
inline uint16_t rowDown(uint16_t o) {
    o = static_cast<uint16_t>(o + kBankBytes);
    if (o >= 0x8000) o = static_cast<uint16_t>(o - 0x7FB0);
    return o;
}
inline uint16_t rowUp(uint16_t o) {
    return static_cast<uint16_t>(o < kBankBytes ? o + 0x5FB0 : o - kBankBytes);
}
// Down one row from the byte just past a copied 80-byte row.
inline uint16_t rowDownAfterCopy(uint16_t o) {
    o = static_cast<uint16_t>(o + 0x1FB0);
    if (o >= 0x8000) o = static_cast<uint16_t>(o - 0x7FB0);
    return o;
}

// Combining rules. put() combines a pattern into one byte; wholeRun()
// writes n bytes that the pattern covers completely from o upwards as one
// block; putBankColumn() combines a pattern into n bytes from o, each one
// bank row (80 bytes, four screen rows) below the last; putFromFar() combines n far bytes moved right by a shift
// (port.hpp), and putRowsFromFar() does so for the rows of one bank.
struct OrRule {
    static void put(uint16_t o, uint8_t p) { port::fbOr(o, p); }
    static void putFromFar(uint16_t o, uint16_t seg, uint16_t src, uint16_t n, uint8_t shift) {
        port::fbOrFromFar(o, seg, src, n, shift);
    }
    static void putRowsFromFar(uint16_t o, uint16_t seg, uint16_t src, uint16_t n, uint8_t shift, uint16_t rows,
                               uint16_t srcStep) {
        port::fbOrRowsFromFar(o, seg, src, n, shift, rows, srcStep);
    }
    static void wholeRun(uint16_t o, uint16_t n) { port::fbFill(o, 0xFF, n); }
    static void putBankColumn(uint16_t o, uint8_t p, uint16_t n) { port::fbOrColumn(o, p, n); }
};
struct XorRule {  // also the invert rule
    static void put(uint16_t o, uint8_t p) { port::fbXor(o, p); }
    static void putFromFar(uint16_t o, uint16_t seg, uint16_t src, uint16_t n, uint8_t shift) {
        port::fbXorFromFar(o, seg, src, n, shift);
    }
    static void putRowsFromFar(uint16_t o, uint16_t seg, uint16_t src, uint16_t n, uint8_t shift, uint16_t rows,
                               uint16_t srcStep) {
        port::fbXorRowsFromFar(o, seg, src, n, shift, rows, srcStep);
    }
    static void wholeRun(uint16_t o, uint16_t n) { port::fbXorFill(o, 0xFF, n); }
    static void putBankColumn(uint16_t o, uint8_t p, uint16_t n) { port::fbXorColumn(o, p, n); }
};
using InvertRule = XorRule;
struct ClearRule {
    static void put(uint16_t o, uint8_t p) { port::fbAnd(o, static_cast<uint8_t>(~p)); }
    static void wholeRun(uint16_t o, uint16_t n) { port::fbFill(o, 0, n); }
    static void putBankColumn(uint16_t o, uint8_t p, uint16_t n) {
        port::fbAndColumn(o, static_cast<uint8_t>(~p), n);
    }
};

// Pattern p combined into one byte column from the row at offset o
// downwards, `rows` rows in all (at least 1), the rows of each bank
// together: four passes, each stepping 80 bytes down its bank. Consecutive
// screen rows lie 8 KB apart, so the write to one row would hold up the read
// of the next one; rows 80 bytes apart do not. Every row is combined once.
template <class Rule>
inline void columnByBank(uint16_t o, uint16_t rows, uint8_t p) {
    for (uint16_t pass = 0; pass < 4 && pass < rows; ++pass) {
        Rule::putBankColumn(o, p, static_cast<uint16_t>((rows - pass + 3) >> 2));
        o = rowDown(o);
    }
}

// Runs body.template operator()<Rule>() with the rule of the WriteMode in
// force, so that a routine picks its rule once per call, not per byte.
template <class Body>
inline void withWriteMode(Body&& body) {
    if (gs.writeMode == WriteMode::Xor)
        body.template operator()<XorRule>();
    else
        body.template operator()<OrRule>();
}

// Combines pattern p into byte o by the WriteMode.
inline void writeByMode(uint16_t o, uint8_t p) {
    if (gs.writeMode == WriteMode::Xor)
        port::fbXor(o, p);
    else
        port::fbOr(o, p);
}

// The bytes of one row's pixels x1 .. x2 (x1 <= x2), relative to the byte
// of x1: a masked left byte when x1 is not on a byte boundary, whole bytes,
// and a masked right byte (the only byte, with both masks, when the span
// lies in one byte). Worked out once for the many rows of a rectangle.
struct SpanBytes {
    bool oneByte;
    uint8_t leftMask;   // byte 0 when lead is 1
    uint16_t lead;      // 0 or 1: bytes before the whole ones
    uint16_t whole;     // whole bytes from byte lead
    uint8_t rightMask;  // byte lead + whole; the one byte's mask when oneByte
    SpanBytes(uint16_t x1, uint16_t x2) {
        const uint16_t a = x1 & 7;
        uint16_t n = static_cast<uint16_t>(x2 - x1);
        oneByte = a != 0 && n + a <= 7;
        leftMask = kLeftMask[a];
        lead = a != 0 ? 1 : 0;
        if (a != 0) n = static_cast<uint16_t>(x2 - (x1 & ~7u) - 8);
        whole = n >> 3;
        rightMask = oneByte ? static_cast<uint8_t>(kLeftMask[a] & kRightMask[x2 & 7]) : kRightMask[n & 7];
    }
    // The row whose byte of x1 is at offset o.
    template <class Rule>
    void put(uint16_t o) const {
        if (oneByte) {
            Rule::put(o, rightMask);
            return;
        }
        if (lead != 0) Rule::put(o, leftMask);
        o = static_cast<uint16_t>(o + lead);
        // The right end byte before the block of whole bytes: combined right
        // after the block store, its read would wait for that store.
        Rule::put(static_cast<uint16_t>(o + whole), rightMask);
        if (whole != 0) Rule::wholeRun(o, whole);
    }
};

// Row-span rule: combine pixels x1 .. x2 (x1 <= x2) of the row whose byte of
// x1 is at offset o.
template <class Rule>
inline void rowSpan(uint16_t o, uint16_t x1, uint16_t x2) {
    SpanBytes(x1, x2).put<Rule>(o);
}

// Column-span rule: combine pixels y1 .. y2 (y1 <= y2) of column x, bank by
// bank.
template <class Rule>
inline void columnSpan(uint16_t x, uint16_t y1, uint16_t y2) {
    columnByBank<Rule>(PixelAddress(x, y1), static_cast<uint16_t>(y2 - y1 + 1), kBitMask[x & 7]);
}

// One pixel, by the WriteMode.
inline void PlotPixel(uint16_t x, uint16_t y) { writeByMode(PixelAddress(x, y), kBitMask[x & 7]); }

}  // namespace drv::raster
