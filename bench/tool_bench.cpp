// The tool's own cost per script line, before and around the driver: a
// generated script read whole into packed calls, and a native session
// making the calls as `t3100 run --native` makes them. Two scripts of 100,000 lines:
// MoveTo (the driver does next to nothing, so the time is the tool's) and
// random DrawLine (the picture of the whole-process pair in scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bench/support/tool_script.hpp"
#include "host/driver_session.hpp"
#include "host/packed_calls.hpp"
#include "host/script_parser.hpp"

namespace bench {
namespace {

constexpr int kScriptLines = 100000;

const std::string& scriptOf(ScriptKind kind) {
    static const std::string moveTo = generatedScript(ScriptKind::MoveTo, kScriptLines);
    static const std::string drawLine = generatedScript(ScriptKind::DrawLine, kScriptLines);
    return kind == ScriptKind::MoveTo ? moveTo : drawLine;
}

// The script read whole, as the tool reads it before its first call.
host::script::PackedScript read(const std::string& text) {
    host::script::PackedScript s = host::script::readPacked(text);
    if (s.error) throw std::runtime_error(host::script::format("generated script", *s.error));
    return s;
}

// Time per script line: iterations run whole scripts.
void perLine(benchmark::State& st, size_t lines) {
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * lines));
    st.counters["lines"] = static_cast<double>(lines);
}

// Every call unpacked and made as `t3100 run --native` makes it: laid out,
// made, its out-pointers read and its result line made.
size_t runAll(host::DriverSession& session, const host::script::PackedCalls& calls) {
    host::script::Call c;
    size_t resultBytes = 0;
    for (host::script::PackedCalls::Reader r(calls); r.next(c);) {
        const host::CallRecords records = host::runOnEach(&session, nullptr, c);
        resultBytes += host::describeResult(c, records.native).size();
    }
    return resultBytes;
}

void Parse(benchmark::State& st, ScriptKind kind) {
    const std::string& text = scriptOf(kind);
    size_t lines = 0;
    for (auto _ : st) {
        host::script::PackedScript s = host::script::readPacked(text);
        if (s.error) {
            st.SkipWithError("the generated script does not parse");
            return;
        }
        lines = s.calls.size();
        benchmark::DoNotOptimize(s);
    }
    perLine(st, lines);
}

// The read calls through a fresh native session, made outside the timed part.
void Session(benchmark::State& st, ScriptKind kind) {
    try {
        const host::script::PackedScript script = read(scriptOf(kind));
        for (auto _ : st) {
            st.PauseTiming();
            {
                host::DriverSession s(host::Build::Native);
                st.ResumeTiming();
                benchmark::DoNotOptimize(runAll(s, script.calls));
                st.PauseTiming();
            }
            st.ResumeTiming();
        }
        perLine(st, script.calls.size());
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// Both, as the tool does them: the text read whole, then every call made.
void ParseAndSession(benchmark::State& st, ScriptKind kind) {
    try {
        const std::string& text = scriptOf(kind);
        size_t lines = 0;
        for (auto _ : st) {
            st.PauseTiming();
            {
                host::DriverSession s(host::Build::Native);
                st.ResumeTiming();
                const host::script::PackedScript script = read(text);
                benchmark::DoNotOptimize(runAll(s, script.calls));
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
