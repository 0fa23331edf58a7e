// The benchmark binary's main: the usual console output, then a summary of
// the ratios between the driver and its peers and of every goal, as a
// Markdown table (also written to the file named by --t3100_summary=FILE).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/figure.hpp"
#include "bench/support/summary.hpp"

namespace bench {

void registerSceneBenchmarks();
void registerToolBenchmarks();

namespace {

// Built on the first call and kept for the rest of the program. noteFigure fills it and the
// reporter looks goals up by figure key.
std::map<std::string, FigureGoals>& goalsByFigure() {
    static std::map<std::string, FigureGoals> goals;
    return goals;
}
// Keys in the order of registration, since the map above would give them alphabetically. The
// tables of figures follow this order.
std::vector<std::string>& figureOrder() {
    static std::vector<std::string> order;
    return order;
}

// What is kept of one benchmark, under its full name. When error is set, ns and counters keep
// their defaults, so readers have to test error before they use ns.
struct Result {
    double ns = 0;  // CPU time per iteration
    bool error = false;
    std::string message;
    std::map<std::string, double> counters;
};

// The unit is chosen before rounding: 1500 gives "1.50 us", but 999.96 is still below 1e3 and
// gives "1000.0 ns".
std::string duration(double ns) {
    char buf[32];
    if (ns < 1e3)
        std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    return buf;
}
// The format must hold exactly one conversion for a double. snprintf cuts the text at 31
// characters, so it cannot overrun the buffer.
std::string number(double v, const char* format) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Prints to the console through its base class while collecting results by name. The summary is
// built only in Finalize, when all runs are in, because its ratios need several benchmarks of the
// same figure at once.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter(std::string summaryFile, std::string figuresFile)
        : summaryFile_(std::move(summaryFile)), figuresFile_(std::move(figuresFile)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions the library also reports aggregates such as mean and median; they
            // are no measurements of their own and would disturb the choice of the fastest run.
            if (r.run_type != Run::RT_Iteration) continue;
            Result x;
            x.error = r.error_occurred;
            x.message = r.error_message;
            if (!x.error) {
                // The library returns the time per iteration in the benchmark's own unit. Dividing
                // by the unit's multiplier gives seconds, and 1e9 makes nanoseconds: 2.5 in a
                // millisecond benchmark becomes 0.0025 s, then 2500000 ns. All results are thus
                // comparable whatever unit they were registered with.
                x.ns = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
                for (const auto& [name, c] : r.counters) x.counters[name] = c.value;
            }
            // With repetitions, the fastest run counts.
            auto it = results_.find(r.benchmark_name());
            // A first result is stored whatever it is. After that only a successful run can
            // replace the entry, and only if the entry is an error or slower: 120 ns then 100 ns
            // keeps 100, and a later error leaves it alone.
            if (it == results_.end() || (!x.error && (it->second.error || x.ns < it->second.ns)))
                results_[r.benchmark_name()] = x;
        }
    }

    // A peer that drew another figure, or a driver figure that came out
    // empty, makes the whole run fail: the benchmark has rotted.
    bool hadErrors() const {
        // Looks at errors only. A missed goal is shown in the summary but does not change the exit
        // status.
        for (const auto& [name, r] : results_)
            if (r.error) return true;
        return false;
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Built once, so the console and the file get the same text.
        const std::string text = summary();
        GetOutputStream() << "\n" << text << std::flush;
        // An empty name means the option was not given, and no file is written. An existing file
        // is replaced.
        if (!summaryFile_.empty()) std::ofstream(summaryFile_) << text;
        if (!figuresFile_.empty()) std::ofstream(figuresFile_) << figureTable();
    }

private:
    // Null when the benchmark did not run, for example because a filter left it out. The pointer
    // refers into results_ and stays valid while the entry exists.
    const Result* find(const std::string& name) const {
        auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }
    std::string cell(const Result* r) const {
        // "-" stands for a benchmark that did not run, "error" for one that ran and was rejected.
        if (!r) return "-";
        if (r->error) return "error";
        return duration(r->ns);
    }
    // Gives 0 for a missing result, a failed one and an absent counter alike, so callers can pass
    // the outcome of find unchecked. They cannot tell these cases from a counter that really is 0.
    static double counter(const Result* r, const char* name) {
        if (!r || r->error) return 0;
        auto it = r->counters.find(name);
        return it == r->counters.end() ? 0 : it->second;
    }

