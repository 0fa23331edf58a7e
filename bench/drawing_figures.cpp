// The figures of every drawing family at three sizes (small, medium, full
// screen), each with the calls that draw it through the driver's public
// operations and the same figure for cairo, pixman and the reference.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "bench/support/figure.hpp"
#include "driver/text/stroke_font.hpp"

namespace bench {
namespace {

const char* const kSizes[3] = {"small", "medium", "full"};

RefOp refOp(RefOp::Kind kind, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0) {
    RefOp op{kind};
    op.a = a, op.b = b, op.c = c, op.d = d, op.e = e;
    return op;
}

using SpanList = std::vector<ref::Span>;

// One run per row: the leftmost and rightmost pixel of each row that
// `inside` accepts within the box.
template <class Inside>
std::shared_ptr<const SpanList> rowRuns(int xMin, int yMin, int xMax, int yMax, Inside&& inside) {
    auto rows = std::make_shared<SpanList>();
    for (int y = yMin; y <= yMax; ++y) {
        int first = -1, last = -1;
        for (int x = xMin; x <= xMax; ++x)
            if (inside(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) rows->push_back({static_cast<int16_t>(y), static_cast<int16_t>(first), static_cast<int16_t>(last)});
    }
    return rows;
}

// ---- DrawLine -----------------------------------------------------------------

void lineFigure(std::vector<Figure>& out, const char* shape, const char* size, int x1, int y1, int x2, int y2,
                double referenceGoal) {
    Figure f;
    f.family = "DrawLine";
    f.shape = shape;
    f.size = size;
    f.calls = {call("DrawLine", {w(x1), w(y1), w(x2), w(y2)})};
    f.cairo = [=](CairoA1& c) { c.line(x1, y1, x2, y2); };
    if (y1 == y2) {
        f.cairoAgreement = samePixels();
        f.pixmanFill = std::array<int, 4>{std::min(x1, x2), y1, std::max(x1, x2), y1};
        f.reference = {refOp(RefOp::Horizontal, std::min(x1, x2), std::max(x1, x2), y1)};
    } else if (x1 == x2) {
        f.cairoAgreement = samePixels();
        f.pixmanFill = std::array<int, 4>{x1, std::min(y1, y2), x1, std::max(y1, y2)};
        f.reference = {refOp(RefOp::Vertical, x1, std::min(y1, y2), std::max(y1, y2))};
    } else {
        f.reference = {refOp(RefOp::Line, x1, y1, x2, y2)};
    }
    f.referenceGoal = referenceGoal;
    out.push_back(std::move(f));
}

void lines(std::vector<Figure>& out) {
    // Single runs pay the call's entry, clipping and mapping before their
    // first pixel, which the reference does not: they are held to 1.5x.
    lineFigure(out, "horizontal", "small", 3, 50, 18, 50, 1.5);
    lineFigure(out, "horizontal", "medium", 5, 60, 164, 60, 1.5);
    lineFigure(out, "horizontal", "full", 0, 70, 639, 70, 1.5);
    lineFigure(out, "vertical", "small", 100, 10, 100, 25, 1.5);
    lineFigure(out, "vertical", "medium", 101, 10, 101, 169, kReferenceGoal);
    lineFigure(out, "vertical", "full", 321, 0, 321, 399, kReferenceGoal);
    // Sloped lines go through the general walk (neither axis-parallel nor 45 degrees).
    lineFigure(out, "sloped", "small", 10, 10, 25, 14, 0);
    lineFigure(out, "sloped", "medium", 10, 20, 169, 68, kReferenceGoal);
    lineFigure(out, "sloped", "full", 0, 0, 639, 399, kReferenceGoal);
}

// ---- FillRect -----------------------------------------------------------------

void rectangles(std::vector<Figure>& out) {
    const int boxes[3][4] = {{3, 5, 18, 20}, {5, 7, 164, 106}, {0, 0, 639, 399}};
    for (int i = 0; i < 3; ++i) {
        const auto [x1, y1, x2, y2] = boxes[i];
        Figure f;
        f.family = "FillRect";
        f.shape = "rectangle";
        f.size = kSizes[i];
        f.calls = {call("FillRect", {w(x1), w(y1), w(x2), w(y2)})};
        f.cairo = [=](CairoA1& c) { c.rectangle(x1, y1, x2, y2); };
        f.cairoAgreement = samePixels();
        f.pixmanFill = std::array<int, 4>{x1, y1, x2, y2};
        f.reference = {refOp(RefOp::Rectangle, x1, y1, x2, y2)};
        f.referenceGoal = kReferenceGoal;
        out.push_back(std::move(f));
    }
}

// ---- DrawOval, filled circles ---------------------------------------------------

// Small and medium filled circles: within 2x and 1.5x of the reference.
constexpr double kCircleReferenceGoal[3] = {2, 1.5, 0};

void circles(std::vector<Figure>& out) {
    const int discs[3][3] = {{100, 100, 8}, {200, 150, 50}, {320, 200, 199}};
    for (int i = 0; i < 3; ++i) {
        const auto [cx, cy, r] = discs[i];
        Figure f;
        f.family = "DrawOval";
        f.shape = "filled-circle";
        f.size = kSizes[i];
        f.calls = {call("DrawOval", {w(cx), w(cy), w(r), w(r), 1})};
        f.cairo = [=](CairoA1& c) { c.disc(cx, cy, r + 0.5); };
        // The reference fills the rows of the disc x^2 + y^2 <= r^2 + r.
        f.reference = {refOp(RefOp::Spans)};
        f.reference[0].spans = rowRuns(cx - r, cy - r, cx + r, cy + r, [=](int x, int y) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r;
        });
        f.referenceAgreement = sameCount(5);
        f.referenceGoal = kCircleReferenceGoal[i];
        out.push_back(std::move(f));
    }
}

// Small and medium wide shapes: at least 6x faster than cairo, within 4x and
// 3x of the reference's precomputed rows.
constexpr double kWideCairoGoal[3] = {6, 6, kCairoGoal};
constexpr double kWideReferenceGoal[3] = {4, 3, 0};

// ---- DrawWideLine, filled with round caps ----------------------------------------

// Half the width of a sloped wide line's body as the driver makes it: each
// offset is w * extent / length rounded half up, then halved (rounded down),
// and the body reaches half a pixel beyond the offset.
double wideLineHalfWidth(int dx, int dy, int width) {
    const int w = width | 1;
    const double length = std::round(std::hypot(dx, dy));
    const int offX = static_cast<int>(std::floor(w * std::abs(dy) / length + 0.5)) >> 1;
    const int offY = static_cast<int>(std::floor(w * std::abs(dx) / length + 0.5)) >> 1;
    return std::hypot(offX, offY) + 0.5;
}

void wideLines(std::vector<Figure>& out) {
    const int lines[3][5] = {{50, 50, 70, 58, 5}, {50, 50, 250, 130, 15}, {40, 40, 600, 360, 61}};
    for (int i = 0; i < 3; ++i) {
        const auto [x1, y1, x2, y2, width] = lines[i];
        Figure f;
        f.family = "DrawWideLine";
        f.shape = "round-caps";
        f.size = kSizes[i];
        f.calls = {call("DrawWideLine", {w(x1), w(y1), w(x2), w(y2), w(width), 2})};
        // The driver's body runs at the rounded half-width offset from the
        // line (corners at (x, y) +- (offX, offY)), so cairo and the
        // reference draw a capsule of that half-width: every pixel centre
        // within it of the segment.
        const double half = wideLineHalfWidth(x2 - x1, y2 - y1, width);
        f.cairo = [=](CairoA1& c) { c.wideLine(x1, y1, x2, y2, 2 * half); };
        const int m = width / 2 + 1;
        f.reference = {refOp(RefOp::Spans)};
        f.reference[0].spans = rowRuns(std::min(x1, x2) - m, std::min(y1, y2) - m, std::max(x1, x2) + m,
                                       std::max(y1, y2) + m, [=](int x, int y) {
                                           const double dx = x2 - x1, dy = y2 - y1;
                                           double t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
                                           t = std::clamp(t, 0.0, 1.0);
                                           const double ex = x - (x1 + t * dx), ey = y - (y1 + t * dy);
                                           return ex * ex + ey * ey <= half * half;
                                       });
        f.referenceAgreement = sameCount(5);
        f.cairoGoal = kWideCairoGoal[i];
        f.referenceGoal = kWideReferenceGoal[i];
        out.push_back(std::move(f));
    }
}

// ---- DrawWideArc -------------------------------------------------------------------

void wideArcs(std::vector<Figure>& out) {
    // cx, cy, start vector, end vector, r, w: both vectors right of the centre.
    const int arcs[3][8] = {
        {100, 100, 10, -10, 10, 10, 10, 5}, {200, 200, 100, -100, 100, 100, 80, 21}, {320, 200, 10, -100, 10, 100, 100, 99}};
    for (int i = 0; i < 3; ++i) {
        const auto [cx, cy, sx, sy, ex, ey, r, width] = arcs[i];
        const int outer = r + (width | 1) - 1;
        Figure f;
        f.family = "DrawWideArc";
        f.shape = "ring-piece";
        f.size = kSizes[i];
        f.calls = {call("DrawWideArc", {w(cx), w(cy), w(cx + sx), w(cy + sy), w(cx + ex), w(cy + ey), w(r), w(width)})};
        const double a1 = std::atan2(sy, sx), a2 = std::atan2(ey, ex);
        f.cairo = [=](CairoA1& c) { c.ringPiece(cx, cy, r - 0.5, outer + 0.5, a1, a2); };
        f.reference = {refOp(RefOp::Spans)};
        f.reference[0].spans = rowRuns(cx - outer, cy - outer, cx + outer, cy + outer, [=](int x, int y) {
            const int u = x - cx, v = y - cy, d2 = u * u + v * v;
            return d2 >= (r - 0.5) * (r - 0.5) && d2 <= (outer + 0.5) * (outer + 0.5) && sx * v - sy * u >= 0 &&
                   u * ey - v * ex >= 0;
        });
        f.referenceAgreement = sameCount(5);
        f.cairoGoal = kWideCairoGoal[i];
        f.referenceGoal = kWideReferenceGoal[i];
        out.push_back(std::move(f));
    }
}

// ---- DrawText and DrawScaledText ------------------------------------------------------

constexpr char kPangram[] = "The quick brown fox jumps over the lazy dog. 0123456789 (Toshiba 3100) ";

std::string textOf(int n, int start = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kPangram[(start + i) % (sizeof kPangram - 1)];
    return s;
}

// Lines of text: (x, baseline y, characters).
struct TextLine {
    int x, y;
    std::string text;
};

// Puts length-prefixed strings into the host block and returns their offsets.
std::vector<uint16_t> placeStrings(const std::vector<TextLine>& lines) {
    std::vector<uint16_t> at;
    uint16_t off = kStringsAt;
    for (const TextLine& l : lines) {
        at.push_back(off);
        off = static_cast<uint16_t>(off + 1 + l.text.size());
    }
    return at;
}
void pokeStrings(HostScreen& s, const std::vector<TextLine>& lines) {
    const std::vector<uint16_t> at = placeStrings(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto n = static_cast<uint8_t>(lines[i].text.size());
        s.poke(at[i], &n, 1);
        s.poke(static_cast<uint16_t>(at[i] + 1), lines[i].text.data(), n);
    }
}

std::vector<TextLine> textScreen(int size) {
    if (size == 0) return {{16, 100, textOf(8)}};
    if (size == 1) return {{8, 200, textOf(40)}};
    std::vector<TextLine> lines;
    // 79 cells a line: a cell must end left of winXMax.
    for (int i = 0; i < 50; ++i) lines.push_back({0, 7 + 8 * i, textOf(79, 7 * i)});
    return lines;
}

void bitmapText(std::vector<Figure>& out) {
    for (int i = 0; i < 3; ++i) {
        const std::vector<TextLine> lines = textScreen(i);
        const std::vector<uint16_t> at = placeStrings(lines);
        Figure f;
        f.family = "DrawText";
        f.shape = "8x8-font";
        f.size = kSizes[i];
        f.prepare = [lines](HostScreen& s) { pokeStrings(s, lines); };
        auto glyphs = std::make_shared<std::vector<cairo_glyph_t>>();
        auto list = std::make_shared<std::vector<uint8_t>>();
        for (size_t k = 0; k < lines.size(); ++k) {
            const TextLine& l = lines[k];
            f.calls.push_back(callWithHostPointer("DrawText", {0, at[k], w(l.x), w(l.y)}));
            for (size_t c = 0; c < l.text.size(); ++c) {
                const int x = l.x + 8 * static_cast<int>(c);
                const auto code = static_cast<uint8_t>(l.text[c]);
                glyphs->push_back({code, static_cast<double>(x), l.y + 1.0});
                list->insert(list->end(), {code, static_cast<uint8_t>(x / 8), static_cast<uint8_t>(l.y),
                                           static_cast<uint8_t>(l.y >> 8)});
            }
        }
        f.cairo = [glyphs](CairoA1& c) {
            c.useBitmapFont();
            c.showGlyphs(*glyphs);
        };
        f.cairoAgreement = samePixels();
        RefOp op = refOp(RefOp::Glyphs);
        op.bits = list;
        f.reference = {op};
        f.referenceGoal = 1.5;
        out.push_back(std::move(f));
    }
}

// The pen-down strokes of the stroke font for a string at a positive size,
// as the driver draws them: each glyph's words scaled by the size, from the
// left end of the baseline.
struct Segment {
    int x1, y1, x2, y2;
};
void strokeSegments(const TextLine& l, int size, std::vector<Segment>& out) {
    int penX = l.x, penY = l.y;
    for (const char ch : l.text) {
        for (uint16_t i = drv::font::kStandardGlyphTable[static_cast<uint8_t>(ch) & 0x7F];; ++i) {
            const uint16_t word = drv::font::kStrokeWords[i];
            if (word == drv::font::kGlyphEnd) break;
            const int dx = drv::font::strokeDx(word) * size, dy = drv::font::strokeDy(word) * size;
            if (drv::font::strokeDraws(word)) out.push_back({penX, penY, penX + dx, penY + dy});
            penX += dx;
            penY += dy;
        }
    }
}

void scaledText(std::vector<Figure>& out) {
    const int sizes[3] = {2, 4, 3};
    for (int i = 0; i < 3; ++i) {
        const int size = sizes[i];
        std::vector<TextLine> lines;
        if (i == 0) lines = {{10, 100, textOf(8)}};
        if (i == 1) lines = {{4, 200, textOf(19)}};
        if (i == 2)
            for (int k = 0; k < 13; ++k) lines.push_back({4, 25 + 30 * k, textOf(26, 5 * k)});
        const std::vector<uint16_t> at = placeStrings(lines);
        Figure f;
        f.family = "DrawScaledText";
        f.shape = "stroke-font";
        f.size = kSizes[i];
        f.prepare = [lines](HostScreen& s) { pokeStrings(s, lines); };
        auto segments = std::make_shared<std::vector<Segment>>();
        for (size_t k = 0; k < lines.size(); ++k) {
            f.calls.push_back(callWithHostPointer("DrawScaledText", {0, at[k], w(lines[k].x), w(lines[k].y), w(size)}));
            strokeSegments(lines[k], size, *segments);
        }
        // cairo fills one path of all strokes, each a band one pixel thick.
        f.cairo = [segments](CairoA1& c) {
            for (const Segment& s : *segments) c.addLineBand(s.x1, s.y1, s.x2, s.y2);
            cairo_fill(c.cr());
        };
        for (const Segment& s : *segments) f.reference.push_back(refOp(RefOp::Line, s.x1, s.y1, s.x2, s.y2));
        f.referenceGoal = 1.5;
        out.push_back(std::move(f));
    }
}

// ---- PutImage ---------------------------------------------------------------------

void images(std::vector<Figure>& out) {
    // x (byte-aligned), y, bytes per row, rows.
    const int placements[3][4] = {{64, 64, 2, 16}, {128, 64, 16, 128}, {0, 0, 80, 400}};
    for (int i = 0; i < 3; ++i) {
        const auto [x, y, bytesPerRow, rows] = placements[i];
        auto bits = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(bytesPerRow * rows));
        uint32_t seed = 0x2545F491u;
        for (uint8_t& b : *bits) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            b = static_cast<uint8_t>(seed >> 24);
        }
        Figure f;
        f.family = "PutImage";
        f.shape = "bitmap";
        f.size = kSizes[i];
        f.prepare = [=](HostScreen& s) {
            s.poke(kBitmapAt, bits->data(), bits->size());
            s.run(call("MoveTo", {w(x), w(y)}));
        };
        // dx = dy = 0: the current position is the corner and stays there.
        f.calls = {callWithHostPointer("PutImage", {0, kBitmapAt, w(rows), w(bytesPerRow), 0, 0, 0, 0, 0})};
        // cairo: the bitmap as an A1 mask surface over an opaque source (OR).
        auto surface = std::shared_ptr<cairo_surface_t>(
            cairo_image_surface_create(CAIRO_FORMAT_A1, 8 * bytesPerRow, rows), cairo_surface_destroy);
        {
            uint8_t* d = cairo_image_surface_get_data(surface.get());
            const int stride = cairo_image_surface_get_stride(surface.get());
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < bytesPerRow; ++k) {
                    uint8_t b = (*bits)[r * bytesPerRow + k], v = 0;
                    for (int j = 0; j < 8; ++j) v = static_cast<uint8_t>(v | (((b >> j) & 1) << (7 - j)));
                    d[r * stride + k] = v;
                }
            cairo_surface_mark_dirty(surface.get());
        }
        f.cairo = [=](CairoA1& c) { cairo_mask_surface(c.cr(), surface.get(), x, y); };
        f.cairoAgreement = samePixels();
        RefOp op = refOp(RefOp::BlitAligned, bytesPerRow, rows, x, y);
        op.bits = bits;
        f.reference = {op};
        f.areaPixels = 8 * bytesPerRow * rows;
        f.referenceGoal = i == 0 ? 0 : 2;  // whole bytes combined row by row
        out.push_back(std::move(f));
    }
}

