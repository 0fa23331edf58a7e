// Writes one of the tool benchmark's generated scripts to a file, for the
// whole-process pair in scripts/bench.sh:
//   write_script moveto|drawline LINES FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/support/tool_script.hpp"

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "moveto") != 0 && std::strcmp(argv[1], "drawline") != 0)) {
        std::fprintf(stderr, "usage: write_script moveto|drawline LINES FILE\n");
        return 2;
    }
    const auto kind = std::strcmp(argv[1], "moveto") == 0 ? bench::ScriptKind::MoveTo : bench::ScriptKind::DrawLine;
    const std::string text = bench::generatedScript(kind, std::atoi(argv[2]));
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "write_script: cannot write %s\n", argv[3]);
        return 3;
    }
    return 0;
}
