// The fonts held against the sheets committed in docs/: each build draws the
// sheets' pages (tools/font_sheet_scripts.hpp) and every pixel must be as the
// committed file has it. The glyph tests compare the driver with its own
// tables, and the two builds share those tables, so only a picture made
// before the change shows a changed glyph. A change meant to alter a glyph
// rewrites the sheets (build/release/t3100_font_sheets docs) in the same
// commit.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/driver_session.hpp"
#include "host/screen_pictures.hpp"
#include "tools/font_sheet_scripts.hpp"

namespace {

constexpr int kWidth = 640, kHeight = 400, kRowBytes = kWidth / 8;
const std::string kDocs = std::string(T3100_SOURCE_DIR) + "/docs/";

// One screen as 640 x 400 bits, 80 bytes a row, bit 7 leftmost, 1 lit.
using Picture = std::vector<uint8_t>;

bool lit(const Picture& p, int x, int y) {
    return (p[static_cast<size_t>(y * kRowBytes + x / 8)] & (0x80 >> (x % 8))) != 0;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << path << ": cannot open";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A netpbm P4 file of one screen.
std::optional<Picture> readPbm(const std::string& path) {
    const std::vector<uint8_t> file = readFile(path);
    const std::string header = "P4\n640 400\n";
    if (file.size() != header.size() + kRowBytes * kHeight ||
        !std::equal(header.begin(), header.end(), file.begin())) {
        ADD_FAILURE() << path << ": not a 640 x 400 P4 picture";
        return std::nullopt;
    }
    return Picture(file.begin() + static_cast<long>(header.size()), file.end());
}

// A PNG of `screens` screens one below the other, each pixel as scale x
// scale, lit pixels in `palette`'s lit colour.
std::optional<std::vector<Picture>> readPng(const std::string& path, int screens, int scale, host::Palette palette) {
    const std::vector<uint8_t> file = readFile(path);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << path << ": libpng cannot read it: " << image.message;
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    const bool decoded = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!decoded || width != kWidth * scale || height != kHeight * scale * screens) {
        ADD_FAILURE() << path << ": not " << screens << " screens at scale " << scale << " (" << width << " x "
                      << height << ")";
        return std::nullopt;
    }
    const host::Rgb on = host::litColour(palette), off = host::darkColour(palette);
    std::vector<Picture> pictures(static_cast<size_t>(screens), Picture(kRowBytes * kHeight, 0));
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const uint8_t* c = rgb.data() + (static_cast<size_t>(py) * static_cast<size_t>(width) + px) * 3;
            const bool isOn = c[0] == on.r && c[1] == on.g && c[2] == on.b;
            if (!isOn && !(c[0] == off.r && c[1] == off.g && c[2] == off.b)) {
                ADD_FAILURE() << path << ": picture pixel " << px << ", " << py << " is neither colour";
                return std::nullopt;
            }
            const int x = px / scale, y = (py / scale) % kHeight;
            Picture& p = pictures[static_cast<size_t>(py / scale / kHeight)];
            uint8_t& byte = p[static_cast<size_t>(y * kRowBytes + x / 8)];
            const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            if (px % scale == 0 && py % scale == 0) {
                if (isOn) byte = static_cast<uint8_t>(byte | bit);
            } else if (isOn != ((byte & bit) != 0)) {
                ADD_FAILURE() << path << ": picture pixel " << px << ", " << py << " is not its screen pixel's colour";
                return std::nullopt;
            }
        }
    return pictures;
}

// The screens one build draws, a page a screen, the pages one after the
// other on one driver.
std::vector<Picture> drawnPages(host::Build build, const std::vector<std::string>& scripts) {
    host::DriverSession session(build);
    std::vector<Picture> pages;
    for (const std::string& script : scripts) {
        const host::script::ParseResult parsed = host::script::parse(script);
        if (parsed.error) {
            ADD_FAILURE() << "sheet script: " << parsed.error->message;
            return {};
        }
        for (const host::script::Call& call : parsed.script.calls) session.run(call);
        pages.push_back(host::scaledRows(session.videoMemory(), 1));
    }
    return pages;
}

// Every pixel that differs, named by the part of the sheet it lies in; ""
// when the two agree.
template <class Where>
std::string differences(const Picture& drawn, const Picture& committed, Where where) {
    std::set<std::string> parts;
    std::string first;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (lit(drawn, x, y) == lit(committed, x, y)) continue;
            if (++count == 1)
                first = "first at screen (" + std::to_string(x) + ", " + std::to_string(y) + "), drawn " +
                        (lit(drawn, x, y) ? "lit" : "dark");
            parts.insert(where(x, y));
        }
    if (count == 0) return "";
    std::string s = std::to_string(count) + " pixel(s) differ, " + first + "; in:";
    for (const std::string& p : parts) s += " [" + p + "]";
    return s;
}

std::string hexCode(const char* what, int code) {
    char text[48];
    std::snprintf(text, sizeof text, "%s 0x%02X", what, code);
    return text;
}

// The glyph, with its overbar row above it, that covers screen (x, y).
std::string whereOnBitmapSheet(int x, int y) {
    for (int g = 0; g < fontsheet::kBitmapGlyphs; ++g) {
        const fontsheet::Place p = fontsheet::bitmapGlyphPlace(g);
        if (x >= p.x && x < p.x + 8 && y > p.y - 10 && y <= p.y) return hexCode("glyph", fontsheet::kBitmapFirstCode + g);
    }
    return "between the glyphs";
}

bool inCell(const fontsheet::Cell& c, int x, int y) {
    return x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + fontsheet::kCellHeight;
}

std::string whereOnStrokePage(int page, int x, int y) {
    if (page == 0) {
        for (int code = 0; code < fontsheet::kStandardGlyphs; ++code)
            if (inCell(fontsheet::standardCell(code), x, y)) return hexCode("standard glyph", code);
    } else {
        for (int code = 0; code < fontsheet::kAlternateGlyphs; ++code)
            if (inCell(fontsheet::alternateCell(code), x, y)) return hexCode("alternate glyph", code);
        return "the samples";
    }
    return "outside the cells";
}

constexpr host::Build kBuilds[] = {host::Build::Native, host::Build::Image};

TEST(FontSheets, BothBuildsDrawTheCommittedBitmapFontSheet) {
    const std::optional<Picture> committed = readPbm(kDocs + "font8x8.pbm");
    ASSERT_TRUE(committed);
    for (const host::Build build : kBuilds) {
        SCOPED_TRACE(host::buildName(build));
        const std::vector<Picture> drawn = drawnPages(build, {fontsheet::bitmapSheetScript()});
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(differences(drawn[0], *committed, whereOnBitmapSheet), "") << "against docs/font8x8.pbm";
    }
}

TEST(FontSheets, BothBuildsDrawTheCommittedStrokeFontSheet) {
    const std::optional<std::vector<Picture>> committed =
        readPng(kDocs + "stroke_font.png", 2, 2, host::Palette::Paper);
    ASSERT_TRUE(committed);
    for (const host::Build build : kBuilds) {
        SCOPED_TRACE(host::buildName(build));
        const std::vector<Picture> drawn = drawnPages(build, fontsheet::strokeSheetScripts());
        ASSERT_EQ(drawn.size(), committed->size());
        for (int page = 0; page < static_cast<int>(drawn.size()); ++page) {
            const auto where = [page](int x, int y) { return whereOnStrokePage(page, x, y); };
            EXPECT_EQ(differences(drawn[static_cast<size_t>(page)], (*committed)[static_cast<size_t>(page)], where), "")
                << "against docs/stroke_font.png, screen " << page + 1;
        }
    }
}

}  // namespace
