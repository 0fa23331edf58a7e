// The scripts that draw the font sheets in docs/, page by page, for
// t3100_font_sheets, which writes the sheets, and for the test that holds the
// driver's fonts against the sheets as committed. Each page starts from a
// blank screen; the pages of one sheet run one after the other on one driver.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/font_sheet_layout.hpp"

namespace fontsheet {

inline std::string bytesForm(const std::vector<uint8_t>& codes) {
    std::string s = "bytes(";
    s += std::to_string(codes.size());
    for (uint8_t c : codes) {
        s += ' ';
        s += std::to_string(c);
    }
    s += ')';
    return s;
}

inline std::string at(Place p) {
    char text[32];
    std::snprintf(text, sizeof text, " %d %d", p.x, p.y);
    return text;
}

// Codes 0x20 to 0x7F in the bitmap font at zoom 1, world = screen.
inline std::string bitmapSheetScript() {
    std::string script = "OpenDisplay 1\nSetWindow 0 0 639 399\nSetOrigin 0 0\n";
    for (int g = 0; g < kBitmapGlyphs; ++g)
        script += "DrawText " + bytesForm({static_cast<uint8_t>(kBitmapFirstCode + g)}) + at(bitmapGlyphPlace(g)) +
                  "\n";
    return script;
}

// One glyph per cell: its code above in the bitmap font, the glyph below;
// alternate glyphs are reached through the marker call.
inline std::string strokeCell(int code, bool alternate, const Cell& cell) {
    char label[32];
    std::snprintf(label, sizeof label, "DrawText \"%02X\"", code);
    std::string s = label + at(labelPlace(cell)) + "\n";
    if (alternate) s += "DrawScaledText bytes(0 0xFF) 0 0 2\n";
    return s + "DrawScaledText " + bytesForm({static_cast<uint8_t>(code)}) + at(strokeGlyphPlace(cell)) + " " +
           std::to_string(kStrokeGlyphSize) + "\n";
}

// The stroke font's two pages: the standard glyphs; then, on the cleared
// screen, the alternate glyphs and the samples.
inline std::vector<std::string> strokeSheetScripts() {
    std::string standard = "OpenDisplay 4\nSetWindow 0 0 639 399\nSetOrigin 0 0\nSetZoom 1\n";
    for (int code = 0; code < kStandardGlyphs; ++code) standard += strokeCell(code, false, standardCell(code));
    std::string alternate = "ClearRect 0 0 639 399\n";
    for (int code = 0; code < kAlternateGlyphs; ++code) alternate += strokeCell(code, true, alternateCell(code));
    for (const Sample& s : kSamples)
        alternate += "DrawScaledText " + bytesForm(std::vector<uint8_t>(s.codes.begin(), s.codes.end())) +
                     at({s.x, s.y}) + " " + std::to_string(s.size) + '\n';
    return {standard, alternate};
}

}  // namespace fontsheet
