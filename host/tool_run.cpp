// t3100 run SCRIPT: a script's calls on the image, natively, or on both.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "driver/frame/entry_table.hpp"
#include "host/call_list.hpp"
#include "host/driver_session.hpp"
#include "host/hex_text.hpp"
#include "host/input_file.hpp"
#include "host/pc_comparer.hpp"
#include "host/mz_image.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"
#include "host/state_layout.hpp"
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
  --trace         print each call with its words and results (stderr); on
                  the image with its instructions and 80286 clocks
  --clocks        print each image call's instructions, 80286 clocks and
                  microseconds, then their total (with the result lines)
  --mhz N         the 80286's clock for --clocks, in MHz (default 8)
  --wait-states MAIN,VIDEO
                  wait states per bus cycle to main memory and to video
                  memory (0xB8000-0xBFFFF), 0 to 15 each (default 0,0)
  --image FILE    use another driver image
  --max-instructions N
                  end an image call that has not returned after N
                  instructions (default %llu; the largest call
                  within the driver's limits takes at most %u million)
  --help          this text

FILE "-" is standard output (for one of --png, --pbm, --fb and --calls;
result lines then go to standard error). A symbolic link is followed, a
device or pipe written directly, a regular file replaced whole or not at
all.

A script line holds at most %s bytes and a script %s bytes;
one call may print at most %s bytes through DOS, a run %s.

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
  --fb FILE, --calls FILE, --trace, --clocks, --mhz N,
  --wait-states MAIN,VIDEO, --image FILE, --max-instructions N, --help
)";

// The image's calls also give the instructions they took.
std::string traceLine(const std::string& name, const host::script::Call& c, const host::CallRecord& r,
                      const host::DriverSession* image) {
    std::string line = name + ":" + std::to_string(c.at.line) + ": " + host::describeCall(c, r) +
                       " -> AX=" + host::hexDigits(r.result.ax, 4) + " DX=" + host::hexDigits(r.result.dx, 4);
    if (image != nullptr)
        line += ", " + std::to_string(image->imageDriver()->lastInstructions()) + " instructions, " +
                std::to_string(image->imageDriver()->lastClocks()) + " clocks";
    return line;
}

// "922 clocks" at `mhz` as microseconds, two decimals.
std::string microseconds(uint64_t clocks, double mhz) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(clocks) / mhz);
    return text;
}

// --mhz: a number above 0 up to 1000, digits with at most one point.
std::optional<double> parseMhz(const std::string& v) {
    if (v.empty() || v.size() > 12 || v.find_first_not_of("0123456789.") != std::string::npos ||
        v.find('.') != v.rfind('.') || v.front() == '.' || v.back() == '.')
        return std::nullopt;
    const double mhz = std::stod(v);
    return mhz > 0 && mhz <= 1000 ? std::optional<double>(mhz) : std::nullopt;
}

// --wait-states MAIN,VIDEO: two whole numbers 0 to 15.
bool parseWaitStates(const std::string& v, unsigned* main, unsigned* video) {
    const size_t comma = v.find(',');
    if (comma == std::string::npos) return false;
    const auto one = [](const std::string& d, unsigned* out) {
        if (d.empty() || d.size() > 2 || d.find_first_not_of("0123456789") != std::string::npos) return false;
        *out = static_cast<unsigned>(std::stoul(d));
        return *out <= 15;
    };
    return one(v.substr(0, comma), main) && one(v.substr(comma + 1), video);
}

