// Reference for the rectangle operations: clip to the window in world
// coordinates, window-relative, divided by the zoom, shifted by the origin,
// then kept on the screen.
#pragma once
#include <algorithm>
#include <cstdint>

#include "tests/support/screen_model.hpp"

namespace t3100test {

struct View {
    int16_t winXMin = 0, winYMin = 0, winXMax = 639, winYMax = 399;
    int16_t originX = 0, originY = 0;
    uint16_t zoom = 1;
};

inline void applyView(Both& both, const View& v) {
    auto w = [](int x) { return static_cast<uint16_t>(x); };
    both.call("SetWindow", {w(v.winXMin), w(v.winYMin), w(v.winXMax), w(v.winYMax)});
    both.call("SetOrigin", {w(v.originX), w(v.originY)});
    both.call("SetZoom", {v.zoom});
}

struct Rect {
    int16_t x1, y1, x2, y2;
};

enum class RectOp { Clear, Fill, Invert };

inline bool modelRectAxis(int lo, int hi, int min, int max, int zoom, int origin, int screenMax, int& a, int& b) {
    if (lo > hi || lo > max || hi < min) return false;
    a = (std::max(lo, min) - min) / zoom + origin;
    b = (std::min(hi, max) - min) / zoom + origin;
    a = std::max(a, 0);
    b = std::min(b, screenMax);
    return a <= b;
}

// The pixels ClearRect, FillRect (by the WriteMode) or InvertRect change.
inline void modelRect(ScreenModel& m, RectOp op, bool xorMode, const View& v, const Rect& r) {
    int sx1, sx2, sy1, sy2;
    if (!modelRectAxis(r.x1, r.x2, v.winXMin, v.winXMax, v.zoom, v.originX, 639, sx1, sx2)) return;
    if (!modelRectAxis(r.y1, r.y2, v.winYMin, v.winYMax, v.zoom, v.originY, 399, sy1, sy2)) return;
    for (int y = sy1; y <= sy2; ++y)
        for (int x = sx1; x <= sx2; ++x) {
            if (op == RectOp::Clear) m.clear(x, y);
            else if (op == RectOp::Invert) m.invert(x, y);
            else m.draw(x, y, xorMode);
        }
}

}  // namespace t3100test
