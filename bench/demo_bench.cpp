// The demo scene of `t3100 demo` (examples/demo.t3100) run as the tool runs
// it, through a host::DriverSession, natively and on the image. Each
// iteration starts from a fresh session (made outside the timed part), since
// the scene opens the display itself. The time includes the session's own
// work per call: placing each call's data in host memory and reading back
// what out-pointers received.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "host/driver_session.hpp"
#include "host/script_parser.hpp"

namespace {

host::script::Script demoScene() {
    std::ifstream in(T3100_DEMO_SCRIPT);
    if (!in) throw std::runtime_error("cannot read " T3100_DEMO_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    host::script::ParseResult parsed = host::script::parse(text.str());
    if (parsed.error) throw std::runtime_error(host::script::format(T3100_DEMO_SCRIPT, *parsed.error));
    return parsed.script;
}

std::vector<uint8_t> runScene(host::DriverSession& s, const host::script::Script& scene) {
    for (const host::script::Call& c : scene.calls) s.run(c);
    const std::span<const uint8_t> video = s.videoMemory();
    return {video.begin(), video.end()};
}

void runDemo(benchmark::State& st, host::Build build) {
    try {
        const host::script::Script scene = demoScene();
        std::vector<uint8_t> picture;
        {
            host::DriverSession s(build);
            picture = runScene(s, scene);
        }
        {
            host::DriverSession other(build == host::Build::Native ? host::Build::Image : host::Build::Native);
            if (runScene(other, scene) != picture) {
                st.SkipWithError("the native build and the image drew different demo scenes");
                return;
            }
        }
        for (auto _ : st) {
            st.PauseTiming();
            {
                host::DriverSession s(build);
                st.ResumeTiming();
                for (const host::script::Call& c : scene.calls) s.run(c);
                st.PauseTiming();
            }
            st.ResumeTiming();
        }
        st.counters["calls/scene"] = static_cast<double>(scene.calls.size());
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

void DemoNative(benchmark::State& st) { runDemo(st, host::Build::Native); }
void DemoImage(benchmark::State& st) { runDemo(st, host::Build::Image); }

BENCHMARK(DemoNative)->Name("Demo/native")->Unit(benchmark::kMillisecond);
BENCHMARK(DemoImage)->Name("Demo/image")->Unit(benchmark::kMillisecond);

}  // namespace
