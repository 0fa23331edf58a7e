// The screen's pictures that need no encoder library: the rows in order, the
// scaled rows a PNG is made of, PBM, and the two palettes (the PNG writer
// itself is in screen_pictures.cpp).
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/screen_pictures.hpp"

namespace host {

namespace {
constexpr uint32_t kBankBytes = 0x2000;
}  // namespace

std::vector<uint8_t> screenRows(std::span<const uint8_t> video) {
    if (video.size() < kVideoBytes) throw std::invalid_argument("video memory is 32 KB");
    std::vector<uint8_t> rows(static_cast<size_t>(kScreenHeight) * kScreenRowBytes);
    for (int y = 0; y < kScreenHeight; ++y) {
        const size_t from = (y % 4) * kBankBytes + static_cast<size_t>(y / 4) * kScreenRowBytes;
        std::memcpy(rows.data() + static_cast<size_t>(y) * kScreenRowBytes, video.data() + from, kScreenRowBytes);
    }
    return rows;
}

std::vector<uint8_t> scaledRows(std::span<const uint8_t> video, int scale) {
    if (scale < 1 || scale > kMaxScale) throw std::invalid_argument("scale must be 1 to " + std::to_string(kMaxScale));
    const std::vector<uint8_t> screen = screenRows(video);
    const int width = kScreenWidth * scale, height = kScreenHeight * scale;
    const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = screen.data() + static_cast<size_t>(y / scale) * kScreenRowBytes;
        uint8_t* dst = rows.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int sx = x / scale;
            if (src[sx / 8] & (0x80 >> (sx % 8))) dst[x / 8] = static_cast<uint8_t>(dst[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return rows;
}

std::vector<uint8_t> encodePbm(std::span<const uint8_t> video) {
    const std::string header = "P4\n" + std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    const std::vector<uint8_t> rows = screenRows(video);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

Rgb litColour(Palette p) { return p == Palette::Amber ? Rgb{0xFF, 0x8C, 0x1A} : Rgb{0x00, 0x00, 0x00}; }
Rgb darkColour(Palette p) { return p == Palette::Amber ? Rgb{0x00, 0x00, 0x00} : Rgb{0xFF, 0xFF, 0xFF}; }

}  // namespace host