    // family,shape,size,peer,px,ns: every drawing figure's time per peer, for
    // the plot (px: the pixels of the driver's figure).
    std::string figureTable() const {
        std::ostringstream out;
        out << "family,shape,size,peer,px,ns\n";
        for (const std::string& key : figureOrder()) {
            const Result* d = find(key + "/driver");
            const double px = counter(d, "px");
            // The pixel count comes from the driver's result, so a figure whose driver did not run
            // or failed gets no rows at all, even if its peers were timed.
            if (px <= 0) continue;
            std::string parts[3];
            std::istringstream k(key);
            // A key is family/shape/size, as in "DrawLine/sloped/small", and fills the three parts
            // in that order. A slash inside one of the names would shift the columns.
            for (std::string& part : parts) std::getline(k, part, '/');
            for (const char* peer : {"driver", "cairo", "pixman", "reference"}) {
                const Result* r = find(key + "/" + peer);
                if (r && !r->error)
                    out << parts[0] << "," << parts[1] << "," << parts[2] << "," << peer << "," << px << ","
                        << r->ns << "\n";
            }
        }
        return out.str();
    }

    std::string summary() {
        std::ostringstream out;
        // Filled while the tables are written and printed at the end, under Goals and Errors.
        std::vector<std::string> cairoMisses, referenceMisses, allocating, errors;
        int cairoChecked = 0, referenceChecked = 0;

        out << "## Drawing families (CPU time per figure)\n\n"
            << "px: pixels the figure sets (PutImage: pixels of the bitmap). cairo/driver: how many times faster "
               "the driver is than cairo (the goal in brackets: at least). driver/ref: the driver's time over the "
               "reference's (the goal in brackets: at most).\n\n"
            << "cairo's figure: the same pixels as the driver's, or the difference of the lit-pixel counts.\n\n"
            << "| figure | px | driver | Mpx/s | cairo | cairo's figure | pixman | reference | cairo/driver | "
               "driver/ref |\n"
            << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        for (const std::string& key : figureOrder()) {
            // The subscript would add an empty entry for an unknown key, but noteFigure enters
            // each key in both containers.
            const FigureGoals goals = goalsByFigure()[key];
            const Result* d = find(key + "/driver");
            const Result* c = find(key + "/cairo");
            const Result* p = find(key + "/pixman");
            const Result* r = find(key + "/reference");
            if (!d && !c && !p && !r) continue;  // filtered out
            for (const auto& [peer, res] : {std::pair{"driver", d}, {"cairo", c}, {"pixman", p}, {"reference", r}})
                if (res && res->error) errors.push_back(key + "/" + peer + ": " + res->message);
            // A failed or absent driver run counts as 0 here and is not listed as allocating.
            if (counter(d, "allocs/iter") > 0) allocating.push_back(key + "/driver");
            const bool driverOk = d && !d->error;
            std::string vsCairo = "-", vsRef = "-";
            if (driverOk && c && !c->error) {
                // Above 1 means the driver is faster: cairo at 600 ns and the driver at 100 ns
                // give 6.0x.
                const double ratio = c->ns / d->ns;
                vsCairo = number(ratio, "%.1fx");
                // A goal of 0 means there is none: the ratio is shown but neither judged nor
                // counted.
                if (goals.cairoOverDriver > 0) {
                    ++cairoChecked;
                    vsCairo += " (" + number(goals.cairoOverDriver, "%g") + ")";
                    // Compares the unrounded ratio, and reaching the goal exactly is enough. With
                    // a goal of 6, 5.96 is a miss although it prints as "6.0x".
                    if (ratio < goals.cairoOverDriver) {
                        vsCairo += " MISS";
                        cairoMisses.push_back(key + " (" + number(ratio, "%.1fx") + ", goal " +
                                              number(goals.cairoOverDriver, "%g") + "x)");
                    }
                }
            }
            if (driverOk && r && !r->error) {
                // The other way round from the cairo ratio: smaller is better and the goal is an
                // upper limit. 150 ns against 100 ns gives 1.50, which still meets a goal of 1.5.
                const double ratio = d->ns / r->ns;
                vsRef = number(ratio, "%.2f");
                if (goals.driverOverReference > 0) {
                    vsRef += " (" + number(goals.driverOverReference, "%g") + ")";
                    ++referenceChecked;
                    if (ratio > goals.driverOverReference) {
                        vsRef += " MISS";
                        referenceMisses.push_back(key + " (" + number(ratio, "%.2f") + ", goal " +
                                                  number(goals.driverOverReference, "%g") + ")");
                    }
                }
            }
            // Only a cairo run that passed its check gets here with a value. "same" needs every
            // pixel equal; otherwise the cell shows how far the lit-pixel counts are apart, which
            // can be 0.0 % when pixels merely moved.
            std::string cairoFigure = "-";
            if (c && !c->error)
                cairoFigure = counter(c, "px_differing") == 0 ? "same"
                                                              : number(counter(c, "count_diff_%"), "%.1f %%");
            // Without a driver result the pixel count is taken from cairo's, so a run filtered to
            // the peers still shows it.
            out << "| " << key << " | " << number(counter(d ? d : c, "px"), "%.0f") << " | " << cell(d) << " | "
                << (driverOk ? number(counter(d, "px/s") / 1e6, "%.0f") : "-") << " | " << cell(c) << " | "
                << cairoFigure << " | " << cell(p) << " | " << cell(r) << " | " << vsCairo << " | " << vsRef << " |\n";
        }

        out << "\n## Calls through the emulated CPU\n\n"
            << "| benchmark | time per call or scene | calls per second | emulated instructions |\n"
            << "|---|---:|---:|---:|\n";
        // Looked up by exact name, so these strings must change together with the names the
        // benchmarks are registered under.
        const Result* nullCall = find("ImageNullEntry");
        const Result* colorCall = find("ImageSetColor");
        const Result* sceneImage = find("Scene/image");
        const Result* sceneNative = find("Scene/native");
        const Result* demoImage = find("Demo/image");
        const Result* demoNative = find("Demo/native");
        for (const auto& [name, res] : results_) {
            // rfind with position 0 can only match at the start, which makes it a prefix test. The
            // rows come in the alphabetical order of the map.
            if (name.rfind("Image", 0) != 0 && name.rfind("Native", 0) != 0 && name.rfind("Scene/", 0) != 0 &&
                name.rfind("Demo/", 0) != 0)
                continue;
            if (res.error) errors.push_back(name + ": " + res.message);
            // The demo runs through the tool's script session, which lays out
            // each call's data with strings and vectors: not the call path.
            if (counter(&res, "allocs/iter") > 0 && name.rfind("Demo/", 0) != 0) allocating.push_back(name);
            // A missing counter reads as 0, so the sum is whichever of the two the benchmark set.
            const double instr = counter(&res, "instructions/call") + counter(&res, "instructions/scene");
            // A name without a slash is taken as one call per iteration; the others report their
            // calls per scene. 50 calls in a scene of 100 ms give 50 * 1e9 / 1e8 = 500 calls per
            // second.
            const double callsPerRun = name.find('/') == std::string::npos ? 1 : counter(&res, "calls/scene");
            const std::string rate = res.error || res.ns <= 0 ? "-" : number(callsPerRun * 1e9 / res.ns, "%.0f");
            out << "| " << name << " | " << cell(&res) << " | " << rate << " | "
                << (instr > 0 ? number(instr, "%.0f") : "-") << " |\n";
        }
        // Each sentence needs both builds of the same scene, so it is left out when a filter or an
        // error removed one of them.
        for (const auto& [what, image, nat] : {std::tuple{"the benchmark's scene", sceneImage, sceneNative},
                                               std::tuple{"the demo scene", demoImage, demoNative}})
            if (image && nat && !image->error && !nat->error)
                out << "\nThe image through the emulated CPU draws " << what << " "
                    << number(image->ns / nat->ns, "%.0f") << " times slower than the native build.\n";

        const Result* toolMoveTo = find("Tool/parse+session/MoveTo");
        bool toolShown = false;
        for (const auto& [name, res] : results_) {
            if (name.rfind("Tool/", 0) != 0) continue;
            // The heading waits for the first matching result, so a run without tool benchmarks
            // shows no empty table.
            if (!toolShown) {
                out << "\n## The tool's own overhead (100,000-line scripts, native session)\n\n"
                    << "| benchmark | per script | per line | lines per second |\n|---|---:|---:|---:|\n";
                toolShown = true;
            }
            if (res.error) errors.push_back(name + ": " + res.message);
            // One iteration handles a whole script, so its time is divided by the line count: 20
            // ms for 100,000 lines is 200 ns per line, or 5,000,000 lines per second. Without the
            // counter both cells show "-".
            const double lines = counter(&res, "lines");
            const bool ok = !res.error && lines > 0;
            out << "| " << name << " | " << cell(&res) << " | " << (ok ? duration(res.ns / lines) : "-") << " | "
                << (ok ? number(lines * 1e9 / res.ns, "%.0f") : "-") << " |\n";
        }

        out << "\n## Goals\n\n";
        // Writes one list item. The lists of misses passed in with the text begin on new lines
        // indented by two spaces, which nests them under it in Markdown.
        auto verdict = [&out](bool met, const std::string& what) {
            out << "- " << (met ? "met" : "MISSED") << ": " << what << "\n";
        };
        // Nothing is said about a goal that no figure was checked against, as happens in a
        // filtered run.
        if (cairoChecked > 0) {
            std::string list;
            for (const std::string& m : cairoMisses) list += "\n  - " + m;
            // Every miss was also counted as checked, so the difference cannot go below zero: 27
            // checked with 2 misses reads "25 of 27".
            verdict(cairoMisses.empty(), "driver faster than cairo by its goal on " +
                                             std::to_string(cairoChecked - cairoMisses.size()) + " of " +
                                             std::to_string(cairoChecked) + " figures" + list);
        }
        if (referenceChecked > 0) {
            std::string list;
            for (const std::string& m : referenceMisses) list += "\n  - " + m;
            verdict(referenceMisses.empty(), "driver within its goal of the reference on " +
                                                 std::to_string(referenceChecked - referenceMisses.size()) + " of " +
                                                 std::to_string(referenceChecked) + " figures with a goal" + list);
        }
        // The limits in these sentences are written out by hand; changing kCallGoalNs,
        // kSceneGoalMs or kToolLineGoalNs means changing the text as well.
        for (const Result* call : {nullCall, colorCall})
            if (call && !call->error)
                verdict(call->ns <= kCallGoalNs, std::string(call == nullCall ? "NullEntry" : "SetColor") +
                                                     " through the emulated CPU in " + duration(call->ns) +
                                                     " (at most 3 us)");
        // Nanoseconds to milliseconds. The scene goals are strict, so a time equal to the limit
        // misses, whereas the per-call and per-line goals accept it.
        if (demoImage && !demoImage->error)
            verdict(demoImage->ns / 1e6 < kSceneGoalMs,
                    "the demo scene (examples/demo.t3100) on the image in " + duration(demoImage->ns) +
                        " (under 100 ms)");
        // The line count is a divisor below, so a result without it is passed over.
        if (toolMoveTo && !toolMoveTo->error && counter(toolMoveTo, "lines") > 0) {
            const double perLine = toolMoveTo->ns / counter(toolMoveTo, "lines");
            verdict(perLine <= kToolLineGoalNs, "parsing and dispatch of a MoveTo script line on the native build in " +
                                                    duration(perLine) + " (at most 250 ns)");
        }
        if (sceneImage && !sceneImage->error)
            verdict(sceneImage->ns / 1e6 < kSceneGoalMs,
                    "the benchmark's own scene on the image in " + duration(sceneImage->ns) + " (under 100 ms)");
        {
            // Covers the driver figures and the Image, Native and Scene benchmarks collected
            // above. This goal is printed in every summary, and an empty list counts as met.
            std::string list;
            for (const std::string& a : allocating) list += "\n  - " + a;
            verdict(allocating.empty(), "no operator new in the measured driver and image calls" + list);
        }
        if (!errors.empty()) {
            out << "\n## Errors\n\n";
            for (const std::string& e : errors) out << "- " << e << "\n";
        }
        return out.str();
    }

