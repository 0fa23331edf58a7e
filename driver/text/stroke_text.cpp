#include "driver/text/stroke_text.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "driver/lines/clipped_line.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/raster/screen_line.hpp"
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

// The range of pens, per axis, from which any glyph's walk lies inside the
// window and, at zoom 1, maps onto the screen (the font's box scaled, from
// the pen), worked out once a string: a glyph from such a pen needs no
// clipping, and at zoom 1 each of its strokes is drawn whole, as the window
// and the screen would leave it. The shift from world to screen wraps at 16
// bits, as the mapping does.
struct PenRanges {
    int32_t min[2] = {1, 1}, max[2] = {0, 0};  // empty until worked out
    int16_t shift[2] = {0, 0};
};

// Empty for a scale too large for any glyph to fit the screen.
PenRanges penRanges(int16_t scale) {
    PenRanges r;
    if (scale <= 0 || scale > kMaxX) return r;
    const int16_t winMin[2] = {gs.winXMin, gs.winYMin}, winMax[2] = {gs.winXMax, gs.winYMax};
    const int16_t origin[2] = {gs.originX, gs.originY}, last[2] = {kMaxX, kMaxY};
    const int16_t below[2] = {font::kFontStrokeBox.minX, font::kFontStrokeBox.minY};
    const int16_t above[2] = {font::kFontStrokeBox.maxX, font::kFontStrokeBox.maxY};
    for (int a = 0; a < 2; ++a) {
        r.shift[a] = static_cast<int16_t>(origin[a] - winMin[a]);
        int32_t first = INT32_MIN, lastOnScreen = INT32_MAX;  // at other zooms the window alone
        if (gs.zoom == 1) first = -r.shift[a], lastOnScreen = last[a] - r.shift[a];
        r.min[a] = std::max<int32_t>(winMin[a], first) - int32_t{scale} * below[a];
        r.max[a] = std::min<int32_t>(winMax[a], lastOnScreen) - int32_t{scale} * above[a];
    }
    return r;
}

bool penInRange(const PenRanges& r) {
    return r.min[0] <= gs.curX && gs.curX <= r.max[0] && r.min[1] <= gs.curY && gs.curY <= r.max[1];
}

// Two screen points: one pixel, or the screen line with an axis-parallel
// line ordered.
void ScreenEnds(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 == x2 && y1 == y2) {
        raster::PlotPixel(x1, y1);
        return;
    }
    if (x1 == x2 && y1 > y2) std::swap(y1, y2);
    if (y1 == y2 && x1 > x2) std::swap(x1, x2);
    raster::ScreenLine(x1, y1, x2, y2);
}

// DrawLineRel for a stroke of a glyph that lies in the window at a zoom
// other than 1: nothing to clip, so both ends are mapped through the
// ZoomTable and the stroke is dropped when one lands off the screen.
void ZoomedLineRel(int16_t dx, int16_t dy) {
    const int16_t x1 = gs.curX, y1 = gs.curY;
    gs.curX = static_cast<int16_t>(x1 + dx);
    gs.curY = static_cast<int16_t>(y1 + dy);
    const int16_t sx1 = screenX(x1), sy1 = screenY(y1), sx2 = screenX(gs.curX), sy2 = screenY(gs.curY);
    if (onScreen(sx1, sy1) && onScreen(sx2, sy2)) ScreenEnds(sx1, sy1, sx2, sy2);
}

// The bar 8 units above the baseline, drawn before its glyph. From a pen in
// the ranges it lies in the glyphs' box.
void DrawOverbar(int16_t scale, const PenRanges& r) {
    const int16_t penX = gs.curX, penY = gs.curY;
    const int16_t length = scaled(8, scale);
    if (penInRange(r) && gs.zoom == 1) {
        const int16_t x = static_cast<int16_t>(penX + r.shift[0]), y = static_cast<int16_t>(penY - length + r.shift[1]);
        raster::withWriteMode([&]<class Rule>() { raster::ScreenLineBy<Rule>(x, y, x + length, y); });
        return;
    }
    MoveTo(penX, static_cast<int16_t>(penY - length));
    if (penInRange(r))
        ZoomedLineRel(length, 0);
    else
        DrawLineRel(length, 0);
    MoveTo(penX, penY);
}

// A glyph from a pen in the ranges at zoom 1: its strokes go straight to the
// screen, each as DrawLineRel would draw it with nothing to clip, all by the
// one Rule of the WriteMode.
template <class Rule>
void DrawGlyphOnScreen(uint16_t first, int16_t scale, const PenRanges& r) {
    int16_t x = static_cast<int16_t>(gs.curX + r.shift[0]), y = static_cast<int16_t>(gs.curY + r.shift[1]);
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
    gs.curX = static_cast<int16_t>(x - r.shift[0]);
    gs.curY = static_cast<int16_t>(y - r.shift[1]);
}

// Walks one glyph from the current position; the pen stays where its last
// step leaves it. From a pen in the ranges the glyph goes straight to the
// screen at zoom 1 and stroke by stroke through ZoomedLineRel at other
// zooms; from any other pen through the clipped line.
void DrawGlyphStrokes(uint16_t first, int16_t scale, const PenRanges& r) {
    const bool inside = penInRange(r);
    if (inside && gs.zoom == 1) {
        raster::withWriteMode([&]<class Rule>() { DrawGlyphOnScreen<Rule>(first, scale, r); });
        return;
    }
    for (uint16_t i = first;; ++i) {
        const uint16_t word = font::kStrokeWords[i];
        if (word == font::kGlyphEnd) return;
        const int16_t dx = scaled(font::strokeDx(word), scale);
        const int16_t dy = scaled(font::strokeDy(word), scale);
        if (!font::strokeDraws(word))
            MoveRel(dx, dy);
        else if (inside)
            ZoomedLineRel(dx, dy);
        else
            DrawLineRel(dx, dy);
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
        const PenRanges ranges = penRanges(scale);
        for (uint16_t i = 1; i <= count; ++i) {
            if (stacked && i > 1) MoveRel(stepX, stepY);
            const uint8_t code = text.at(i);
            if (code & kOverbarBit) DrawOverbar(scale, ranges);
            const uint8_t glyph = code & static_cast<uint8_t>(~kOverbarBit);
            uint16_t first = font::kStandardGlyphTable[glyph];
            if (gs.altGlyphPending) {
                gs.altGlyphPending = 0;
                if (glyph <= kLastSymbolCode) first = font::kAlternateGlyphTable[glyph];
            }
            DrawGlyphStrokes(first, scale, ranges);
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
