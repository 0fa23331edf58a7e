// Reference model of the line primitives, written plainly and apart from the
// driver: which screen pixels a line sets (a closed form instead of the
// driver's decision-value walk), the window clipping of world lines, and the
// screen read back as pixels.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/differential.hpp"
#include "tests/support/screen_model.hpp"  // memoryOutsideFrameBuffer
#include "tests/support/view_model.hpp"

namespace t3100test {

using PixelList = std::vector<Pixel>;
using PixelSet = std::set<Pixel>;

// Pixels of the screen line (x1, y1)-(x2, y2) in walk order. The walk runs
// along x when |dx| >= |dy| (from the end with the smaller x), otherwise
// along y (from the smaller y). After k major steps the minor coordinate has
// moved by k * minor / major rounded to the nearest integer, halves rounded
// back toward the start: ceil((2k * minor - major) / (2 * major)).
inline PixelList walkPixels(int x1, int y1, int x2, int y2) {
    const int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const bool alongX = adx >= ady;
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int major = alongX ? adx : ady, minor = alongX ? ady : adx;
    const int minorSign = alongX ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
    PixelList out;
    for (int k = 0; k <= major; ++k) {
        const int moved = major == 0 ? 0 : (2 * k * minor - major + 2 * major - 1) / (2 * major);
        if (alongX)
            out.push_back({x1 + k, y1 + minorSign * moved});
        else
            out.push_back({x1 + minorSign * moved, y1 + k});
    }
    return out;
}

inline PixelSet solidPixels(int x1, int y1, int x2, int y2) {
    const PixelList w = walkPixels(x1, y1, x2, y2);
    return {w.begin(), w.end()};
}

// Two on, two off from the walk's starting end.
inline PixelSet dottedPixels(int x1, int y1, int x2, int y2) {
    const PixelList w = walkPixels(x1, y1, x2, y2);
    PixelSet s;
    for (size_t k = 0; k < w.size(); ++k)
        if ((k & 2) == 0) s.insert(w[k]);
    return s;
}

struct Segment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

inline int wrap16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The outcode clipping as the line operations state it: end 1 is moved onto
// one edge at a time, bottom, top, right, left, the quotient truncated toward
// zero; the ends are exchanged when only end 2 is outside. Empty when the
// line misses the window.
inline std::optional<Segment> clipLine(const View& v, Segment s) {
    auto code = [&](int x, int y) {
        int c = y > v.yMax ? 8 : y < v.yMin ? 4 : 0;
        return c | (x > v.xMax ? 2 : x < v.xMin ? 1 : 0);
    };
    const int c2first = code(s.x2, s.y2);
    int c2 = c2first;
    for (int round = 0; round < 100; ++round) {
        int c1 = code(s.x1, s.y1);
        if (c1 & c2) return std::nullopt;
        if (c1 == 0 && c2 == 0) return s;
        if (c1 == 0) {
            std::swap(s.x1, s.x2);
            std::swap(s.y1, s.y2);
            c1 = c2;
            c2 = 0;
        }
        auto cross = [](int a1, int b1, int a2, int b2, int edge) {
            return wrap16(a1 + wrap16((a2 - a1) * (edge - b1) / (b2 - b1)));
        };
        if (c1 & 8) {
            s.x1 = cross(s.x1, s.y1, s.x2, s.y2, v.yMax);
            s.y1 = v.yMax;
        } else if (c1 & 4) {
            s.x1 = cross(s.x1, s.y1, s.x2, s.y2, v.yMin);
            s.y1 = v.yMin;
        } else if (c1 & 2) {
            s.y1 = cross(s.y1, s.x1, s.y2, s.x2, v.xMax);
            s.x1 = v.xMax;
        } else {
            s.y1 = cross(s.y1, s.x1, s.y2, s.x2, v.xMin);
            s.x1 = v.xMin;
        }
    }
    ADD_FAILURE() << "reference clipping did not finish";
    return std::nullopt;
}

// Pixels of DrawLine / DrawDottedLine for the world line s (a line that maps
// to one point sets that point, also when dotted).
inline PixelSet worldLinePixels(const View& v, Segment s, bool dotted = false) {
    const std::optional<Segment> c = clipLine(v, s);
    if (!c) return {};
    const Pixel a = v.toScreen(c->x1, c->y1), b = v.toScreen(c->x2, c->y2);
    return dotted ? dottedPixels(a.x, a.y, b.x, b.y) : solidPixels(a.x, a.y, b.x, b.y);
}

// What the screen holds after drawing `drawn` onto `screen` in XOR or OR mode.
inline void combine(PixelSet& screen, const PixelSet& drawn, bool xorMode) {
    for (const Pixel& p : drawn) {
        if (xorMode && screen.count(p))
            screen.erase(p);
        else
            screen.insert(p);
    }
}

inline PixelSet screenPixels(const Both& both) {
    PixelSet s;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (both.pixel(x, y)) s.insert({x, y});
    return s;
}

inline std::string describePixels(const PixelSet& s, size_t limit = 12) {
    std::string out;
    size_t n = 0;
    for (const Pixel& p : s) {
        if (n++ == limit) {
            out += " ...";
            break;
        }
        out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return out.empty() ? " none" : out;
}

// Empty when the screen holds exactly `expected`, else what is missing and extra.
inline std::string screenDifference(const Both& both, const PixelSet& expected) {
    const PixelSet actual = screenPixels(both);
    if (actual == expected) return {};
    PixelSet missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::inserter(extra, extra.end()));
    return "missing" + describePixels(missing) + "; extra" + describePixels(extra);
}

// Zeroes video memory on both PCs, so that a failed case does not spill into
// the next one.
inline void clearScreen(Both& both) {
    std::memset(both.native().memory().videoMemory(), 0, pc::kVideoBytes);
    std::memset(both.image().memory().videoMemory(), 0, pc::kVideoBytes);
    both.compare("clearing the screen by hand");
}

// Empty when the current position is (x, y), else what the probe saw. The
// probe moves the position by the offset that takes (x, y) to the window's
// top-left corner, plots it there with DrawLineRel(0, 0) on a cleared screen
// and moves it back; the screen is left cleared.
inline std::string positionDifference(Both& both, const View& v, int x, int y) {
    clearScreen(both);
    both.call("MoveRel", {word(v.xMin - x), word(v.yMin - y)});
    both.call("DrawLineRel", {0, 0});
    const std::string d = screenDifference(both, {v.toScreen(v.xMin, v.yMin)});
    both.call("MoveRel", {word(x - v.xMin), word(y - v.yMin)});
    clearScreen(both);
    return d.empty() ? d : "position is not (" + std::to_string(x) + ", " + std::to_string(y) + "): " + d;
}

}  // namespace t3100test
