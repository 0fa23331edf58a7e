// Plain models of the image operation for tests: where PutImage puts which
// bits of an image as drawn (whole rows and whole bytes clipped to the
// window, mapped as view_model.hpp says), and what the turns and mirrors
// make of a source image.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {

// The image as drawn, rows x bytesPerRow bytes, with its top-left corner at
// world (x, y), drawn into m by the WriteMode. The corner maps like any
// world point, also when it lies outside the window.
inline void modelPutImage(ScreenModel& m, bool xorMode, const View& v, int x, int y, int rows, int bytesPerRow,
                          const std::vector<uint8_t>& bits) {
    const int z = v.zoom;
    if (x > v.xMax || y > v.yMax || x + 8 * bytesPerRow * z < v.xMin || y + rows * z < v.yMin) return;
    auto cut = [z](int overhang) { return overhang > 0 ? (overhang + z - 1) / z : 0; };
    const int cutBottom = cut(y + rows * z - 1 - v.yMax);
    const int cutTop = cut(v.yMin - y);
    const int cutRight = cut(x + 8 * bytesPerRow * z - 1 - v.xMax);
    const int cutLeft = cut(v.xMin - x);
    const int firstByte = (cutLeft + 7) / 8;
    const int endByte = bytesPerRow - (cutRight + 7) / 8;
    const int sx = v.screenX(x);
    const int syOfRow0 = v.screenY(y);
    for (int r = cutTop; r < rows - cutBottom; ++r)
        for (int b = firstByte; b < endByte; ++b)
            for (int i = 0; i < 8; ++i)
                if (bits[static_cast<size_t>(r * bytesPerRow + b)] & (0x80 >> i))
                    m.draw(sx + 8 * b + i, syOfRow0 + r, xorMode);
}

// A one-bit image: width x height pixels, (width - 1) / 8 + 1 bytes per row.
struct BitImage {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    int rowBytes() const { return (width - 1) / 8 + 1; }
    static BitImage blank(int width, int height) {
        BitImage im{width, height, {}};
        im.bytes.assign(static_cast<size_t>(im.rowBytes() * height), 0);
        return im;
    }
    bool get(int x, int y) const { return bytes[static_cast<size_t>(y * rowBytes() + x / 8)] & (0x80 >> (x % 8)); }
    void set(int x, int y) { bytes[static_cast<size_t>(y * rowBytes() + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
};

// Pseudo-random bytes, the bits past the last column included, so that a
// transform that took them for pixels shows.
inline BitImage noiseImage(int width, int height, uint32_t seed) {
    BitImage im = BitImage::blank(width, height);
    for (uint8_t& b : im.bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return im;
}

// Which of the eight effects a transform code has: 0 none, 1 quarter turn
// counter-clockwise, 2 half turn, 3 quarter turn clockwise, 4 mirror left to
// right, 5 mirror about the top-left diagonal, 6 mirror top to bottom, 7
// mirror about the top-right diagonal. Bit 2 set: mirror top to bottom, then
// the turn of (code XOR 2) AND 3; bit 2 clear: 1 and 3 are the quarter turns,
// any other non-zero code the half turn.
inline int effectOf(int code) {
    code &= 0xFF;
    if (code == 0) return 0;
    if (code & 4) return 4 + (code & 3);
    return code == 1 || code == 3 ? code : 2;
}
inline bool swapsAxes(int effect) { return effect % 2 == 1; }

// The output of a transform by its effect, straight from the table of output
// pixels. The mirror top to bottom alone is a copy of whole source rows, so
// its output keeps the bits past the last column; the other effects move
// pixels only.
inline BitImage transformModel(const BitImage& src, int effect) {
    const int W = src.width - 1, H = src.height - 1;
    if (effect == 6) {
        BitImage out = BitImage::blank(src.width, src.height);
        const int n = src.rowBytes();
        for (int y = 0; y <= H; ++y)
            std::copy_n(src.bytes.begin() + (H - y) * n, n, out.bytes.begin() + y * n);
        return out;
    }
    BitImage out = swapsAxes(effect) ? BitImage::blank(src.height, src.width) : BitImage::blank(src.width, src.height);
    for (int y = 0; y <= H; ++y)
        for (int x = 0; x <= W; ++x) {
            if (!src.get(x, y)) continue;
            switch (effect) {
            case 1: out.set(y, W - x); break;
            case 2: out.set(W - x, H - y); break;
            case 3: out.set(H - y, x); break;
            case 4: out.set(W - x, y); break;
            case 5: out.set(y, x); break;
            case 7: out.set(H - y, W - x); break;
            default: out.set(x, y); break;
            }
        }
    return out;
}

}  // namespace t3100test