void printRunHelp() {
    std::printf(kRunHelp, static_cast<unsigned long long>(host::Cpu::kDefaultInstructionLimit), kLargestCallMillions,
                std::to_string(host::script::kMaxLineBytes).c_str(), std::to_string(host::script::kMaxScriptBytes).c_str(),
                std::to_string(pc::kDosOutputPerCall).c_str(), std::to_string(pc::kDosOutputPerRun).c_str());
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
                usageFault(command, "unexpected argument '" + host::script::printableToken(a) + "'");
                return false;
            }
            o->script = a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            if (wantScript)
                printRunHelp();
            else
                std::fputs(kDemoHelp, stdout);
            *help = true;
            return false;
        } else if (a == "--native" || a == "--compare" || a == "--trace" || a == "--clocks") {
            if (attached) {
                usageFault(command, a + " takes no value");
                return false;
            }
            (a == "--native" ? o->native : a == "--compare" ? o->compare : a == "--trace" ? o->trace : o->clocks) = true;
        } else if (a == "--mhz" || a == "--wait-states") {
            std::string v;
            if (!value(&v)) return false;
            o->clockModelGiven = true;
            if (a == "--mhz") {
                const std::optional<double> mhz = parseMhz(v);
                if (!mhz) {
                    usageFault(command, "--mhz takes a number above 0 up to 1000 (8, 12.5), not '" +
                                            host::script::printableToken(v) + "'");
                    return false;
                }
                o->mhz = *mhz;
            } else if (!parseWaitStates(v, &o->mainWaitStates, &o->videoWaitStates)) {
                usageFault(command, "--wait-states takes MAIN,VIDEO, each 0 to 15 (0,1), not '" +
                                        host::script::printableToken(v) + "'");
                return false;
            }
        } else if (a == "--png" || a == "--pbm" || a == "--fb" || a == "--calls" || a == "--image") {
            std::string v;
            if (!value(&v) || !takePath(command, a, v,
                                        a == "--png"     ? &o->png
                                        : a == "--pbm"   ? &o->pbm
                                        : a == "--fb"    ? &o->fb
                                        : a == "--calls" ? &o->calls
                                                         : &o->image))
                return false;
        } else if (a == "--max-instructions") {
            std::string v;
            if (!value(&v)) return false;
            const std::optional<uint64_t> n = positiveNumber(v);
            if (!n) {
                usageFault(command, "--max-instructions takes a whole number from 1 up, not '" +
                                        host::script::printableToken(v) + "'");
                return false;
            }
            o->maxInstructions = *n;
        } else if (a == "--scale" || a == "--palette") {
            std::string v;
            if (!value(&v)) return false;
            if (a == "--scale" ? !parseScale(command, v, &o->scale) : !parsePalette(command, v, &o->palette))
                return false;
        } else {
            usageFault(command, unknownOption(a, {"--native", "--compare", "--png", "--palette", "--scale", "--pbm", "--fb",
                                                  "--calls", "--trace", "--clocks", "--mhz", "--wait-states", "--image",
                                                  "--max-instructions", "--help"}));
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
    if (o->native && o->clocks) {
        usageFault(command, "--clocks counts the image's clocks: not with --native");
        return false;
    }
    if (o->clockModelGiven && !o->clocks && !o->trace) {
        usageFault(command, "--mhz and --wait-states count only with --clocks or --trace");
        return false;
    }
    if ((o->png == "-") + (o->pbm == "-") + (o->fb == "-") + (o->calls == "-") > 1) {
        usageFault(command, "only one of --png, --pbm, --fb and --calls can go to standard output ('-')");
        return false;
    }
    if (o->script == "-" && o->image == "/dev/stdin") {
        usageFault(command, "the script and the image cannot both be standard input");
        return false;
    }
    return true;
}

namespace {

// The files a run reads, by what they are to it.
std::vector<NamedFile> inputsOf(const RunOptions& o, const std::string& imagePath) {
    std::vector<NamedFile> inputs;
    if (!o.script.empty() && o.script != "-") inputs.push_back({"the script", o.script});
    if (!o.native) inputs.push_back({"the image", imagePath});
    if (o.compare) inputs.push_back({"the image's state layout", host::stateLayoutPath(imagePath)});
    return inputs;
}

}  // namespace

