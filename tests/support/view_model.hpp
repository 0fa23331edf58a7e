// The window, origin and zoom the host sets, and the world-to-screen mapping
// every reference model draws through, written from the rules and apart from
// the driver: a world point lands on ((x - xMin) / zoom + originX,
// (y - yMin) / zoom + originY), the quotient truncated toward zero (C++
// division does that, also for points left of or above the window).
#pragma once
#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/differential.hpp"
#include "tests/support/screen_model.hpp"  // kScreenWidth, kScreenHeight

namespace t3100test {

// A screen point.
struct Pixel {
    int x = 0, y = 0;
    friend auto operator<=>(const Pixel&, const Pixel&) = default;
};

struct View {
    int xMin = 0, yMin = 0, xMax = 639, yMax = 399;
    int originX = 0, originY = 0;
    int zoom = 1;

    bool contains(int x, int y) const { return xMin <= x && x <= xMax && yMin <= y && y <= yMax; }
    // The shapes' window test on their bounding box x1..x2 by y1..y2: false
    // when the box lies wholly left of, right of, above or below the window.
    bool meets(int x1, int y1, int x2, int y2) const { return x1 <= xMax && x2 >= xMin && y1 <= yMax && y2 >= yMin; }
    int screenX(int x) const { return (x - xMin) / zoom + originX; }
    int screenY(int y) const { return (y - yMin) / zoom + originY; }
    Pixel toScreen(int x, int y) const { return {screenX(x), screenY(y)}; }
};

inline std::string describe(const View& v) {
    return "window " + std::to_string(v.xMin) + ".." + std::to_string(v.xMax) + " x " + std::to_string(v.yMin) +
           ".." + std::to_string(v.yMax) + ", origin " + std::to_string(v.originX) + "," +
           std::to_string(v.originY) + ", zoom " + std::to_string(v.zoom);
}

// Window, origin and zoom of v on both builds (a zoom other than 1 wants the
// display open with a maximum zoom of at least v.zoom).
inline void applyView(Both& both, const View& v) {
    both.call("SetWindow", {word(v.xMin), word(v.yMin), word(v.xMax), word(v.yMax)});
    both.call("SetOrigin", {word(v.originX), word(v.originY)});
    both.call("SetZoom", {word(v.zoom)});
}

// Screen columns x1..x2 of rows y1..y2, ends included.
struct ScreenRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The pixels FillRect(x1, y1, x2, y2) covers: the world rectangle cut to the
// window, mapped, then kept on the screen. Empty when an end pair is reversed
// or nothing is left.
inline std::optional<ScreenRect> rectOnScreen(const View& v, int x1, int y1, int x2, int y2) {
    if (x1 > x2 || y1 > y2 || !v.meets(x1, y1, x2, y2)) return std::nullopt;
    const ScreenRect r{std::max(v.screenX(std::max(x1, v.xMin)), 0), std::max(v.screenY(std::max(y1, v.yMin)), 0),
                       std::min(v.screenX(std::min(x2, v.xMax)), kScreenWidth - 1),
                       std::min(v.screenY(std::min(y2, v.yMax)), kScreenHeight - 1)};
    if (r.x1 > r.x2 || r.y1 > r.y2) return std::nullopt;
    return r;
}

}  // namespace t3100test
