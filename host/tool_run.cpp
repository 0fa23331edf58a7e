// t3100 run SCRIPT: a script's calls on the image, natively, or on both.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "driver/frame/entry_table.hpp"
#include "host/call_list.hpp"
#include "host/driver_session.hpp"
#include "host/pc_comparer.hpp"
#include "host/mz_image.hpp"
#include "host/output_file.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"
#include "host/tool_commands.hpp"
#include "t3100_image_layout.hpp"

namespace tool {

namespace {

constexpr const char* kRunHelp = R"(usage: t3100 run SCRIPT [options]

Loads T3100.DRV into the emulated PC, calls LoadEntry (loaderMagic 0xA55A),
makes the script's calls through the EntryTable on the emulated CPU and
writes the screen. SCRIPT "-" reads standard input.

  --native        make the calls on the native build instead
  --compare       make them on both; exit 1 at the first difference
  --png FILE      the screen as PNG (lit pixels amber on black)
  --palette P     PNG colours: amber (default) or paper (black on white)
  --scale N       PNG pixels per screen pixel, 1 to 16 (default 1)
  --pbm FILE      the screen as netpbm P4, 640 x 400, 1 = lit
  --fb FILE       the 32 KB of video memory as it lies at 0xB800
  --calls FILE    the script as a call list for T3100DEM.EXE on a real DOS
  --trace         print each call with its words and results (stderr)
  --image FILE    use another driver image
  --help          this text

Calls with results print one line each on standard output. Exit status:
0 done, 1 the builds differ (--compare), 2 bad command line or script
(or a script that cannot be read), 3 the image or a call failed, or a file
could not be written.
)";

constexpr const char* kDemoHelp = R"(usage: t3100 demo [options]

Runs the built-in scene (examples/demo.t3100): a small schematic sheet with
a title block that uses every operation family of the driver. The options
are those of `t3100 run`:

  --native, --compare, --png FILE, --palette P, --scale N, --pbm FILE,
  --fb FILE, --calls FILE, --trace, --image FILE, --help
)";

void usageFault(const char* command, const std::string& message) {
    std::fprintf(stderr, "t3100 %s: %s\ntry 't3100 %s --help'\n", command, message.c_str(), command);
}

