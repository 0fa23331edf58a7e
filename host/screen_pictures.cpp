#include "host/screen_pictures.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng reports through longjmp; only plain data lives in this frame, and
// the rows were built by the caller.
bool writePng(std::vector<uint8_t>* out, const std::vector<uint8_t>& rows, int width, int height,
              const png_color palette[2], char* error, size_t errorSize) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        std::snprintf(error, errorSize, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::snprintf(error, errorSize, "libpng failed to encode the picture");
        return false;
    }
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y) png_write_row(png, rows.data() + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> encodePng(std::span<const std::vector<uint8_t>> screens, int scale, Palette palette) {
    std::vector<uint8_t> rows;
    for (const std::vector<uint8_t>& video : screens) {
        const std::vector<uint8_t> screen = scaledRows(video, scale);
        rows.insert(rows.end(), screen.begin(), screen.end());
    }
    const Rgb dark = darkColour(palette), lit = litColour(palette);
    const png_color colours[2] = {{dark.r, dark.g, dark.b}, {lit.r, lit.g, lit.b}};
    const int height = kScreenHeight * scale * static_cast<int>(screens.size());
    std::vector<uint8_t> out;
    char error[128] = {};
    if (!writePng(&out, rows, kScreenWidth * scale, height, colours, error, sizeof error))
        throw std::runtime_error(error);
    return out;
}

std::vector<uint8_t> encodePng(std::span<const uint8_t> video, int scale, Palette palette) {
    const std::vector<uint8_t> screen(video.begin(), video.end());
    return encodePng(std::span<const std::vector<uint8_t>>(&screen, 1), scale, palette);
}

}  // namespace host