int runScript(const std::string& scriptName, const host::script::PackedScript& script, const RunOptions& o) {
    using host::script::format;
    const char* command = o.script.empty() ? "demo" : "run";
    const std::string name = host::shownPath(scriptName);
    if (script.error) {
        std::fprintf(stderr, "%s\n", format(name, *script.error).c_str());
        return kExitUsage;
    }
    const std::string imagePath = o.image.empty() ? host::configuredImagePath() : o.image;
    if (const std::optional<std::string> clash =
            outputOverwritingInput({{"--png", o.png}, {"--pbm", o.pbm}, {"--fb", o.fb}, {"--calls", o.calls}},
                                   inputsOf(o, imagePath)))
        return usageFault(command, *clash);
    // Refused before the first call rather than after the last.
    if (!o.calls.empty() && script.calls.size() > host::kMaxCallListCalls)
        return usageFault(command, name + " has " + std::to_string(script.calls.size()) + " calls, more than the " +
                                       std::to_string(host::kMaxCallListCalls) + " a call list (--calls) holds");
    const bool pictureToStdout = o.png == "-" || o.pbm == "-" || o.fb == "-" || o.calls == "-";
    // Standard output carries the file then; result lines go beside it.
    FILE* const results = pictureToStdout ? stderr : stdout;

    std::unique_ptr<host::DriverSession> image, native;
    std::unique_ptr<host::PcComparer> comparer;
    try {
        // Read once: the image may come through a pipe.
        if (!o.native) {
            image = std::make_unique<host::DriverSession>(host::MzImage::readFile(imagePath), imagePath, pc::MachineConfig{},
                                                          o.maxInstructions);
            host::Cpu286Settings cpu = image->imageDriver()->cpu().cpu286();
            cpu.mainWaitStates = o.mainWaitStates;
            cpu.videoWaitStates = o.videoWaitStates;
            image->imageDriver()->cpu().setCpu286(cpu);
        }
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
                         host::shownPath(imagePath).c_str(), imageBytes, nativeBytes);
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

    uint64_t calledTotal = 0, instructionsTotal = 0, clocksTotal = 0;
    host::script::Call c;  // each call unpacked in turn
    for (host::script::PackedCalls::Reader calls(script.calls); calls.next(c);) {
        // Only a fault needs the place, so it is not formatted for every line.
        const auto where = [&] { return name + ":" + std::to_string(c.at.line); };
        const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
        host::CallRecords both;
        try {
            both = host::runOnEach(native.get(), image.get(), c);
        } catch (const host::BuildCallError& x) {
            std::fprintf(stderr, "%s: %s on the %s: %s\n", where().c_str(), e.name,
                         x.build() == host::Build::Image ? "image" : "native build", x.what());
            return kExitFailure;
        }
        const host::CallRecord& rn = both.native;
        const host::CallRecord& ri = both.image;
        const host::CallRecord& r = image ? ri : rn;
        if (o.trace) std::fprintf(stderr, "%s\n", traceLine(name, c, r, image.get()).c_str());
        if (comparer) {
            const std::vector<std::string> d = comparer->afterCall(e.result, rn.result, ri.result);
            if (!d.empty()) {
                std::fprintf(stderr, "%s: %s: %s\n", where().c_str(), host::describeCall(c, r).c_str(),
                             d.front().c_str());
                return kExitDifference;
            }
        }
        if (const std::string line = host::describeResult(c, r); !line.empty()) std::fprintf(results, "%s\n", line.c_str());
        if (o.clocks) {
            const uint64_t instructions = image->imageDriver()->lastInstructions();
            const uint64_t clocks = image->imageDriver()->lastClocks();
            ++calledTotal, instructionsTotal += instructions, clocksTotal += clocks;
            std::fprintf(results, "%s: %s instructions=%llu clocks=%llu us=%s\n", where().c_str(), e.name,
                         static_cast<unsigned long long>(instructions), static_cast<unsigned long long>(clocks),
                         microseconds(clocks, o.mhz).c_str());
        }
    }
    if (o.clocks)
        std::fprintf(results, "%s: total calls=%llu instructions=%llu clocks=%llu us=%s (%g MHz, wait states %u,%u)\n",
                     name.c_str(), static_cast<unsigned long long>(calledTotal),
                     static_cast<unsigned long long>(instructionsTotal), static_cast<unsigned long long>(clocksTotal),
                     microseconds(clocksTotal, o.mhz).c_str(), o.mhz, o.mainWaitStates, o.videoWaitStates);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "t3100: standard output: cannot write: %s\n", std::strerror(errno));
        return kExitFailure;
    }

    try {
        // Everything is encoded before the first file is written.
        OutputFiles files = encodePictures(primary.videoMemory(), {o.png, o.pbm, o.fb, o.scale, o.palette});
        if (!o.calls.empty()) files.emplace_back(o.calls, host::encodeCallList(script.calls));
        writeOutputs(files);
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
    host::script::PackedScript script;
    try {
        host::LineInput input(o.script);
        script = host::script::readPacked([&](std::string& line, size_t cap) { return input.next(line, cap); });
    } catch (const host::InputError& e) {
        std::fprintf(stderr, "t3100 run: %s\n", e.what());
        return kExitUsage;
    }
    return runScript(o.script == "-" ? "<stdin>" : o.script, script, o);
}

int demoCommand(const Args& args) {
    RunOptions o;
    bool help = false;
    if (!parseRunOptions(args, false, &o, &help)) return help ? kExitOk : kExitUsage;
    return runScript(kDemoSceneName, host::script::readPacked(kDemoScene), o);
}

}  // namespace tool