std::string hex4(uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

std::string traceLine(const std::string& name, const host::script::Call& c, const host::CallRecord& r) {
    return name + ":" + std::to_string(c.at.line) + ": " + host::describeCall(c, r) + " -> AX=" + hex4(r.result.ax) +
           " DX=" + hex4(r.result.dx);
}

bool readText(const std::string& path, std::string* text) {
    if (path == "-") {
        text->assign(std::istreambuf_iterator<char>(std::cin), {});
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace

bool parseRunOptions(const Args& args, bool wantScript, RunOptions* o, bool* help) {
    const char* command = wantScript ? "run" : "demo";
    *help = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> attached;
        if (!optionsEnded && a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            attached = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
        }
        auto value = [&](std::string* into) {
            if (attached) {
                *into = *attached;
                return true;
            }
            if (i + 1 >= args.size()) {
                usageFault(command, a + " needs a value");
                return false;
            }
            *into = args[++i];
            return true;
        };
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            if (!wantScript || !o->script.empty()) {
                usageFault(command, "unexpected argument '" + a + "'");
                return false;
            }
            o->script = a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(wantScript ? kRunHelp : kDemoHelp, stdout);
            *help = true;
            return false;
        } else if (a == "--native" || a == "--compare" || a == "--trace") {
            if (attached) {
                usageFault(command, a + " takes no value");
                return false;
            }
            (a == "--native" ? o->native : a == "--compare" ? o->compare : o->trace) = true;
        } else if (a == "--png" || a == "--pbm" || a == "--fb" || a == "--calls" || a == "--image") {
            if (!value(a == "--png"     ? &o->png
                       : a == "--pbm"   ? &o->pbm
                       : a == "--fb"    ? &o->fb
                       : a == "--calls" ? &o->calls
                                        : &o->image))
                return false;
        } else if (a == "--scale") {
            std::string v;
            if (!value(&v)) return false;
            size_t used = 0;
            int n = 0;
            try {
                n = std::stoi(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != v.size() || n < 1 || n > host::kMaxScale) {
                usageFault(command, "--scale takes a whole number from 1 to " + std::to_string(host::kMaxScale) +
                                        ", not '" + v + "'");
                return false;
            }
            o->scale = n;
        } else if (a == "--palette") {
            std::string v;
            if (!value(&v)) return false;
            if (v == "amber")
                o->palette = host::Palette::Amber;
            else if (v == "paper")
                o->palette = host::Palette::Paper;
            else {
                usageFault(command, "--palette is amber or paper, not '" + v + "'");
                return false;
            }
        } else {
            usageFault(command, "unknown option '" + a + "'");
            return false;
        }
    }
    if (wantScript && o->script.empty()) {
        usageFault(command, "no SCRIPT given");
        return false;
    }
    if (o->native && o->compare) {
        usageFault(command, "--native and --compare exclude each other");
        return false;
    }
    return true;
}

int runScript(const std::string& name, std::string_view text, const RunOptions& o) {
    using host::script::format;
    const host::script::ParseResult parsed = host::script::parse(text);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", format(name, *parsed.error).c_str());
        return kExitUsage;
    }
    if (const auto unbuilt = host::script::firstUnbuilt(parsed.script)) {
        std::fprintf(stderr, "%s\n", format(name, *unbuilt).c_str());
        return kExitUsage;
    }
    const std::string imagePath = o.image.empty() ? defaultImagePath() : o.image;

    std::unique_ptr<host::DriverSession> image, native;
    std::unique_ptr<host::PcComparer> comparer;
    try {
        if (!o.native) image = std::make_unique<host::DriverSession>(host::Build::Image, imagePath);
        if (o.native || o.compare) native = std::make_unique<host::DriverSession>(host::Build::Native, imagePath);
        if (o.compare)
            comparer = std::make_unique<host::PcComparer>(native->machine(), image->machine(),
                                                          *image->imageDriver(), image->hostSeg());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "t3100: %s\n", e.what());
        return kExitFailure;
    }
    if (o.compare) {
        const uint32_t nativeBytes = t3100_image::kLoadModuleBytes;
        const uint32_t imageBytes = image->imageBytes();
        if ((nativeBytes + 15) / 16 != (imageBytes + 15) / 16) {
            std::fprintf(stderr, "t3100: %s loads %u bytes but the native build was made for %u: the two builds are out of step\n",
                         imagePath.c_str(), imageBytes, nativeBytes);
            return kExitDifference;
        }
        const std::vector<std::string> d =
            comparer->afterCall(drv::ResultKind::Word, {native->loadEntryResult(), 0}, {image->loadEntryResult(), 0});
        if (!d.empty()) {
            std::fprintf(stderr, "%s: setting up both PCs and LoadEntry: %s\n", name.c_str(), d.front().c_str());
            return kExitDifference;
        }
    }
    host::DriverSession& primary = image ? *image : *native;

    for (const host::script::Call& c : parsed.script.calls) {
        // Only a fault needs the place, so it is not formatted for every line.
        const auto where = [&] { return name + ":" + std::to_string(c.at.line); };
        const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
        host::CallRecord rn, ri;
        try {
            if (native) rn = native->run(c);
            if (image) ri = image->run(c);
        } catch (const std::exception& x) {
            std::fprintf(stderr, "%s: %s on the %s: %s\n", where().c_str(), e.name, image ? "image" : "native build",
                         x.what());
            return kExitFailure;
        }
        const host::CallRecord& r = image ? ri : rn;
        if (o.trace) std::fprintf(stderr, "%s\n", traceLine(name, c, r).c_str());
        if (comparer) {
            const std::vector<std::string> d = comparer->afterCall(e.result, rn.result, ri.result);
            if (!d.empty()) {
                std::fprintf(stderr, "%s: %s: %s\n", where().c_str(), host::describeCall(c, r).c_str(),
                             d.front().c_str());
                return kExitDifference;
            }
        }
        if (const std::string line = host::describeResult(c, r); !line.empty()) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);

    try {
        const std::span<const uint8_t> video = primary.videoMemory();
        // Everything is encoded before the first file is written.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        if (!o.png.empty()) files.emplace_back(o.png, host::encodePng(video, o.scale, o.palette));
        if (!o.pbm.empty()) files.emplace_back(o.pbm, host::encodePbm(video));
        if (!o.fb.empty()) files.emplace_back(o.fb, std::vector<uint8_t>(video.begin(), video.end()));
        if (!o.calls.empty()) files.emplace_back(o.calls, host::encodeCallList(parsed.script.calls));
        for (const auto& [path, bytes] : files) host::writeFileWhole(path, bytes);
    } catch (const std::exception& x) {
        std::fprintf(stderr, "t3100: %s\n", x.what());
        return kExitFailure;
    }
    return kExitOk;
}

int runCommand(const Args& args) {
    RunOptions o;
    bool help = false;
    if (!parseRunOptions(args, true, &o, &help)) return help ? kExitOk : kExitUsage;
    std::string text;
    if (!readText(o.script, &text)) {
        std::fprintf(stderr, "t3100 run: cannot read %s\n", o.script.c_str());
        return kExitUsage;
    }
    return runScript(o.script == "-" ? "<stdin>" : o.script, text, o);
}

int demoCommand(const Args& args) {
    RunOptions o;
    bool help = false;
    if (!parseRunOptions(args, false, &o, &help)) return help ? kExitOk : kExitUsage;
    return runScript(kDemoSceneName, kDemoScene, o);
}

}  // namespace tool
