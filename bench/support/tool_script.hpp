// Scripts for the tool's benchmarks: the display opened and the window set,
// then one call a line, with a fixed seed so that every run gets the same
// text. The whole-process pair in scripts/bench.sh writes the same scripts
// through t3100_tool_script.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

enum class ScriptKind { MoveTo, DrawLine };

inline std::string generatedScript(ScriptKind kind, int lines, uint32_t seed = 0x9E3779B9u) {
    auto next = [&seed](uint32_t bound) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return static_cast<int>(seed % bound);
    };
    std::string text = "OpenDisplay 1\nSetWindow 0 0 639 399\n";
    text.reserve(static_cast<size_t>(lines) * 24);
    char line[64];
    for (int i = 0; i < lines; ++i) {
        if (kind == ScriptKind::MoveTo)
            std::snprintf(line, sizeof line, "MoveTo %d %d\n", next(640), next(400));
        else
            std::snprintf(line, sizeof line, "DrawLine %d %d %d %d\n", next(640), next(400), next(640), next(400));
        text += line;
    }
    return text;
}

}  // namespace bench
