// A plain model of the 640 x 400 screen for drawing tests: the 32 KB frame
// buffer as bytes, pixels addressed by the bank rule, and helpers to put a
// known picture on both PCs and to say where a screen differs from a model.
//
//   ScreenModel want = ScreenModel::of(both);   // the screen before the call
//   both.call("InvertRect", {3, 5, 20, 9});
//   for (...) want.invert(x, y);
//   EXPECT_SCREEN_EQ(want, both) << "case ...";
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/memory.hpp"
#include "tests/support/differential.hpp"

namespace t3100test {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr uint32_t kFrameBufferBase = pc::linear(pc::kVideoSegment, 0);

struct ScreenModel {
    std::array<uint8_t, pc::kVideoBytes> bytes{};

    static uint32_t offset(int x, int y) {
        return static_cast<uint32_t>((y % 4) * 0x2000 + (y / 4) * 80 + x / 8);
    }
    static uint8_t bit(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }
    static bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

    bool get(int x, int y) const { return (bytes[offset(x, y)] & bit(x)) != 0; }
    void set(int x, int y) { bytes[offset(x, y)] |= bit(x); }
    void clear(int x, int y) { bytes[offset(x, y)] &= static_cast<uint8_t>(~bit(x)); }
    void invert(int x, int y) { bytes[offset(x, y)] ^= bit(x); }
    // A pixel drawn by the WriteMode: set in OR mode, inverted in XOR mode.
    void draw(int x, int y, bool xorMode) { xorMode ? invert(x, y) : set(x, y); }

    static ScreenModel of(const Both& both) {
        ScreenModel m;
        const std::span<const uint8_t> fb = both.frameBuffer();
        std::memcpy(m.bytes.data(), fb.data(), m.bytes.size());
        return m;
    }
};

// "" when equal; otherwise how many pixels differ and the first few.
inline std::string screenDifference(const ScreenModel& want, const ScreenModel& got) {
    if (want.bytes == got.bytes) return "";
    std::string s;
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (want.get(x, y) == got.get(x, y)) continue;
            if (++count <= 8)
                s += " (" + std::to_string(x) + "," + std::to_string(y) + " want " +
                     (want.get(x, y) ? "1" : "0") + ")";
        }
    // The 192 bytes past the last row of every bank are not shown but must
    // stay as they were too.
    for (uint32_t bank = 0; bank < 4; ++bank)
        for (uint32_t o = bank * 0x2000 + 8000; o < (bank + 1) * 0x2000; ++o)
            if (want.bytes[o] != got.bytes[o] && ++count <= 8) s += " (hidden byte " + std::to_string(o) + ")";
    if (count == 0) return "";
    return std::to_string(count) + " pixel(s) differ:" + s;
}

#define EXPECT_SCREEN_EQ(want, both) \
    EXPECT_EQ(::t3100test::screenDifference((want), ::t3100test::ScreenModel::of(both)), "")

// Puts the same 32 KB into both frame buffers.
inline void putScreen(Both& both, const std::vector<uint8_t>& bytes, const char* what = "putting bytes on the screen") {
    both.native().memory().copyIn(kFrameBufferBase, bytes.data(), bytes.size());
    both.image().memory().copyIn(kFrameBufferBase, bytes.data(), bytes.size());
    both.compare(what);
}

// Puts the same pseudo-random picture into both frame buffers, so that
// clearing, inverting and drawing over lit pixels all show.
inline void putNoise(Both& both, uint32_t seed) {
    std::vector<uint8_t> noise(pc::kVideoBytes);
    for (uint8_t& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    putScreen(both, noise, "putting noise on the screen");
}

// The native PC's memory outside the frame buffer. The native driver keeps its
// own statics outside the PC, so any change here is a write by the driver
// outside the frame buffer (the harness checks that the image agrees).
inline std::vector<uint8_t> memoryOutsideFrameBuffer(Both& both) {
    const uint8_t* m = both.native().memory().data();
    std::vector<uint8_t> v(m, m + kFrameBufferBase);
    v.insert(v.end(), m + kFrameBufferBase + pc::kVideoBytes, m + pc::kMemorySize);
    return v;
}

}  // namespace t3100test
