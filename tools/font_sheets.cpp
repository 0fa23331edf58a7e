// t3100_font_sheets DIR: draws the two font sheets on both builds of the
// driver and writes them into DIR (docs/ keeps them for reading by eye):
//   font8x8.pbm      the 96 glyphs of the bitmap font, 16 to a line
//   stroke_font.png  the stroke font: the standard table 0x00-0x7F labelled
//                    with their codes, then the alternate table 0x00-0x1F and
//                    sample text, one screen below the other, each pixel 2 x 2
// Every page is drawn natively and on the image; a page on which the two
// differ is not written and the tool exits with status 1.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/driver_session.hpp"
#include "host/screen_pictures.hpp"
#include "tools/font_sheet_scripts.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// The script's calls on both builds, page by page, from a blank screen.
class Page {
public:
    Page() : native_(host::Build::Native), image_(host::Build::Image) {}

    // The screen both builds drew; throws when they differ.
    Bytes run(const std::string& script, const std::string& what) {
        const host::script::ParseResult parsed = host::script::parse(script);
        if (parsed.error) throw std::runtime_error(what + ": " + parsed.error->message);
        for (const host::script::Call& call : parsed.script.calls) host::runOnEach(&native_, &image_, call);
        const auto n = native_.videoMemory(), i = image_.videoMemory();
        if (!std::equal(n.begin(), n.end(), i.begin(), i.end()))
            throw std::runtime_error(what + ": the builds drew different screens");
        return Bytes(i.begin(), i.end());
    }

private:
    host::DriverSession native_, image_;
};

Bytes bitmapFontSheet() { return Page().run(fontsheet::bitmapSheetScript(), "bitmap font sheet"); }

std::vector<Bytes> strokeFontSheet() {
    Page page;
    std::vector<Bytes> screens;
    for (const std::string& script : fontsheet::strokeSheetScripts())
        screens.push_back(page.run(script, "stroke font sheet, page " + std::to_string(screens.size() + 1)));
    return screens;
}

void write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    std::printf("wrote %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR   (writes DIR/font8x8.pbm and DIR/stroke_font.png)\n", argv[0]);
        return 2;
    }
    try {
        const std::string dir = argv[1];
        write(dir + "/font8x8.pbm", host::encodePbm(bitmapFontSheet()));
        write(dir + "/stroke_font.png", host::encodePng(strokeFontSheet(), 2, host::Palette::Paper));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
