// The minimal reference: the least work that draws each figure into a plain
// bit-packed buffer of 80-byte rows (bit 7 leftmost), with no clipping,
// mapping, interleaved banks or calling convention. It stands for the
// physical limit the driver is measured against: memset of the covered bytes
// for runs and fills, one tight Bresenham loop for lines.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/bitmap640.hpp"
#include "driver/raster/font8x8.hpp"

namespace bench::ref {

inline constexpr uint8_t kLeft[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr uint8_t kRight[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// Pixels x1 .. x2 (x1 <= x2) of one row: two masked end bytes and a memset.
inline void span(uint8_t* row, int x1, int x2) {
    uint8_t* a = row + (x1 >> 3);
    uint8_t* b = row + (x2 >> 3);
    if (a == b) {
        *a |= static_cast<uint8_t>(kLeft[x1 & 7] & kRight[x2 & 7]);
        return;
    }
    *a |= kLeft[x1 & 7];
    *b |= kRight[x2 & 7];
    std::memset(a + 1, 0xFF, static_cast<size_t>(b - a - 1));
}

inline void horizontal(uint8_t* buf, int x1, int x2, int y) { span(buf + y * kPitch, x1, x2); }

// Column x, rows y1 .. y2 (y1 <= y2).
inline void vertical(uint8_t* buf, int x, int y1, int y2) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    uint8_t* p = buf + y1 * kPitch + (x >> 3);
    for (int n = y2 - y1 + 1; n != 0; --n, p += kPitch) *p |= bit;
}

inline void rectangle(uint8_t* buf, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) span(buf + y * kPitch, x1, x2);
}

// Bresenham from the end with the smaller major coordinate, the minor
// coordinate stepping when the decision value is positive (so a line and its
// reverse set the same pixels).
inline void line(uint8_t* buf, int x1, int y1, int x2, int y2) {
    int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    if (adx >= ady) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int rowStep = y2 >= y1 ? kPitch : -kPitch;
        uint8_t* p = buf + y1 * kPitch + (x1 >> 3);
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x1 & 7));
        int d = 2 * ady - adx;
        for (int n = adx + 1;;) {
            *p |= bit;
            if (--n == 0) break;
            bit = static_cast<uint8_t>(bit >> 1);
            if (bit == 0) {
                bit = 0x80;
                ++p;
            }
            if (d > 0) {
                p += rowStep;
                d += 2 * (ady - adx);
            } else {
                d += 2 * ady;
            }
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const bool right = x2 >= x1;
        uint8_t* p = buf + y1 * kPitch + (x1 >> 3);
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x1 & 7));
        int d = 2 * adx - ady;
        for (int n = ady + 1;;) {
            *p |= bit;
            if (--n == 0) break;
            p += kPitch;
            if (d > 0) {
                if (right) {
                    bit = static_cast<uint8_t>(bit >> 1);
                    if (bit == 0) {
                        bit = 0x80;
                        ++p;
                    }
                } else {
                    bit = static_cast<uint8_t>(bit << 1);
                    if (bit == 0) {
                        bit = 0x01;
                        --p;
                    }
                }
                d += 2 * (adx - ady);
            } else {
                d += 2 * adx;
            }
        }
    }
}

// One run per row of a filled shape.
struct Span {
    int16_t y, x1, x2;
};
inline void spans(uint8_t* buf, const std::vector<Span>& rows) {
    for (const Span& s : rows) span(buf + s.y * kPitch, s.x1, s.x2);
}

// A bitmap of bytesPerRow x rows ORed in at a byte-aligned column.
inline void blitAligned(uint8_t* buf, const uint8_t* src, int bytesPerRow, int rows, int x, int y) {
    uint8_t* d = buf + y * kPitch + (x >> 3);
    for (int r = 0; r < rows; ++r, d += kPitch, src += bytesPerRow)
        for (int i = 0; i < bytesPerRow; ++i) d[i] |= src[i];
}

// nx x ny single dots, step apart, from (x0, y0).
inline void grid(uint8_t* buf, int x0, int y0, int nx, int ny, int step) {
    for (int j = 0, y = y0; j < ny; ++j, y += step) {
        uint8_t* row = buf + y * kPitch;
        for (int i = 0, x = x0; i < nx; ++i, x += step) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

// 8 x 8 font glyphs at byte-aligned columns: per glyph four bytes, its code,
// its column / 8 and its anchor (bottom) row, low byte first.
inline void glyphsAligned(uint8_t* buf, const std::vector<uint8_t>& list) {
    for (size_t i = 0; i + 3 < list.size(); i += 4) {
        const uint8_t* rows = drv::raster::kBitmapFont8x8[list[i] - drv::raster::kFirstGlyphCode];
        uint8_t* p = buf + (list[i + 2] | (list[i + 3] << 8)) * kPitch + list[i + 1];
        for (int k = 0; k < 8; ++k, p -= kPitch) *p |= rows[k];
    }
}

}  // namespace bench::ref
