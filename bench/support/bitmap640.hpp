// A 640 x 400 one-bit picture in plain row order (80 bytes a row, bit 7 of a
// byte its leftmost pixel), the common form in which the benchmark compares
// what the driver, cairo, pixman and the reference drew.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace bench {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 400;
inline constexpr int kPitch = 80;
inline constexpr int kPictureBytes = kPitch * kHeight;

struct Bitmap640 {
    std::array<uint8_t, kPictureBytes> bytes{};

    bool pixel(int x, int y) const { return (bytes[y * kPitch + x / 8] & (0x80 >> (x & 7))) != 0; }
    void set(int x, int y) { bytes[y * kPitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7)); }

    int lit() const {
        int n = 0;
        for (const uint8_t b : bytes) n += std::popcount(b);
        return n;
    }
    bool operator==(const Bitmap640&) const = default;
};

// Pixels set in one picture and clear in the other.
inline int differingPixels(const Bitmap640& a, const Bitmap640& b) {
    int n = 0;
    for (int i = 0; i < kPictureBytes; ++i) n += std::popcount(static_cast<uint8_t>(a.bytes[i] ^ b.bytes[i]));
    return n;
}

// The driver's frame buffer (32 KB, row y at (y mod 4) * 0x2000 + (y div 4) * 80).
inline Bitmap640 fromFrameBuffer(const uint8_t* fb) {
    Bitmap640 p;
    for (int y = 0; y < kHeight; ++y) std::memcpy(&p.bytes[y * kPitch], fb + (y % 4) * 0x2000 + (y / 4) * kPitch, kPitch);
    return p;
}

// A cairo or pixman A1 image: on a little-endian machine bit 0 of a byte is
// its leftmost pixel.
inline Bitmap640 fromLsbFirst(const uint8_t* data, int stride) {
    Bitmap640 p;
    for (int y = 0; y < kHeight; ++y)
        for (int i = 0; i < kPitch; ++i) {
            uint8_t b = data[y * stride + i], r = 0;
            for (int k = 0; k < 8; ++k) r = static_cast<uint8_t>(r | (((b >> k) & 1) << (7 - k)));
            p.bytes[y * kPitch + i] = r;
        }
    return p;
}

}  // namespace bench
