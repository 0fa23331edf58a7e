// Reference for the rectangle operations: the pixels of the world rectangle
// cut to the window, mapped and kept on the screen (view_model.hpp), each
// cleared, drawn by the WriteMode or inverted.
#pragma once
#include <cstdint>
#include <optional>

#include "tests/support/screen_model.hpp"
#include "tests/support/view_model.hpp"

namespace t3100test {

struct Rect {
    int16_t x1, y1, x2, y2;
};

enum class RectOp { Clear, Fill, Invert };

// The pixels ClearRect, FillRect (by the WriteMode) or InvertRect change.
inline void modelRect(ScreenModel& m, RectOp op, bool xorMode, const View& v, const Rect& r) {
    const std::optional<ScreenRect> s = rectOnScreen(v, r.x1, r.y1, r.x2, r.y2);
    if (!s) return;
    for (int y = s->y1; y <= s->y2; ++y)
        for (int x = s->x1; x <= s->x2; ++x) {
            if (op == RectOp::Clear) m.clear(x, y);
            else if (op == RectOp::Invert) m.invert(x, y);
            else m.draw(x, y, xorMode);
        }
}

}  // namespace t3100test
