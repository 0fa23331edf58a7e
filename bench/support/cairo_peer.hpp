// The peers a programmer would otherwise reach for: cairo drawing into a
// 640 x 400 CAIRO_FORMAT_A1 surface without antialiasing, and pixman filling
// an A1 image. Pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1);
// cairo sets the pixels whose centres a shape covers.
#pragma once
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench/support/bitmap640.hpp"
#include "driver/raster/font8x8.hpp"

namespace bench {

class CairoA1 {
public:
    CairoA1() {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_A1, kWidth, kHeight);
        cr_ = cairo_create(surface_);
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no A1 surface");
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
        clear();
    }
    ~CairoA1() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoA1(const CairoA1&) = delete;
    CairoA1& operator=(const CairoA1&) = delete;

    cairo_t* cr() { return cr_; }

    // Text in the driver's 8 x 8 font through cairo's own text path: a user
    // font whose glyphs are the font's pixels (one font unit = 8 pixels),
    // rendered and cached by cairo as A1 masks without antialiasing, drawn
    // with cairo_show_glyphs.
    void useBitmapFont() {
        cairo_set_font_face(cr_, bitmapFontFace());
        cairo_set_font_size(cr_, 8);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr_, o);
        cairo_font_options_destroy(o);
    }
    void showGlyphs(const std::vector<cairo_glyph_t>& glyphs) {
        cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
    }

    void clear() {
        cairo_surface_flush(surface_);
        std::memset(cairo_image_surface_get_data(surface_), 0,
                    static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * kHeight);
        cairo_surface_mark_dirty(surface_);
    }
    Bitmap640 picture() {
        cairo_surface_flush(surface_);
        return fromLsbFirst(cairo_image_surface_get_data(surface_), cairo_image_surface_get_stride(surface_));
    }

    // A one-pixel line between the pixels (x1, y1) and (x2, y2), both
    // included: a stroke through the pixel centres with square caps, as wide
    // as makes it one pixel thick along the minor axis (max(|dx|, |dy|) / length),
    // so that it sets one pixel per major step like the driver's line.
    void line(int x1, int y1, int x2, int y2) {
        const double dx = x2 - x1, dy = y2 - y1;
        const double major = std::max(std::abs(dx), std::abs(dy));
        const double length = std::sqrt(dx * dx + dy * dy);
        cairo_set_line_width(cr_, length == 0 ? 1.0 : major / length);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
        cairo_stroke(cr_);
    }

    // Adds to the path the band one pixel thick along the minor axis that
    // covers the centres of the pixels a Bresenham line between the two
    // pixels sets; every band is wound the same way, so overlaps stay filled.
    void addLineBand(int x1, int y1, int x2, int y2) {
        const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
        if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
            const double l = std::min(ax, bx) - 0.5, r = std::max(ax, bx) + 0.5;
            const double ly = ax <= bx ? ay : by, ry = ax <= bx ? by : ay;
            const double slope = r - l > 1 ? (ry - ly) / (r - l - 1) : 0;
            const double yl = ly - 0.5 * slope, yr = ry + 0.5 * slope;
            cairo_move_to(cr_, l, yl - 0.5);
            cairo_line_to(cr_, r, yr - 0.5);
            cairo_line_to(cr_, r, yr + 0.5);
            cairo_line_to(cr_, l, yl + 0.5);
        } else {
            const double t = std::min(ay, by) - 0.5, b = std::max(ay, by) + 0.5;
            const double tx = ay <= by ? ax : bx, bxx = ay <= by ? bx : ax;
            const double slope = b - t > 1 ? (bxx - tx) / (b - t - 1) : 0;
            const double xt = tx - 0.5 * slope, xb = bxx + 0.5 * slope;
            cairo_move_to(cr_, xt + 0.5, t);
            cairo_line_to(cr_, xb + 0.5, b);
            cairo_line_to(cr_, xb - 0.5, b);
            cairo_line_to(cr_, xt - 0.5, t);
        }
        cairo_close_path(cr_);
    }

    // Pixels x1 .. x2 by y1 .. y2, corners included.
    void rectangle(int x1, int y1, int x2, int y2) {
        cairo_rectangle(cr_, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
        cairo_fill(cr_);
    }

    // A disc around the centre of pixel (cx, cy).
    void disc(int cx, int cy, double radius) {
        cairo_arc(cr_, cx + 0.5, cy + 0.5, radius, 0, 2 * M_PI);
        cairo_fill(cr_);
    }

    // A line of width w with round caps between the centres of two pixels.
    void wideLine(int x1, int y1, int x2, int y2, double w) {
        cairo_set_line_width(cr_, w);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
        cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
        cairo_stroke(cr_);
    }

    // The band between radii inner and outer (pixel centres inside both
    // included) from angle a1 to a2, clockwise on the screen, butt ends.
    void ringPiece(int cx, int cy, double inner, double outer, double a1, double a2) {
        cairo_set_line_width(cr_, outer - inner);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_new_path(cr_);
        cairo_arc(cr_, cx + 0.5, cy + 0.5, (inner + outer) / 2, a1, a2);
        cairo_stroke(cr_);
    }

private:
    static cairo_status_t renderGlyph(cairo_scaled_font_t*, unsigned long glyph, cairo_t* cr,
                                      cairo_text_extents_t* extents) {
        extents->x_advance = 1.0;
        if (glyph < drv::raster::kFirstGlyphCode || glyph >= drv::raster::kFirstGlyphCode + drv::raster::kGlyphCount)
            return CAIRO_STATUS_SUCCESS;
        // Byte k of a glyph is the row k rows above the anchor row, and the
        // glyph's origin is the bottom edge of the anchor row.
        const uint8_t* rows = drv::raster::kBitmapFont8x8[glyph - drv::raster::kFirstGlyphCode];
        for (int k = 0; k < 8; ++k)
            for (int c = 0; c < 8; ++c)
                if (rows[k] & (0x80 >> c)) cairo_rectangle(cr, c / 8.0, (-k - 1) / 8.0, 1 / 8.0, 1 / 8.0);
        cairo_fill(cr);
        return CAIRO_STATUS_SUCCESS;
    }
    static cairo_font_face_t* bitmapFontFace() {
        static cairo_font_face_t* face = [] {
            cairo_font_face_t* f = cairo_user_font_face_create();
            cairo_user_font_face_set_render_glyph_func(f, renderGlyph);
            return f;
        }();
        return face;
    }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// An A1 image for pixman_fill: 20 32-bit words a row.
class PixmanA1 {
public:
    static constexpr int kStrideWords = kPitch / 4;

    void clear() { std::memset(bits_.data(), 0, bits_.size() * 4); }
    void fill(int x1, int y1, int x2, int y2) {
        pixman_fill(bits_.data(), kStrideWords, 1, x1, y1, x2 - x1 + 1, y2 - y1 + 1, 0xFFFFFFFF);
    }
    Bitmap640 picture() const { return fromLsbFirst(reinterpret_cast<const uint8_t*>(bits_.data()), kPitch); }

private:
    std::vector<uint32_t> bits_ = std::vector<uint32_t>(kPictureBytes / 4);
};

}  // namespace bench
