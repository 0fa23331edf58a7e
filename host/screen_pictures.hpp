// Pictures of the 640 x 400 screen from the 32 KB of video memory: screen row
// y lies at (y % 4) * 0x2000 + (y / 4) * 80 in four interleaved banks, bit 7
// of a byte its leftmost pixel, 1 a lit pixel.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace host {

inline constexpr int kScreenWidth = 640, kScreenHeight = 400;
inline constexpr int kScreenRowBytes = 80;
inline constexpr uint32_t kVideoBytes = 0x8000;

// The screen's rows in order, 80 bytes each (32,000 bytes).
std::vector<uint8_t> screenRows(std::span<const uint8_t> videoMemory);

// Netpbm P4: 640 x 400, 1 = lit, one screen row per PBM row.
std::vector<uint8_t> encodePbm(std::span<const uint8_t> videoMemory);

// Lit pixels in the plasma display's amber on black, or black on white paper.
enum class Palette { Amber, Paper };
struct Rgb {
    uint8_t r, g, b;
};
Rgb litColour(Palette p);
Rgb darkColour(Palette p);

// The rows of the screen's PNG: every pixel as scale x scale (scale 1 to
// 16), (640 * scale + 7) / 8 bytes a row, bit 7 leftmost, 1 lit.
std::vector<uint8_t> scaledRows(std::span<const uint8_t> videoMemory, int scale);

// PNG of the screen, every pixel drawn as scale x scale (scale 1 to 16),
// palette index 1 lit, so that the picture's bits are scaledRows.
// Throws std::runtime_error when libpng fails.
std::vector<uint8_t> encodePng(std::span<const uint8_t> videoMemory, int scale, Palette palette);
// PNG of several screens one below the other, each as above.
std::vector<uint8_t> encodePng(std::span<const std::vector<uint8_t>> screens, int scale, Palette palette);
inline constexpr int kMaxScale = 16;

}  // namespace host
