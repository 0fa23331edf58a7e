// One figure of a drawing family and the four ways the benchmark draws it:
// the driver through its public operations, cairo, pixman (plain fills only)
// and the minimal reference. Every peer's picture is checked against the
// driver's before it is timed, so that each ratio compares like with like.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bitmap640.hpp"
#include "bench/support/cairo_peer.hpp"
#include "bench/support/driver_screen.hpp"
#include "bench/support/reference_raster.hpp"
#include "bench/support/summary.hpp"
#include "native/native_driver.hpp"

namespace bench {

using NativeScreen = DriverScreen<native::NativeDriver>;

// How closely a peer's picture must agree with the driver's.
struct Agreement {
    enum Kind { SamePixels, SameCount } kind = SamePixels;
    double percent = 0;  // SameCount: lit pixels within this many percent
};
inline Agreement samePixels() { return {Agreement::SamePixels, 0}; }
inline Agreement sameCount(double percent) { return {Agreement::SameCount, percent}; }

// One step of the reference drawing.
struct RefOp {
    enum Kind { Horizontal, Vertical, Line, Rectangle, Spans, BlitAligned, Grid, Glyphs } kind;
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    std::shared_ptr<const std::vector<ref::Span>> spans;
    std::shared_ptr<const std::vector<uint8_t>> bits;
};

inline void drawReference(uint8_t* buf, const std::vector<RefOp>& ops) {
    for (const RefOp& op : ops) {
        switch (op.kind) {
        case RefOp::Horizontal: ref::horizontal(buf, op.a, op.b, op.c); break;
        case RefOp::Vertical: ref::vertical(buf, op.a, op.b, op.c); break;
        case RefOp::Line: ref::line(buf, op.a, op.b, op.c, op.d); break;
        case RefOp::Rectangle: ref::rectangle(buf, op.a, op.b, op.c, op.d); break;
        case RefOp::Spans: ref::spans(buf, *op.spans); break;
        case RefOp::BlitAligned: ref::blitAligned(buf, op.bits->data(), op.a, op.b, op.c, op.d); break;
        case RefOp::Grid: ref::grid(buf, op.a, op.b, op.c, op.d, op.e); break;
        case RefOp::Glyphs: ref::glyphsAligned(buf, *op.bits); break;
        }
    }
}

struct Figure {
    std::string family, shape, size;
    // Host memory and state the calls need (strings, bitmaps, window), set
    // once per screen; then the calls that draw the figure.
    std::function<void(HostScreen&)> prepare;
    std::vector<Call> calls;

    std::function<void(CairoA1&)> cairo;  // empty when cairo cannot draw it the same way
    Agreement cairoAgreement = sameCount(5);
    double cairoGoal = kCairoGoal;        // cairo's time over the driver's, at least (0: none)
    std::optional<std::array<int, 4>> pixmanFill;  // x1, y1, x2, y2 for pixman_fill

    std::vector<RefOp> reference;
    Agreement referenceAgreement = samePixels();
    double referenceGoal = 0;  // the driver's time over the reference's, at most (0: none)

    // What "pixels" counts for the rate: the pixels the driver's figure sets,
    // or (images) every pixel of the bitmap drawn.
    int areaPixels = 0;  // 0: count the lit pixels

    std::string key() const { return family + "/" + shape + "/" + size; }
};

// Every figure of every family, small, medium and full-screen.
std::vector<Figure> drawingFigures();

void registerDrawingBenchmarks();

}  // namespace bench
