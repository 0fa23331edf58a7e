// Every drawing family, the same figure drawn four ways in one run: the
// driver through its public operations (native build), cairo on an A1
// surface, pixman_fill (plain fills), and the minimal reference. Before a
// peer is timed its picture is compared with the driver's; a peer that drew
// something else is reported as an error instead of a time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <map>

#include "bench/support/allocation_count.hpp"
#include "bench/support/figure.hpp"
#include "bench/support/summary.hpp"

namespace bench {
namespace {

// The registered benchmarks hold references to these elements. A deque does not move its elements
// when others are appended, and the static keeps them alive until the benchmarks run.
std::deque<Figure>& figures() {
    static std::deque<Figure> all;
    return all;
}

// The driver's picture of each figure on a blank screen, made once.
std::map<std::string, Bitmap640>& driverPictures() {
    static std::map<std::string, Bitmap640> pictures;
    return pictures;
}

// Clears first, so the picture holds this figure alone. The figure's prepare step is not repeated
// here; callers run it once beforehand.
Bitmap640 drawOnce(NativeScreen& s, const Figure& f) {
    s.clearScreen();
    s.run(f.calls);
    return s.picture();
}

// Draws the figure on first need, so a peer can be checked even when a filter left out the
// driver's own benchmark.
const Bitmap640& driverPicture(const Figure& f) {
    auto it = driverPictures().find(f.key());
    if (it == driverPictures().end()) {
        NativeScreen s;
        if (f.prepare) f.prepare(s);
        it = driverPictures().emplace(f.key(), drawOnce(s, f)).first;
    }
    return it->second;
}

// A figure may state its own area. PutImage does, because its bitmap also has unset bits: 2 bytes
// by 16 rows count as 256 pixels. Otherwise the driver's lit pixels count.
int figurePixels(const Figure& f) { return f.areaPixels != 0 ? f.areaPixels : driverPicture(f).lit(); }

template <class Draw>
void setRates(benchmark::State& st, const Figure& f, Draw&& drawOnce) {
    // Runs after the timed loop, so the allocation count does not enter the time. The parameter
    // drawOnce hides the function of that name.
    const double px = figurePixels(f);
    st.counters["px"] = px;
    // The library multiplies by the iterations and divides by the time: 100 pixels over 1,000,000
    // iterations in 0.1 s is 1e9 per second.
    st.counters["px/s"] = benchmark::Counter(px, benchmark::Counter::kIsIterationInvariantRate);
    st.counters["allocs/iter"] = allocationsPerRun(drawOnce);
}

// False (and the benchmark marked as an error) when the peer's picture does
// not agree with the driver's.
bool agrees(benchmark::State& st, const Figure& f, const Bitmap640& peer, Agreement how, const char* who) {
    const Bitmap640& mine = driverPicture(f);
    const int litDriver = mine.lit(), litPeer = peer.lit();
    const int differing = differingPixels(mine, peer);
    // Stored before the verdict, since the summary reads it to tell "same" from a mere difference
    // in count.
    st.counters["px_differing"] = differing;
    // 200 pixels against 210 give 5.0, which a limit of 5 still allows. An empty driver picture
    // gives 100 and avoids dividing by zero.
    const double percent = litDriver == 0 ? 100.0 : 100.0 * std::abs(litPeer - litDriver) / litDriver;
    st.counters["count_diff_%"] = percent;
    char why[160] = "";
    if (litDriver == 0)
        std::snprintf(why, sizeof why, "the driver drew nothing");
    else if (how.kind == Agreement::SamePixels && differing != 0)
        std::snprintf(why, sizeof why, "%s set %d pixels, the driver %d; %d differ", who, litPeer, litDriver, differing);
    else if (how.kind == Agreement::SameCount && percent > how.percent)
        std::snprintf(why, sizeof why, "%s set %d pixels, the driver %d (%.1f%% apart, allowed %.1f%%)", who, litPeer,
                      litDriver, percent, how.percent);
    // An empty text means that no check failed.
    if (why[0] == 0) return true;
    st.SkipWithError(why);
    return false;
}

void runDriver(benchmark::State& st, const Figure& f) {
    NativeScreen s;
    if (f.prepare) f.prepare(s);
    const Bitmap640 picture = drawOnce(s, f);
    // Replaces a picture that a peer may already have cached.
    driverPictures().insert_or_assign(f.key(), picture);
    if (picture.lit() == 0) {
        st.SkipWithError("the driver drew nothing");
        return;
    }
    // Done once before the loop, so the timed part is only the calls themselves. They draw over
    // the same screen, which is not cleared between iterations.
    const std::vector<Call> calls = s.bind(f.calls);
    native::NativeDriver& d = s.driver();
    auto draw = [&] {
        for (const Call& c : calls) d.call(c.slot, c.words);
    };
    for (auto _ : st) {
        draw();
        benchmark::ClobberMemory();
    }
    setRates(st, f, draw);
}

void runCairo(benchmark::State& st, const Figure& f) {
    CairoA1 c;
    // This first drawing is the one that is checked; the timed ones go over it on the same
    // surface.
    f.cairo(c);
    if (!agrees(st, f, c.picture(), f.cairoAgreement, "cairo")) return;
    for (auto _ : st) {
        f.cairo(c);
        benchmark::ClobberMemory();
    }
    setRates(st, f, [&] { f.cairo(c); });
}

void runPixman(benchmark::State& st, const Figure& f) {
    PixmanA1 p;
    // Needs a figure with pixmanFill set; registration adds this benchmark for no other.
    const auto [x1, y1, x2, y2] = *f.pixmanFill;
    p.clear();
    p.fill(x1, y1, x2, y2);
    if (!agrees(st, f, p.picture(), samePixels(), "pixman")) return;
    for (auto _ : st) {
        p.fill(x1, y1, x2, y2);
        benchmark::ClobberMemory();
    }
    setRates(st, f, [&] { p.fill(x1, y1, x2, y2); });
}

void runReference(benchmark::State& st, const Figure& f) {
    static Bitmap640 buffer;
    // The buffer is shared by all reference figures, and the library may call this function
    // several times per benchmark, so each call starts from blank.
    buffer = {};
    drawReference(buffer.bytes.data(), f.reference);
    if (!agrees(st, f, buffer, f.referenceAgreement, "the reference")) return;
    uint8_t* bytes = buffer.bytes.data();
    for (auto _ : st) {
        drawReference(bytes, f.reference);
        // Makes the pointer visible to the outside, so that ClobberMemory keeps the compiler from
        // dropping the writes behind it.
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    setRates(st, f, [&] { drawReference(bytes, f.reference); });
}

}  // namespace

void registerDrawingBenchmarks() {
    // All figures are moved into the lasting container first; the loop below then registers
    // references to them there.
    for (Figure& f : drawingFigures()) figures().push_back(std::move(f));
    for (const Figure& f : figures()) {
        const std::string key = f.key();
        // 0 stands for no goal, also where the figure has no cairo version.
        noteFigure(key, {.cairoOverDriver = f.cairo ? f.cairoGoal : 0, .driverOverReference = f.referenceGoal});
        // The suffixes /driver, /cairo, /pixman and /reference are what the summary looks up, so
        // both places must agree.
        benchmark::RegisterBenchmark((key + "/driver").c_str(), [&f](benchmark::State& st) { runDriver(st, f); });
        if (f.cairo)
            benchmark::RegisterBenchmark((key + "/cairo").c_str(), [&f](benchmark::State& st) { runCairo(st, f); });
        if (f.pixmanFill)
            benchmark::RegisterBenchmark((key + "/pixman").c_str(), [&f](benchmark::State& st) { runPixman(st, f); });
        if (!f.reference.empty())
            benchmark::RegisterBenchmark((key + "/reference").c_str(),
                                         [&f](benchmark::State& st) { runReference(st, f); });
    }
}

}  // namespace bench
