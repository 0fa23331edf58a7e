// Cost of one operation call: through the emulated CPU into T3100.DRV (the
// host's far call, the entry layer, the return and the convention checks),
// and the same operation called natively.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.hpp"
#include "bench/support/driver_screen.hpp"
#include "driver/frame/entry_table.hpp"
#include "host/image_driver.hpp"
#include "native/native_driver.hpp"
#include "pc/services.hpp"

namespace {

// Calls per second, and the operator new calls one call makes.
template <class Call>
void countCalls(benchmark::State& state, Call&& oneCall) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs/iter"] = bench::allocationsPerRun(oneCall);
}

constexpr uint16_t kNullArgs[3] = {1, 2, 3};
constexpr uint16_t kColorArgs[1] = {15};

void callImage(benchmark::State& state, const char* name, std::span<const uint16_t> words) {
    pc::Machine machine;
    host::ImageDriver image(machine);
    const int slot = drv::findEntry(name);
    uint64_t instructions = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.call(slot, words));
        instructions += image.lastInstructions();
    }
    countCalls(state, [&] { image.call(slot, words); });
    state.counters["instructions/call"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kAvgIterations);
}

// The host's own cost: a far call to the first ReturnStub (RETF), which
// runs two instructions, the RETF and the HLT it returns to.
void ImageReturnStub(benchmark::State& state) {
    pc::Machine machine;
    host::ImageDriver image(machine);
    const host::FarAddress stub{image.segment(), 0x57};
    for (auto _ : state) benchmark::DoNotOptimize(image.callFar(stub, {}));
    countCalls(state, [&] { image.callFar(stub, {}); });
}

void callNative(benchmark::State& state, const char* name, std::span<const uint16_t> words) {
    pc::Machine machine;
    native::NativeDriver driver(machine);
    const int slot = drv::findEntry(name);
    for (auto _ : state) benchmark::DoNotOptimize(driver.call(slot, words));
    countCalls(state, [&] { driver.call(slot, words); });
}

void ImageNullEntry(benchmark::State& s) { callImage(s, "NullEntry", kNullArgs); }
void ImageSetColor(benchmark::State& s) { callImage(s, "SetColor", kColorArgs); }
void NativeNullEntry(benchmark::State& s) { callNative(s, "NullEntry", kNullArgs); }
void NativeSetColor(benchmark::State& s) { callNative(s, "SetColor", kColorArgs); }

// The cost of one more unit (glyph, pixel) of an operation on the image: the
// instructions of a long call less those of a short one of the same kind,
// over the units between; the long call is the one timed.
void marginalCost(benchmark::State& state, bench::DriverScreen<host::ImageDriver>& screen, const char* name,
                  std::span<const uint16_t> shortWords, std::span<const uint16_t> longWords, int extraUnits,
                  const char* counter) {
    const int slot = drv::findEntry(name);
    screen.driver().call(slot, shortWords);
    const uint64_t shortCost = screen.driver().lastInstructions();
    uint64_t longCost = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.driver().call(slot, longWords));
        longCost = screen.driver().lastInstructions();
    }
    state.counters[counter] = static_cast<double>(longCost - shortCost) / extraUnits;
    state.counters["instructions/call"] = static_cast<double>(longCost);
}

// DrawText's cost of one more glyph on the image: a line of 61 glyphs less a
// line of one, over the 60 glyphs between. The glyphs are split over two
// bytes (x not a multiple of 8), the common case of text.
void ImageDrawTextPerGlyph(benchmark::State& state) {
    bench::DriverScreen<host::ImageDriver> screen;
    constexpr int kLong = 61;
    std::string line(1, static_cast<char>(kLong));
    for (int i = 0; i < kLong; ++i) line += static_cast<char>('A' + i % 26);
    const uint8_t one[2] = {1, 'A'};
    screen.poke(bench::kStringsAt, one, sizeof one);
    screen.poke(bench::kStringsAt + 0x10, line.data(), line.size());
    const uint16_t seg = screen.hostSeg();
    const uint16_t shortWords[4] = {seg, bench::kStringsAt, 3, 20};
    const uint16_t longWords[4] = {seg, bench::kStringsAt + 0x10, 3, 40};
    marginalCost(state, screen, "DrawText", shortWords, longWords, kLong - 1, "instructions/glyph");
}

// DrawLine's cost of one more pixel on the image: a sloped line across the
// whole screen (640 pixels) less a short one of the same kind (9 pixels), over
// the pixels between; both x-major, inside the window, so that clipping and
// set-up cost the same.
void ImageDrawLinePerPixel(benchmark::State& state) {
    bench::DriverScreen<host::ImageDriver> screen;
    const uint16_t shortWords[4] = {0, 0, 8, 5};
    const uint16_t longWords[4] = {0, 0, 639, 399};
    marginalCost(state, screen, "DrawLine", shortWords, longWords, 640 - 9, "instructions/pixel");
}

BENCHMARK(ImageReturnStub);
BENCHMARK(ImageNullEntry);
BENCHMARK(ImageSetColor);
BENCHMARK(ImageDrawTextPerGlyph);
BENCHMARK(ImageDrawLinePerPixel);
BENCHMARK(NativeNullEntry);
BENCHMARK(NativeSetColor);

}  // namespace
