// t3100_clocks: T3100.DRV on the emulated 80286, figure by figure. For every
// drawing family's figures at three sizes (bench/drawing_figures.cpp), the
// figures named below and the demo scene: the image's instructions, its
// 80286 clocks at 0 wait states, its time at 8 MHz at 0 and at 1 wait state
// (main and video memory), the fewest clocks its screen bytes need (the
// limit) and the clocks over the limit.
//
//   t3100_clocks [--csv FILE]      the Markdown table on standard output
//
// The limit of a call: it runs once on an all-0 and once on an all-1 screen,
// from the same state. A byte it changes whose result is the same on both
// needs only a write (3 clocks, as rep stosw stores a byte or an aligned
// word: an aligned word whose two bytes change counts once), any other
// changed byte a read-modify-write (7, as or mem, reg; an aligned pair
// once). A PutImage adds 5 clocks (lodsw) a word of its source bitmap;
// SaveRect and RestoreRect count 4 clocks (movsw) a word of the rectangle's
// bytes per row instead of their screen bytes. A figure's limit is the sum of
// its calls'. Each figure's picture must be the native build's, and its
// clocks at least its limit; otherwise the run fails (exit status 1).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/figure.hpp"
#include "host/driver_session.hpp"
#include "host/image_driver.hpp"
#include "host/script_parser.hpp"

namespace {

using bench::Call;
using bench::call;
using bench::callWithHostPointer;
using bench::HostScreen;
using bench::w;

constexpr double kMhz = 8;
constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr uint32_t kVideoBytes = 0x8000;
constexpr uint64_t kWriteClocks = 3, kReadModifyWriteClocks = 7, kSourceWordClocks = 5, kCopiedWordClocks = 4;

// What one call, or a figure's calls together, took and need.
struct Cost {
    int calls = 0;
    uint64_t instructions = 0, clocks = 0, clocksAtOneWaitState = 0, limit = 0;
    Cost& operator+=(const Cost& o) {
        calls += o.calls, instructions += o.instructions, clocks += o.clocks;
        clocksAtOneWaitState += o.clocksAtOneWaitState, limit += o.limit;
        return *this;
    }
};

// The clocks the screen bytes a call changed need: `zero` and `one` are the
// frame buffer after the call on an all-0 and on an all-1 screen.
uint64_t screenLimit(const uint8_t* zero, const uint8_t* one) {
    uint64_t clocks = 0;
    const auto changed = [&](uint32_t i) { return zero[i] != 0x00 || one[i] != 0xFF; };
    const auto writeOnly = [&](uint32_t i) { return zero[i] == one[i]; };
    for (uint32_t i = 0; i < kVideoBytes; i += 2) {
        const bool low = changed(i), high = changed(i + 1);
        if (!low && !high) continue;
        const bool write = (!low || writeOnly(i)) && (!high || writeOnly(i + 1));
        clocks += write ? kWriteClocks : kReadModifyWriteClocks;
    }
    return clocks;
}

struct Rect {
    int x1, y1, x2, y2;
};

// Words a row of the rectangle spans (clipped to the screen), times its rows.
uint64_t rectangleWords(const Rect& r) {
    const int x1 = std::max(r.x1, 0), x2 = std::min(r.x2, 639), y1 = std::max(r.y1, 0), y2 = std::min(r.y2, 399);
    if (x1 > x2 || y1 > y2) return 0;
    const int bytes = x2 / 8 - x1 / 8 + 1;
    return static_cast<uint64_t>((bytes + 1) / 2) * static_cast<uint64_t>(y2 - y1 + 1);
}

// The limit's parts beside the screen bytes: source words read and words
// copied. `saved` follows the pending SaveRect.
struct ExtraLimit {
    uint64_t clocks = 0;
    bool countsScreen = true;
};
ExtraLimit extraLimit(int slot, std::span<const uint16_t> words, std::optional<Rect>& saved) {
    const std::string name = drv::kEntryTable[static_cast<size_t>(slot)].name;
    const auto s = [&](size_t i) { return static_cast<int16_t>(words[i]); };
    if (name == "PutImage") {
        const uint8_t code = static_cast<uint8_t>(words[8]);
        const uint64_t bytes = code == 0 ? static_cast<uint64_t>(std::max(0, s(2) * s(3)))
                                         : static_cast<uint64_t>(words[7] + 1u) * ((words[6] + 8u) / 8);
        return {(bytes + 1) / 2 * kSourceWordClocks, true};
    }
    if (name == "SaveRect") {
        saved = Rect{s(0), s(1), s(2), s(3)};
        return {rectangleWords(*saved) * kCopiedWordClocks, false};
    }
    if (name == "RestoreRect") {
        const uint64_t clocks = saved ? rectangleWords(*saved) * kCopiedWordClocks : 0;
        saved.reset();
        return {clocks, false};
    }
    return {};
}

// Measures calls on one image PC: each call runs on an all-0 and an all-1
// screen and at 1 wait state, memory put back after each, then as it stands.
class Meter {
public:
    Meter(pc::Machine& machine, host::ImageDriver& driver) : machine_(machine), driver_(driver) {}

