// The tool's pictures of the screen for the page's downloads, made by the
// tool's own code: PBM whole, and for PNG the palette and the scaled rows
// (the page compresses them and writes the chunks).
//
//   const uint8_t* screenPbm()                  screenFileBytes() bytes
//   const uint8_t* screenPngRows(scale)         screenFileBytes() bytes
//   const uint8_t* screenPalette(paper)         6 bytes: dark RGB, lit RGB
// What a call returns stays valid until the next call of one of them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/screen_pictures.hpp"

extern "C" const uint8_t* pageVideo();

namespace {

std::vector<uint8_t> file;
constexpr std::array<uint8_t, host::kVideoBytes> kNoVideo{};  // before the first driver

std::span<const uint8_t> video() {
    const uint8_t* v = pageVideo();
    return {v != nullptr ? v : kNoVideo.data(), host::kVideoBytes};
}

}  // namespace

extern "C" {

int screenFileBytes() { return static_cast<int>(file.size()); }

const uint8_t* screenPbm() {
    file = host::encodePbm(video());
    return file.data();
}

const uint8_t* screenPngRows(int scale) {
    file = host::scaledRows(video(), scale);
    return file.data();
}

const uint8_t* screenPalette(int paper) {
    const host::Palette p = paper ? host::Palette::Paper : host::Palette::Amber;
    const host::Rgb dark = host::darkColour(p), lit = host::litColour(p);
    file = {dark.r, dark.g, dark.b, lit.r, lit.g, lit.b};
    return file.data();
}

}  // extern "C"