// ---- DrawGrid ---------------------------------------------------------------------

void grids(std::vector<Figure>& out) {
    // The window's last column and row; spacing 4 from its corner.
    const int windows[3][2] = {{63, 63}, {319, 199}, {639, 399}};
    constexpr int kSpacing = 4;
    for (int i = 0; i < 3; ++i) {
        const auto [xMax, yMax] = windows[i];
        const int nx = xMax / kSpacing + 1, ny = yMax / kSpacing + 1;
        Figure f;
        f.family = "DrawGrid";
        f.shape = "dots";
        f.size = kSizes[i];
        f.prepare = [=](HostScreen& s) { s.run(call("SetWindow", {0, 0, w(xMax), w(yMax)})); };
        f.calls = {call("DrawGrid", {kSpacing})};
        f.cairo = [=](CairoA1& c) {
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x) cairo_rectangle(c.cr(), x * kSpacing, y * kSpacing, 1, 1);
            cairo_fill(c.cr());
        };
        f.cairoAgreement = samePixels();
        f.reference = {refOp(RefOp::Grid, 0, 0, nx, ny, kSpacing)};
        out.push_back(std::move(f));
    }
}

}  // namespace

std::vector<Figure> drawingFigures() {
    std::vector<Figure> all;
    lines(all);
    rectangles(all);
    circles(all);
    wideLines(all);
    wideArcs(all);
    bitmapText(all);
    scaledText(all);
    images(all);
    grids(all);
    return all;
}

}  // namespace bench
