// t3100_font_sheets DIR: draws the two font sheets on both builds of the
// driver and writes them into DIR (docs/ keeps them for reading by eye):
//   font8x8.pbm      the 96 glyphs of the bitmap font, 16 to a line
//   stroke_font.png  the stroke font: the standard table 0x00-0x7F labelled
//                    with their codes, then the alternate table 0x00-0x1F and
//                    sample text, one screen below the other, each pixel 2 x 2
// Every page is drawn natively and on the image; a page on which the two
// differ is not written and the tool exits with status 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/driver_session.hpp"
#include "host/screen_pictures.hpp"
#include "tools/font_sheet_layout.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

std::string bytesForm(const Bytes& codes) {
    std::string s = "bytes(";
    s += std::to_string(codes.size());
    for (uint8_t c : codes) {
        s += ' ';
        s += std::to_string(c);
    }
    s += ')';
    return s;
}

std::string at(fontsheet::Place p) {
    char text[32];
    std::snprintf(text, sizeof text, " %d %d", p.x, p.y);
    return text;
}

// The script's calls on one build, from the screen as that session holds it.
class Page {
public:
    Page() : native_(host::Build::Native), image_(host::Build::Image) {}

    void run(const std::string& script) {
        const host::script::ParseResult parsed = host::script::parse(script);
        if (parsed.error) throw std::runtime_error("sheet script: " + parsed.error->message);
        for (const host::script::Call& call : parsed.script.calls) host::runOnEach(&native_, &image_, call);
    }
    void clearScreen() {
        std::memset(native_.machine().memory().videoMemory(), 0, host::kVideoBytes);
        std::memset(image_.machine().memory().videoMemory(), 0, host::kVideoBytes);
    }
    // The screen both builds drew; throws when they differ.
    Bytes screen(const char* what) const {
        const auto n = native_.videoMemory(), i = image_.videoMemory();
        if (!std::equal(n.begin(), n.end(), i.begin(), i.end()))
            throw std::runtime_error(std::string(what) + ": the builds drew different screens");
        return Bytes(i.begin(), i.end());
    }

private:
    host::DriverSession native_, image_;
};

// Codes 0x20 to 0x7F in the bitmap font at zoom 1, world = screen.
Bytes bitmapFontSheet() {
    std::string script = "OpenDisplay 1\nSetWindow 0 0 639 399\nSetOrigin 0 0\n";
    for (int g = 0; g < fontsheet::kBitmapGlyphs; ++g)
        script += "DrawText " + bytesForm({static_cast<uint8_t>(fontsheet::kBitmapFirstCode + g)}) +
                  at(fontsheet::bitmapGlyphPlace(g)) + "\n";
    Page page;
    page.run(script);
    return page.screen("bitmap font sheet");
}

// One glyph per cell: its code above in the bitmap font, the glyph below;
// alternate glyphs are reached through the marker call.
std::string strokeCell(int code, bool alternate, const fontsheet::Cell& cell) {
    char label[32];
    std::snprintf(label, sizeof label, "DrawText \"%02X\"", code);
    std::string s = label + at(fontsheet::labelPlace(cell)) + "\n";
    if (alternate) s += "DrawScaledText bytes(0 0xFF) 0 0 2\n";
    return s + "DrawScaledText " + bytesForm({static_cast<uint8_t>(code)}) + at(fontsheet::strokeGlyphPlace(cell)) +
           " " + std::to_string(fontsheet::kStrokeGlyphSize) + "\n";
}

std::vector<Bytes> strokeFontSheet() {
    Page page;
    std::string standard = "OpenDisplay 4\nSetWindow 0 0 639 399\nSetOrigin 0 0\nSetZoom 1\n";
    for (int code = 0; code < fontsheet::kStandardGlyphs; ++code)
        standard += strokeCell(code, false, fontsheet::standardCell(code));
    page.run(standard);
    std::vector<Bytes> screens{page.screen("stroke font sheet, standard glyphs")};

    page.clearScreen();
    std::string alternate;
    for (int code = 0; code < fontsheet::kAlternateGlyphs; ++code)
        alternate += strokeCell(code, true, fontsheet::alternateCell(code));
    for (const fontsheet::Sample& s : fontsheet::kSamples)
        alternate += "DrawScaledText " + bytesForm(Bytes(s.codes.begin(), s.codes.end())) + at({s.x, s.y}) + " " +
                     std::to_string(s.size) + '\n';
    page.run(alternate);
    screens.push_back(page.screen("stroke font sheet, alternate glyphs and samples"));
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
