// A whole picture as a host draws it, natively and on the image through the
// emulated CPU, so that the cost of the emulation is known: a frame, a dot
// grid, bitmap and stroke text, a fan of lines, circles and stadiums, wide
// lines and arcs, an image, filled, inverted and XOR rectangles, dotted and
// triple lines. Both builds must leave the same picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "bench/support/allocation_count.hpp"
#include "bench/support/driver_screen.hpp"
#include "host/image_driver.hpp"
#include "native/native_driver.hpp"

namespace bench {
namespace {

constexpr uint16_t kTitleAt = kStringsAt;
constexpr uint16_t kScaledAt = kStringsAt + 0x40;
constexpr uint16_t kBlockAt = kStringsAt + 0x80;  // 8 lines of 30 characters
constexpr int kBlockLines = 8, kBlockColumns = 30;
constexpr char kTitle[] = "Toshiba 3100  640x400 B&W";
constexpr char kScaled[] = "T3100 Drv";
constexpr int kImageBytes = 8, kImageRows = 64;

std::string blockLine(int i) {
    constexpr char kText[] = "Lines, arcs, text and images, all drawn by the driver in one scene. ";
    std::string s;
    for (int k = 0; k < kBlockColumns; ++k) s += kText[(k + 7 * i) % (sizeof kText - 1)];
    return s;
}

// Stores a length byte and then the characters, without a terminator. The length is cut to 8 bits,
// so a text must stay within 255 characters.
template <class Screen>
void pokeString(Screen& s, uint16_t at, const std::string& text) {
    const auto n = static_cast<uint8_t>(text.size());
    s.poke(at, &n, 1);
    s.poke(static_cast<uint16_t>(at + 1), text.data(), n);
}

template <class Screen>
void prepareScene(Screen& s) {
    pokeString(s, kTitleAt, kTitle);
    pokeString(s, kScaledAt, kScaled);
    for (int i = 0; i < kBlockLines; ++i) pokeString(s, static_cast<uint16_t>(kBlockAt + 32 * i), blockLine(i));
    // A checkerboard of 8 x 8 cells: solid where r / 8 + k is odd, otherwise a diagonal, whose
    // rows run 0x81, 0x40, 0x20 down to 0x01.
    uint8_t bits[kImageBytes * kImageRows];
    for (int r = 0; r < kImageRows; ++r)
        for (int k = 0; k < kImageBytes; ++k) bits[r * kImageBytes + k] = ((r / 8 + k) & 1) ? 0xFF : static_cast<uint8_t>(0x81 >> (r & 7));
    s.poke(kBitmapAt, bits, sizeof bits);
}

// The order matters, since later shapes are drawn over earlier ones and the drawing mode carries
// over between calls. Starting with a full-screen clear and going back to OR mode after the XOR
// part lets the list be replayed on one screen.
std::vector<Call> sceneCalls() {
    std::vector<Call> c;
    c.push_back(call("ClearRect", {0, 0, 639, 399}));
    c.push_back(call("DrawLine", {0, 0, 639, 0}));
    c.push_back(call("DrawLine", {639, 0, 639, 399}));
    c.push_back(call("DrawLine", {639, 399, 0, 399}));
    c.push_back(call("DrawLine", {0, 399, 0, 0}));
    c.push_back(call("DrawGrid", {20}));
    // The leading 0 holds the place of the string's segment, so the list has to go through bind()
    // before it is run.
    c.push_back(callWithHostPointer("DrawText", {0, kTitleAt, 8, 15}));
    c.push_back(callWithHostPointer("DrawScaledText", {0, kScaledAt, 20, 80, 4}));
    // 36 spokes, 10 degrees apart, of radius 100: i = 0 ends at (580, 130), i = 9 at (480, 230).
    for (int i = 0; i < 36; ++i) {
        const double a = i * M_PI / 18;
        c.push_back(call("DrawLine", {480, 130, w(480 + static_cast<int>(std::lround(100 * std::cos(a)))),
                                      w(130 + static_cast<int>(std::lround(100 * std::sin(a))))}));
    }
    c.push_back(call("DrawOval", {120, 200, 40, 40, 1}));
    c.push_back(call("DrawOval", {120, 200, 60, 60, 0}));
    c.push_back(call("DrawOval", {300, 170, 60, 20, 1}));
    c.push_back(call("DrawOval", {300, 240, 20, 40, 0}));
    c.push_back(call("DrawWideLine", {40, 300, 260, 360, 9, 2}));
    c.push_back(call("DrawWideLine", {40, 360, 260, 300, 5, 1}));
    c.push_back(call("DrawWideLine", {290, 300, 290, 380, 7, 2}));
    c.push_back(call("DrawWideLine", {330, 300, 390, 360, 7, 1}));
    c.push_back(call("DrawWideLine", {330, 380, 430, 380, 0, 0}));
    c.push_back(call("DrawWideArc", {540, 310, 580, 270, 580, 350, 40, 15}));
    c.push_back(call("DrawWideArc", {540, 310, 500, 350, 500, 270, 40, 15}));
    c.push_back(call("MoveTo", {560, 250}));
    c.push_back(callWithHostPointer("PutImage", {0, kBitmapAt, kImageRows, kImageBytes, 0, 0, 0, 0, 0}));
    c.push_back(callWithHostPointer("PutImage", {0, kBitmapAt, kImageRows, kImageBytes, 0, 0, 0, 0, 0}));
    c.push_back(call("FillRect", {400, 250, 460, 280}));
    // Reaches 10 pixels beyond the filled rectangle on each side, so it covers the fill and its
    // surroundings.
    c.push_back(call("InvertRect", {390, 240, 470, 290}));
    c.push_back(call("SetXorMode", {}));
    c.push_back(call("FillRect", {10, 100, 200, 140}));
    c.push_back(call("SetOrMode", {}));
    c.push_back(call("DrawDottedLine", {20, 390, 620, 390}));
    c.push_back(call("DrawTripleLine", {20, 383, 620, 383}));
    for (int i = 0; i < kBlockLines; ++i)
        c.push_back(callWithHostPointer("DrawText", {0, w(kBlockAt + 32 * i), 350, w(30 + 10 * i)}));
    return c;
}

template <class Driver>
Bitmap640 drawScene(DriverScreen<Driver>& s, const std::vector<Call>& calls) {
    for (const Call& c : calls) s.driver().call(c.slot, c.words);
    return s.picture();
}

template <class Driver>
void runScene(benchmark::State& st) {
    // An exception becomes an error of this benchmark alone, so the others still run.
    try {
        DriverScreen<Driver> s;
        prepareScene(s);
        const std::vector<Call> calls = s.bind(sceneCalls());
        // Drawn once before timing, as the reference for the comparison and the source of the
        // "lit" counter.
        const Bitmap640 picture = drawScene(s, calls);
        // The other build must draw the same scene.
        {
            // Lives only in this block, so the second screen is gone before timing starts. It
            // binds its own copy of the calls.
            DriverScreen<std::conditional_t<std::is_same_v<Driver, native::NativeDriver>, host::ImageDriver,
                                            native::NativeDriver>>
                other;
            prepareScene(other);
            if (drawScene(other, other.bind(sceneCalls())) != picture) {
                st.SkipWithError("the native build and the image drew different scenes");
                return;
            }
        }
        uint64_t instructions = 0;
        for (auto _ : st) {
            // Repeats the calls without drawScene, which would add reading the picture back to the
            // measured time.
            for (const Call& c : calls) {
                s.driver().call(c.slot, c.words);
                // The count is taken after each call, as it covers the last one only. It stays 0
                // for the native build, which then reports no instruction counter.
                if constexpr (std::is_same_v<Driver, host::ImageDriver>) instructions += s.driver().lastInstructions();
            }
            benchmark::ClobberMemory();
        }
        st.counters["calls/scene"] = static_cast<double>(calls.size());
        st.counters["allocs/iter"] = allocationsPerRun([&] { drawScene(s, calls); }, 2);
        if (instructions > 0)
            st.counters["instructions/scene"] =
                benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kAvgIterations);
        st.counters["lit"] = picture.lit();
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

}  // namespace

// Registers at run time, so it must be called before the benchmarks are run.
void registerSceneBenchmarks() {
    benchmark::RegisterBenchmark("Scene/native", runScene<native::NativeDriver>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Scene/image", runScene<host::ImageDriver>)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
