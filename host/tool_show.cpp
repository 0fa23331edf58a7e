// t3100 show FILE: the picture in a results file of T3100DEM.EXE or in a
// 32 KB frame-buffer dump, and a results file's call results.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/call_list.hpp"
#include "host/hex_text.hpp"
#include "host/input_file.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"
#include "host/tool_commands.hpp"

namespace tool {

namespace {

constexpr const char* kShowHelp = R"(usage: t3100 show FILE [options]

Reads what T3100DEM.EXE wrote on a real DOS (T3100DEM CALLS RESULTS) or a
frame-buffer dump (t3100 run --fb, 32,768 bytes) and writes the screen in
it. For a results file it prints LoadEntry's AX, then one line per call:

  call N: AX=.... DX=.... out=.... .... .... .... .... .... ....

out: the words at 10h, 12h, ... 1Ch of the host data block after the call
(scratchSegOut, openStatus in the low byte, the two extents, the three
words of CopyRows' descriptor), EEEE where the call wrote nothing.

  --png FILE      the screen as PNG (lit pixels amber on black)
  --palette P     PNG colours: amber (default) or paper (black on white)
  --scale N       PNG pixels per screen pixel, 1 to 16 (default 1)
  --pbm FILE      the screen as netpbm P4, 640 x 400, 1 = lit
  --fb FILE       the 32 KB of video memory
  --help          this text

FILE "-" is standard output, as for `t3100 run` (the call lines then go to
standard error). Exit status: 0 done, 2 bad command line, 3 FILE cannot be
read or is neither kind, or an output could not be written.
)";

struct ShowOptions {
    std::string input;
    std::string png, pbm, fb;
    int scale = 1;
    host::Palette palette = host::Palette::Amber;
};

// False after printing the fault (or the help, with *help set).
bool parseShowOptions(const Args& args, ShowOptions* o, bool* help) {
    *help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> attached;
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            attached = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
        }
        std::string value;
        const bool takesValue = a == "--png" || a == "--pbm" || a == "--fb" || a == "--scale" || a == "--palette";
        if (takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                usageFault("show", a + " needs a value");
                return false;
            }
        }
        if (a == "--help" || a == "-h") {
            std::fputs(kShowHelp, stdout);
            *help = true;
            return false;
        } else if (a == "--png" || a == "--pbm" || a == "--fb") {
            if (!takePath("show", a, value, a == "--png" ? &o->png : a == "--pbm" ? &o->pbm : &o->fb)) return false;
        } else if (a == "--scale") {
            if (!parseScale("show", value, &o->scale)) return false;
        } else if (a == "--palette") {
            if (!parsePalette("show", value, &o->palette)) return false;
        } else if (!a.empty() && a[0] == '-') {
            usageFault("show", unknownOption(a, {"--png", "--pbm", "--fb", "--scale", "--palette", "--help"}));
            return false;
        } else if (!o->input.empty()) {
            usageFault("show", "unexpected argument '" + host::script::printableToken(a) + "'");
            return false;
        } else {
            o->input = a;
        }
    }
    if (o->input.empty()) {
        usageFault("show", "no FILE given");
        return false;
    }
    if ((o->png == "-") + (o->pbm == "-") + (o->fb == "-") > 1) {
        usageFault("show", "only one of --png, --pbm and --fb can go to standard output ('-')");
        return false;
    }
    if (const std::optional<std::string> clash =
            outputOverwritingInput({{"--png", o->png}, {"--pbm", o->pbm}, {"--fb", o->fb}}, {{"the file shown", o->input}})) {
        usageFault("show", *clash);
        return false;
    }
    return true;
}

// A results file's lines, as the help describes them.
std::vector<std::string> resultLines(const host::PlayedList& played) {
    std::vector<std::string> lines{"LoadEntry AX=" + host::hexDigits(played.loadEntryAx, 4)};
    for (size_t i = 0; i < played.calls.size(); ++i) {
        const host::PlayedCall& c = played.calls[i];
        std::string line = "call " + std::to_string(i + 1) + ": AX=" + host::hexDigits(c.ax, 4) +
                           " DX=" + host::hexDigits(c.dx, 4) + " out=";
        for (size_t b = 0; b < host::kOutBytes; b += 2) {
            if (b > 0) line += ' ';
            line += host::hexDigits(static_cast<uint16_t>(c.out[b] | c.out[b + 1] << 8), 4);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

int showCommand(const Args& args) {
    ShowOptions o;
    bool help = false;
    if (!parseShowOptions(args, &o, &help)) return help ? kExitOk : kExitUsage;
    std::vector<uint8_t> video;
    std::vector<std::string> lines;
    try {
        // The largest results file: 65,535 calls.
        constexpr size_t kMost = 10 + 0xFFFF * (4 + host::kOutBytes) + host::kVideoBytes;
        std::vector<uint8_t> bytes = host::readFileAtMost(o.input, kMost, "a results file or frame-buffer dump");
        // A results file always holds more: its header and the video memory.
        if (bytes.size() == host::kVideoBytes) {
            video = std::move(bytes);
        } else {
            std::string error;
            const std::optional<host::PlayedList> played = host::decodeResults(bytes, &error);
            if (!played) {
                std::fprintf(stderr, "t3100 show: %s: neither a 32,768-byte frame-buffer dump nor a results file (%s)\n",
                             host::shownPath(o.input).c_str(), error.c_str());
                return kExitFailure;
            }
            lines = resultLines(*played);
            video = played->video;
        }
    } catch (const host::InputError& e) {
        std::fprintf(stderr, "t3100 show: %s\n", e.what());
        return kExitFailure;
    }
    FILE* const out = o.png == "-" || o.pbm == "-" || o.fb == "-" ? stderr : stdout;
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "t3100 show: standard output: cannot write\n");
        return kExitFailure;
    }
    try {
        writeOutputs(encodePictures(video, {o.png, o.pbm, o.fb, o.scale, o.palette}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "t3100 show: %s\n", e.what());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace tool
