#include "driver/text/stroke_text.hpp"

#include <array>

#include "driver/lines/clipped_line.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/screen_line_by.hpp"
#include "driver/state/graphics_state.hpp"
#include "driver/state/mapping.hpp"
#include "driver/text/stroke_font.hpp"

namespace drv {
namespace {

constexpr uint8_t kOverbarBit = 0x80;
constexpr uint8_t kMarkerByte = 0xFF;
constexpr uint8_t kLastSymbolCode = 0x1F;
constexpr uint8_t kBlankCode = 0x20;

int16_t scaled(int16_t units, int16_t scale) { return static_cast<int16_t>(units * scale); }

// The bar 8 units above the baseline, drawn before its glyph.
void DrawOverbar(int16_t scale) {
    const int16_t penX = gs.curX, penY = gs.curY;
    const int16_t length = scaled(8, scale);
    MoveTo(penX, static_cast<int16_t>(penY - length));
    DrawLineRel(length, 0);
    MoveTo(penX, penY);
}

using font::StrokeBox;
constexpr uint16_t kStrokeWordCount = static_cast<uint16_t>(std::size(font::kStrokeWords));
// The box of the walk from every word to its glyph's end (glyphs start at
// words that follow an end word, and the tables name only those).
constexpr std::array<StrokeBox, kStrokeWordCount> makeStrokeBoxes() {
    std::array<StrokeBox, kStrokeWordCount> boxes{};
    for (uint16_t first = 0; first < kStrokeWordCount; ++first) boxes[first] = font::strokeBoxFrom(first);
    return boxes;
}
constexpr std::array<StrokeBox, kStrokeWordCount> kStrokeBoxes = makeStrokeBoxes();

// The largest step of any stroke, in font units along either axis: scales up
// to kLargestExactScale keep every scaled step inside 16 bits, so the box's
// products are the positions the walk reaches (a larger scale could not fit
// a glyph on the screen anyway).
constexpr int16_t largestStrokeStep() {
    int16_t m = 1;
    for (const uint16_t w : font::kStrokeWords) {
        const int16_t dx = font::strokeDx(w), dy = font::strokeDy(w);
        m = dx > m ? dx : -dx > m ? static_cast<int16_t>(-dx) : m;
        m = dy > m ? dy : -dy > m ? static_cast<int16_t>(-dy) : m;
    }
    return m;
}
constexpr int16_t kLargestExactScale = static_cast<int16_t>(0x7FFF / largestStrokeStep());

// True when every position of the glyph's walk from pen (x, y) lies inside
// the window and maps onto the screen at zoom 1: each stroke is then drawn
// whole, as the window and the screen would leave it. Worked in 32 bits, so
// no wrap can hide a position outside.
bool glyphInsideWindow(uint16_t first, int16_t scale, int16_t x, int16_t y) {
    if (gs.zoom != 1 || scale <= 0 || scale > kLargestExactScale) return false;
    const StrokeBox& b = kStrokeBoxes[first];
    const int32_t x0 = x + int32_t{scale} * b.minX, x1 = x + int32_t{scale} * b.maxX;
    const int32_t y0 = y + int32_t{scale} * b.minY, y1 = y + int32_t{scale} * b.maxY;
    if (x0 < gs.winXMin || x1 > gs.winXMax || y0 < gs.winYMin || y1 > gs.winYMax) return false;
    const int32_t sx0 = x0 - gs.winXMin + gs.originX, sx1 = x1 - gs.winXMin + gs.originX;
    const int32_t sy0 = y0 - gs.winYMin + gs.originY, sy1 = y1 - gs.winYMin + gs.originY;
    return sx0 >= 0 && sx1 <= kMaxX && sy0 >= 0 && sy1 <= kMaxY;
}

// A glyph that glyphInsideWindow() accepts: its strokes go straight to the
// screen, each as DrawLineRel would draw it with nothing to clip, all by the
// one Rule of the WriteMode.
template <class Rule>
void DrawGlyphOnScreen(uint16_t first, int16_t scale) {
    const int16_t shiftX = static_cast<int16_t>(gs.originX - gs.winXMin);
    const int16_t shiftY = static_cast<int16_t>(gs.originY - gs.winYMin);
    int16_t x = static_cast<int16_t>(gs.curX + shiftX), y = static_cast<int16_t>(gs.curY + shiftY);
    for (uint16_t i = first;; ++i) {
        const uint16_t word = font::kStrokeWords[i];
        if (word == font::kGlyphEnd) break;
        const int16_t x2 = static_cast<int16_t>(x + scaled(font::strokeDx(word), scale));
        const int16_t y2 = static_cast<int16_t>(y + scaled(font::strokeDy(word), scale));
        if (font::strokeDraws(word)) {
            if (y == y2)
                raster::ScreenLineBy<Rule>(x < x2 ? x : x2, y, x < x2 ? x2 : x, y);
            else if (x == x2)
                raster::ScreenLineBy<Rule>(x, y < y2 ? y : y2, x, y < y2 ? y2 : y);
            else
                raster::ScreenLineBy<Rule>(x, y, x2, y2);
        }
        x = x2;
        y = y2;
    }
    gs.curX = static_cast<int16_t>(x - shiftX);
    gs.curY = static_cast<int16_t>(y - shiftY);
}

// Walks one glyph from the current position; the pen stays where its last
// step leaves it.
void DrawGlyphStrokes(uint16_t first, int16_t scale) {
    if (glyphInsideWindow(first, scale, gs.curX, gs.curY)) {
        raster::withWriteMode([&]<class Rule>() { DrawGlyphOnScreen<Rule>(first, scale); });
        return;
    }
    for (uint16_t i = first;; ++i) {
        const uint16_t word = font::kStrokeWords[i];
        if (word == font::kGlyphEnd) return;
        const int16_t dx = scaled(font::strokeDx(word), scale);
        const int16_t dy = scaled(font::strokeDy(word), scale);
        if (font::strokeDraws(word))
            DrawLineRel(dx, dy);
        else
            MoveRel(dx, dy);
    }
}

// Size 1 at zoom 1 goes to the bitmap font, except a lone code up to 0x20
// (a stroke symbol or the blank), which stays in the stroke font.
bool usesBitmapFont(TextRef text, int16_t size) {
    if (size != 1 || gs.zoom != 1) return false;
    return !(text.at(0) == 1 && text.at(1) <= kBlankCode);
}

}  // namespace

void DrawStrokeString(TextRef text, int16_t size) {
    const int16_t startX = gs.curX, startY = gs.curY;
    const uint8_t count = text.at(0);
    if (count != 0 && size != 0 && zoomMapHeld()) {
        const int16_t scale = static_cast<int16_t>(size < 0 ? -size : size);
        // A negative size cancels each glyph's 8-unit advance and steps down.
        const bool stacked = size < 0;
        const int16_t stepX = scaled(-8, scale), stepY = scaled(10, scale);
        for (uint16_t i = 1; i <= count; ++i) {
            if (stacked && i > 1) MoveRel(stepX, stepY);
            const uint8_t code = text.at(i);
            if (code & kOverbarBit) DrawOverbar(scale);
            const uint8_t glyph = code & static_cast<uint8_t>(~kOverbarBit);
            uint16_t first = font::kStandardGlyphTable[glyph];
            if (gs.altGlyphPending) {
                gs.altGlyphPending = 0;
                if (glyph <= kLastSymbolCode) first = font::kAlternateGlyphTable[glyph];
            }
            DrawGlyphStrokes(first, scale);
        }
    }
    gs.curX = startX;
    gs.curY = startY;
    gs.altGlyphPending = 0;
}

void DrawScaledText(TextRef text, int16_t x, int16_t y, int16_t size) {
    if (text.at(0) == 0 && text.at(1) == kMarkerByte) {
        gs.altGlyphPending = 1;
        return;
    }
    if (usesBitmapFont(text, size)) {
        DrawText(text, x, y);
        gs.altGlyphPending = 0;
        return;
    }
    gs.curX = x;
    gs.curY = y;
    DrawStrokeString(text, size);
}

void DrawScaledTextRel(TextRef text, int16_t dx, int16_t dy, int16_t size) {
    if (usesBitmapFont(text, size)) {
        DrawTextRel(text, dx, dy);
        gs.altGlyphPending = 0;
        return;
    }
    gs.curX = static_cast<int16_t>(gs.curX + dx);
    gs.curY = static_cast<int16_t>(gs.curY + dy);
    DrawStrokeString(text, size);
}

void DrawScaledTextZ(int16_t maxLength, FarPtr text, int16_t x, int16_t y, int16_t size) {
    gs.curX = x;
    gs.curY = y;
    DrawScaledText(CopyToTextBuffer(maxLength, text), gs.curX, gs.curY, size);
}

void DrawScaledTextZRel(int16_t maxLength, FarPtr text, int16_t dx, int16_t dy, int16_t size) {
    gs.curX = static_cast<int16_t>(gs.curX + dx);
    gs.curY = static_cast<int16_t>(gs.curY + dy);
    DrawScaledText(CopyToTextBuffer(maxLength, text), gs.curX, gs.curY, size);
}

}  // namespace drv

DRIVER_ENTRY(DrawScaledText, 5) {
    drv::DrawScaledText({a.far(0)}, a.s(2), a.s(3), a.s(4));
    return 0;
}
DRIVER_ENTRY(DrawScaledTextRel, 5) {
    drv::DrawScaledTextRel({a.far(0)}, a.s(2), a.s(3), a.s(4));
    return 0;
}
DRIVER_ENTRY(DrawScaledTextZ, 6) {
    drv::DrawScaledTextZ(a.s(0), a.far(1), a.s(3), a.s(4), a.s(5));
    return 0;
}
DRIVER_ENTRY(DrawScaledTextZRel, 6) {
    drv::DrawScaledTextZRel(a.s(0), a.far(1), a.s(3), a.s(4), a.s(5));
    return 0;
}
