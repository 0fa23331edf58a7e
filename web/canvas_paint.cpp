// The screen as the page's canvas pixels: RGBA bytes of the 640 x 400 screen
// drawn scale x scale (scale 1 to 3), repainted from the video-memory bytes
// that changed since the last paint.
//
//   uint32_t* canvasReset(scale, dark, lit)   the pixels; the next paint is whole
//   const int32_t* canvasPaint(video)          {x, y, width, height} repainted, in canvas pixels
#include <array>
#include <cstdint>
#include <cstring>

#include "driver/raster/frame_buffer.hpp"
#include "host/screen_pictures.hpp"

namespace {

constexpr int kMaxScale = 3;
using drv::raster::kRowBytes;
using drv::raster::kRowTable;
using drv::raster::kScreenRows;

struct Canvas {
    int scale = 1;
    uint32_t colour[2] = {};  // dark, lit: RGBA bytes read as a little-endian word
    bool whole = true;
    std::array<uint8_t, host::kVideoBytes> shown{};
    int32_t box[4] = {};
    uint32_t pixels[host::kScreenWidth * kMaxScale * host::kScreenHeight * kMaxScale];
};
Canvas canvas;

}  // namespace

extern "C" {

uint32_t* canvasReset(int scale, uint32_t dark, uint32_t lit) {
    canvas.scale = scale < 1 ? 1 : scale > kMaxScale ? kMaxScale : scale;
    canvas.colour[0] = dark;
    canvas.colour[1] = lit;
    canvas.whole = true;
    return canvas.pixels;
}

const int32_t* canvasPaint(const uint8_t* video) {
    const int s = canvas.scale, stride = host::kScreenWidth * s, span = 8 * s;
    int top = kScreenRows, bottom = -1, left = kRowBytes, right = -1;
    for (int y = 0; y < kScreenRows; ++y) {
        const uint8_t* row = video + kRowTable[static_cast<size_t>(y)];
        uint8_t* shown = canvas.shown.data() + kRowTable[static_cast<size_t>(y)];
        for (int b = 0; b < kRowBytes; ++b) {
            if (!canvas.whole && row[b] == shown[b]) continue;
            shown[b] = row[b];
            top = top < y ? top : y;
            bottom = y;
            left = left < b ? left : b;
            right = right > b ? right : b;
            uint32_t* first = canvas.pixels + static_cast<size_t>(y * s) * stride + b * span;
            for (int x = 0; x < span; ++x) first[x] = canvas.colour[(row[b] >> (7 - x / s)) & 1];
            for (int dy = 1; dy < s; ++dy) std::memcpy(first + dy * stride, first, sizeof(uint32_t) * span);
        }
    }
    canvas.whole = false;
    if (bottom < 0) {
        canvas.box[2] = canvas.box[3] = 0;
    } else {
        canvas.box[0] = left * span;
        canvas.box[1] = top * s;
        canvas.box[2] = (right - left + 1) * span;
        canvas.box[3] = (bottom - top + 1) * s;
    }
    return canvas.box;
}

}  // extern "C"