    // `run` makes the call and gives the words it pushed.
    Cost measure(int slot, const std::function<std::vector<uint16_t>()>& run) {
        pc::Memory& mem = machine_.memory();
        snapshot_.resize(pc::kMemorySize);
        mem.copyOut(0, snapshot_.data(), snapshot_.size());
        const auto again = [&] { mem.copyIn(0, snapshot_.data(), snapshot_.size()); };
        bool modeSet = false;
        const auto onScreen = [&](uint8_t fill, std::vector<uint8_t>& after) {
            std::memset(mem.data() + kVideoBase, fill, kVideoBytes);
            const size_t logged = machine_.log().size();
            run();
            for (size_t i = logged; i < machine_.log().size(); ++i)
                modeSet = modeSet || (machine_.log()[i].interrupt == 0x10 && machine_.log()[i].in.ah() == 0x00);
            after.assign(mem.data() + kVideoBase, mem.data() + kVideoBase + kVideoBytes);
            again();
        };
        onScreen(0x00, zero_);
        onScreen(0xFF, one_);
        Cost c;
        c.calls = 1;
        setWaitStates(1);
        run();
        c.clocksAtOneWaitState = driver_.lastClocks();
        again();
        setWaitStates(0);
        const std::vector<uint16_t> words = run();
        c.instructions = driver_.lastInstructions();
        c.clocks = driver_.lastClocks();
        const ExtraLimit extra = extraLimit(slot, words, saved_);
        // The video BIOS's mode set clears the screen at no cost to the
        // image's clocks: such a call's screen bytes are not its work.
        c.limit = (extra.countsScreen && !modeSet ? screenLimit(zero_.data(), one_.data()) : 0) + extra.clocks;
        return c;
    }

    // A save pending from before the first measured call.
    void assumeSaved(const Rect& r) { saved_ = r; }

private:
    void setWaitStates(unsigned n) {
        host::Cpu286Settings s = driver_.cpu().cpu286();
        s.mainWaitStates = s.videoWaitStates = n;
        driver_.cpu().setCpu286(s);
    }