    std::string summaryFile_, figuresFile_;
    std::map<std::string, Result> results_;
};

}  // namespace

// Has to be called for a figure to appear in the tables, which walk figureOrder and not the
// results. Noting a key again keeps its first position and replaces its goals.
void noteFigure(const std::string& key, FigureGoals goals) {
    if (!goalsByFigure().count(key)) figureOrder().push_back(key);
    goalsByFigure()[key] = goals;
}

}  // namespace bench

int main(int argc, char** argv) {
    std::string summaryFile, figuresFile;
    std::vector<char*> args;
    // The program's own options are taken out here, because the check for unrecognized arguments
    // below would reject them. The rest, with the program name first, goes on to the library in
    // the same order.
    for (int i = 0; i < argc; ++i) {
        constexpr const char* kSummary = "--t3100_summary=";
        constexpr const char* kFigures = "--t3100_figures=";
        if (std::strncmp(argv[i], kSummary, std::strlen(kSummary)) == 0)
            summaryFile = argv[i] + std::strlen(kSummary);
        else if (std::strncmp(argv[i], kFigures, std::strlen(kFigures)) == 0)
            figuresFile = argv[i] + std::strlen(kFigures);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    // Registration has to come before the run, which only sees benchmarks already registered. It
    // also fills the goals and the figure order that the reporter reads.
    bench::registerDrawingBenchmarks();
    bench::registerSceneBenchmarks();
    bench::registerToolBenchmarks();
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    bench::SummaryReporter reporter(summaryFile, figuresFile);
    // Calls back into ReportRuns as results arrive and into Finalize at the end, so the summary
    // has been written when this returns.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.hadErrors() ? 1 : 0;
}
