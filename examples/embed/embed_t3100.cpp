// A program that embeds the driver: T3100.DRV on the emulated CPU and the
// native build, each in its own emulated PC, make the same calls; the
// program checks that they drew the same screen and can save it as a PBM.
// The image is the installation's it was built against (T3100_IMAGE names
// another).
//
//   embed_t3100 [picture.pbm]
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <initializer_list>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"
#include "host/output_file.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"

int main(int argc, char** argv) {
    // Calls written as a script: far-pointer data and out-pointers are
    // placed by the session.
    const host::script::ParseResult parsed = host::script::parse(R"(
        OpenDisplay 1
        SetWindow 0 0 639 399
        SetOrigin 0 0
        DrawOval 320 180 120 120 0
        DrawWideLine 200 180 440 180 9 2
        DrawScaledText "EMBEDDED" 224 360 4
    )");
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", host::script::format("script", *parsed.error).c_str());
        return 2;
    }
    try {
        host::DriverSession image(host::Build::Image);  // the installed T3100.DRV
        host::DriverSession native(host::Build::Native);
        for (const host::script::Call& call : parsed.script.calls) {
            image.run(call);
            native.run(call);
        }
        // Or call an operation by its slot with the words a host pushes.
        const uint16_t box[] = {300, 160, 340, 200};
        for (host::DriverSession* s : {&image, &native}) s->call(drv::findEntry("InvertRect"), box);

        const auto a = image.videoMemory(), b = native.videoMemory();
        const bool agree = std::equal(a.begin(), a.end(), b.begin(), b.end());
        long lit = 0;
        for (const uint8_t byte : host::screenRows(a)) lit += __builtin_popcount(byte);
        std::printf("image: %s\nlit pixels: %ld, builds agree: %s\n", image.imageDriver()->path().c_str(), lit,
                    agree ? "yes" : "no");
        if (argc > 1) host::writeFileWhole(argv[1], host::encodePbm(a));
        return agree ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embed_t3100: %s\n", e.what());
        return 3;
    }
}