    pc::Machine& machine_;
    host::ImageDriver& driver_;
    std::vector<uint8_t> snapshot_, zero_, one_;
    std::optional<Rect> saved_;
};

struct ClockFigure {
    std::string name;
    std::function<void(HostScreen&)> prepare;
    std::vector<Call> calls;
    std::optional<Rect> savedBefore;  // the SaveRect `prepare` made
};

using ImageScreen = bench::DriverScreen<host::ImageDriver>;

// A length-prefixed string at `at` in the host block.
void pokeCounted(HostScreen& s, uint16_t at, const std::string& text) {
    const auto n = static_cast<uint8_t>(text.size());
    s.poke(at, &n, 1);
    s.poke(static_cast<uint16_t>(at + 1), text.data(), n);
}

ClockFigure textFigure(const std::string& name, const char* op, const std::string& text, std::vector<uint16_t> tail) {
    ClockFigure f{name, [text](HostScreen& s) { pokeCounted(s, bench::kStringsAt, text); }, {}};
    std::vector<uint16_t> words = {0, bench::kStringsAt};
    words.insert(words.end(), tail.begin(), tail.end());
    f.calls = {Call{bench::slotOf(op), words, 0}};
    return f;
}

ClockFigure imageFigure(const std::string& name, uint8_t code) {
    ClockFigure f{name,
                  [](HostScreen& s) {
                      // A checkerboard: every byte of the image and of its
                      // turns is neither blank nor full.
                      std::vector<uint8_t> bits(64 * 8);
                      for (size_t i = 0; i < bits.size(); ++i) bits[i] = (i / 8) % 2 ? 0x55 : 0xAA;
                      s.poke(bench::kBitmapAt, bits.data(), bits.size());
                      s.run(call("MoveTo", {160, 100}));
                  },
                  {callWithHostPointer("PutImage", {0, bench::kBitmapAt, 64, 8, 0, 0, 63, 63, code})}};
    return f;
}

// The figures the project's 80286 table names.
std::vector<ClockFigure> namedFigures() {
    const std::string eighty = "Sheet 1 of 3: power supply, 5 V rail, C12 100 nF, R7 4.7 k, U3 7805 regulator...";
    std::vector<ClockFigure> f = {
        {"NullEntry", {}, {call("NullEntry", {0, 0, 0})}},
        {"SetColor", {}, {call("SetColor", {0x0F})}},
        {"DrawLine 640-pixel horizontal", {}, {call("DrawLine", {0, 200, 639, 200})}},
        {"DrawLine 400-pixel vertical", {}, {call("DrawLine", {320, 0, 320, 399})}},
        {"DrawLine 45 degrees, 400 pixels", {}, {call("DrawLine", {0, 0, 399, 399})}},
        {"DrawLine (0,0)-(639,399)", {}, {call("DrawLine", {0, 0, 639, 399})}},
        {"DrawLine 10 pixels horizontal", {}, {call("DrawLine", {0, 100, 9, 100})}},
        {"DrawLine 10 pixels sloped", {}, {call("DrawLine", {0, 100, 9, 105})}},
        {"FillRect full screen", {}, {call("FillRect", {0, 0, 639, 399})}},
        {"FillRect 100 x 100", {}, {call("FillRect", {160, 100, 259, 199})}},
        {"InvertRect full screen", {}, {call("InvertRect", {0, 0, 639, 399})}},
        textFigure("DrawText 10 characters", "DrawText", "Wire W-104", {0, 100}),
        textFigure("DrawText 80 characters", "DrawText", eighty, {0, 100}),
        textFigure("DrawScaledText 10 characters, size 2", "DrawScaledText", "WIRE W-104", {0, 100, 2}),
        textFigure("DrawScaledText 10 characters, size 4", "DrawScaledText", "WIRE W-104", {0, 100, 4}),
        {"filled circle r = 10", {}, {call("DrawOval", {320, 200, 10, 10, 1})}},
        {"filled circle r = 100", {}, {call("DrawOval", {320, 200, 100, 100, 1})}},
        {"DrawWideLine w = 9, round caps, (100,100)-(500,300)", {}, {call("DrawWideLine", {100, 100, 500, 300, 9, 2})}},
        {"DrawWideLine w = 31, round caps, (100,100)-(500,300)", {}, {call("DrawWideLine", {100, 100, 500, 300, 31, 2})}},
        {"DrawWideArc r = 90, w = 9, a half ring", {}, {call("DrawWideArc", {320, 200, 320, 110, 320, 290, 90, 9})}},
        {"DrawWideArc r = 90, w = 31, a half ring", {}, {call("DrawWideArc", {320, 200, 320, 110, 320, 290, 90, 31})}},
        imageFigure("PutImage 64 x 64 plain", 0),
        imageFigure("PutImage 64 x 64 quarter turn", 1),
        {"SaveRect 200 x 100", {}, {call("SaveRect", {96, 100, 295, 199})}},
        {"RestoreRect 200 x 100",
         [](HostScreen& s) { s.run(call("SaveRect", {96, 100, 295, 199})); },
         {call("RestoreRect", {})},
         Rect{96, 100, 295, 199}},
    };
    return f;
}

struct Row {
    std::string name, family, size;  // family and size for the plot (empty: none)
    Cost cost;
};

// The figure on the image, measured, and its picture against the native
// build's; false when they differ.
bool measureFigure(const ClockFigure& f, Row& row) {
    bench::DriverScreen<native::NativeDriver> native;
    if (f.prepare) f.prepare(native);
    native.clearScreen();
    native.run(f.calls);

    ImageScreen image;
    if (f.prepare) f.prepare(image);
    image.clearScreen();
    Meter meter(image.machine(), image.driver());
    if (f.savedBefore) meter.assumeSaved(*f.savedBefore);
    for (const Call& c : image.bind(f.calls))
        row.cost += meter.measure(c.slot, [&] {
            image.driver().call(c.slot, c.words);
            return c.words;
        });
    return std::memcmp(image.machine().memory().videoMemory(), native.machine().memory().videoMemory(), kVideoBytes) == 0;
}

Row measureDemo() {
    std::ifstream in(T3100_DEMO_SCRIPT, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const host::script::ParseResult parsed = host::script::parse(text.str());
    if (parsed.error) throw std::runtime_error(std::string(T3100_DEMO_SCRIPT) + ": " + parsed.error->message);
    host::DriverSession session(host::Build::Image);
    Meter meter(session.machine(), *session.imageDriver());
    Row row{"demo scene (" + std::to_string(parsed.script.calls.size()) + " calls)", "", "", {}};
    for (const host::script::Call& c : parsed.script.calls)
        row.cost += meter.measure(c.slot, [&] {
            const host::CallWords words = session.run(c).words;
            return std::vector<uint16_t>(words.begin(), words.end());
        });
    return row;
}

std::string grouped(uint64_t v) {
    const std::string digits = std::to_string(v);
    std::string s;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string ratio(const Cost& c) {
    if (c.limit == 0) return "";
    const double r = static_cast<double>(c.clocks) / static_cast<double>(c.limit);
    return fixed(r, r < 10 ? 1 : 0);
}

void printTable(const std::vector<Row>& rows) {
    std::printf("| figure | calls | instructions | clocks | ms at %g MHz | ms at %g MHz, 1 wait state | limit (clocks) | "
                "clocks / limit |\n|---|---:|---:|---:|---:|---:|---:|---:|\n",
                kMhz, kMhz);
    for (const Row& r : rows) {
        const Cost& c = r.cost;
        std::printf("| %s | %d | %s | %s | %s | %s | %s | %s |\n", r.name.c_str(), c.calls, grouped(c.instructions).c_str(),
                    grouped(c.clocks).c_str(), fixed(static_cast<double>(c.clocks) / kMhz / 1000, 3).c_str(),
                    fixed(static_cast<double>(c.clocksAtOneWaitState) / kMhz / 1000, 3).c_str(),
                    c.limit ? grouped(c.limit).c_str() : "", ratio(c).c_str());
    }
}

}  // namespace

namespace bench {
std::vector<Figure> drawingFigures();
}

int main(int argc, char** argv) {
    std::string csv;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--csv" && i + 1 < argc) {
            csv = argv[++i];
        } else {
            std::fprintf(stderr, "usage: t3100_clocks [--csv FILE]\n");
            return 2;
        }
    }
    try {
        std::vector<Row> rows;
        bool ok = true;
        const auto add = [&](const ClockFigure& f, const std::string& family, const std::string& size) {
            Row row{f.name, family, size, {}};
            if (!measureFigure(f, row)) {
                std::fprintf(stderr, "t3100_clocks: %s: the image's picture is not the native build's\n", f.name.c_str());
                ok = false;
            }
            rows.push_back(row);
        };
        for (const bench::Figure& f : bench::drawingFigures())
            add({f.family + " " + f.shape + ", " + f.size, f.prepare, f.calls, {}}, f.family + " " + f.shape, f.size);
        for (const ClockFigure& f : namedFigures()) add(f, "", "");
        rows.push_back(measureDemo());
        for (const Row& r : rows)
            if (r.cost.clocks < r.cost.limit) {
                std::fprintf(stderr, "t3100_clocks: %s: %llu clocks, under its limit of %llu\n", r.name.c_str(),
                             static_cast<unsigned long long>(r.cost.clocks), static_cast<unsigned long long>(r.cost.limit));
                ok = false;
            }
        printTable(rows);
        if (!csv.empty()) {
            std::ofstream out(csv);
            out << "figure,family,size,instructions,clocks,clocks_1ws,limit\n";
            for (const Row& r : rows)
                out << '"' << r.name << "\"," << r.family << ',' << r.size << ',' << r.cost.instructions << ','
                    << r.cost.clocks << ',' << r.cost.clocksAtOneWaitState << ',' << r.cost.limit << '\n';
            if (!out) {
                std::fprintf(stderr, "t3100_clocks: %s: cannot write\n", csv.c_str());
                return 1;
            }
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "t3100_clocks: %s\n", e.what());
        return 1;
    }
}
