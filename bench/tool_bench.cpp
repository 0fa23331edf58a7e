// The tool's own cost per script line, before and around the driver: the
// parser on a generated script, and a native session making the parsed
// calls as `t3100 run --native` makes them. Two scripts of 100,000 lines:
// MoveTo (the driver does next to nothing, so the time is the tool's) and
// random DrawLine (the picture of the whole-process pair in scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bench/support/tool_script.hpp"
#include "host/driver_session.hpp"
#include "host/script_parser.hpp"

namespace bench {
namespace {

constexpr int kScriptLines = 100000;

const std::string& scriptOf(ScriptKind kind) {
    static const std::string moveTo = generatedScript(ScriptKind::MoveTo, kScriptLines);
    static const std::string drawLine = generatedScript(ScriptKind::DrawLine, kScriptLines);
    return kind == ScriptKind::MoveTo ? moveTo : drawLine;
}

host::script::Script parsed(const std::string& text) {
    host::script::ParseResult r = host::script::parse(text);
    if (r.error) throw std::runtime_error(host::script::format("generated script", *r.error));
    return std::move(r.script);
}

// Time per script line: iterations run whole scripts.
void perLine(benchmark::State& st, size_t lines) {
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * lines));
    st.counters["lines"] = static_cast<double>(lines);
}

void Parse(benchmark::State& st, ScriptKind kind) {
    const std::string& text = scriptOf(kind);
    size_t lines = 0;
    for (auto _ : st) {
        host::script::ParseResult r = host::script::parse(text);
        if (r.error) {
            st.SkipWithError("the generated script does not parse");
            return;
        }
        lines = r.script.calls.size();
        benchmark::DoNotOptimize(r.script.calls.data());
    }
    perLine(st, lines);
}

// The parsed calls through a fresh native session, made outside the timed part.
void Session(benchmark::State& st, ScriptKind kind) {
    try {
        const host::script::Script script = parsed(scriptOf(kind));
        for (auto _ : st) {
            st.PauseTiming();
            {
                host::DriverSession s(host::Build::Native);
                st.ResumeTiming();
                for (const host::script::Call& c : script.calls) benchmark::DoNotOptimize(s.run(c));
                st.PauseTiming();
            }
            st.ResumeTiming();
        }
        perLine(st, script.calls.size());
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// Both, as the tool does them: the text parsed, then every call made.
void ParseAndSession(benchmark::State& st, ScriptKind kind) {
    try {
        const std::string& text = scriptOf(kind);
        size_t lines = 0;
        for (auto _ : st) {
            st.PauseTiming();
            {
                host::DriverSession s(host::Build::Native);
                st.ResumeTiming();
                const host::script::Script script = parsed(text);
                for (const host::script::Call& c : script.calls) benchmark::DoNotOptimize(s.run(c));
                lines = script.calls.size();
                st.PauseTiming();
            }
            st.ResumeTiming();
        }
        perLine(st, lines);
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

}  // namespace

void registerToolBenchmarks() {
    for (const auto& [kind, name] : {std::pair{ScriptKind::MoveTo, "MoveTo"}, {ScriptKind::DrawLine, "DrawLine"}}) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("Tool/parse" + suffix).c_str(), Parse, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Tool/session" + suffix).c_str(), Session, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Tool/parse+session" + suffix).c_str(), ParseAndSession, kind)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
