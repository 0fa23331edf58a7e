// The cairo program of the whole-process pair in scripts/bench.sh: reads a
// script, draws every `DrawLine x1 y1 x2 y2` in it as the benchmark's cairo
// peer draws a one-pixel line (onto a 640 x 400 A1 surface), and writes the
// picture as netpbm P4, 1 = lit, like `t3100 run --pbm`.
//   cairo_lines SCRIPT OUT.pbm [DRIVER.pbm]
// Given the driver's picture of the same script, it also checks that both
// set the same number of pixels within 5 % and fails otherwise.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/support/cairo_peer.hpp"

namespace {

bool readPbm(const char* path, bench::Bitmap640& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    in.get();
    if (!in || magic != "P4" || w != bench::kWidth || h != bench::kHeight) return false;
    in.read(reinterpret_cast<char*>(out.bytes.data()), bench::kPictureBytes);
    return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: cairo_lines SCRIPT OUT.pbm [DRIVER.pbm]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cairo_lines: cannot read %s\n", argv[1]);
        return 3;
    }
    bench::CairoA1 cairo;
    std::string line;
    while (std::getline(in, line)) {
        int x1, y1, x2, y2;
        if (std::sscanf(line.c_str(), "DrawLine %d %d %d %d", &x1, &y1, &x2, &y2) == 4) cairo.line(x1, y1, x2, y2);
    }
    const bench::Bitmap640 picture = cairo.picture();
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fprintf(f, "P4\n%d %d\n", bench::kWidth, bench::kHeight) < 0 ||
        std::fwrite(picture.bytes.data(), 1, picture.bytes.size(), f) != picture.bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cairo_lines: cannot write %s\n", argv[2]);
        return 3;
    }
    if (argc == 4) {
        bench::Bitmap640 driver;
        if (!readPbm(argv[3], driver)) {
            std::fprintf(stderr, "cairo_lines: %s is not a 640 x 400 P4 picture\n", argv[3]);
            return 3;
        }
        const int a = picture.lit(), b = driver.lit();
        if (b == 0 || std::abs(a - b) * 100 > 5 * b) {
            std::fprintf(stderr, "cairo_lines: cairo set %d pixels, the driver %d\n", a, b);
            return 1;
        }
    }
    return 0;
}
