// The screen's files that `run`, `demo` and `show` write, and the options
// that shape them.
#include <unistd.h>


#include "host/output_file.hpp"
#include "host/script_parser.hpp"
#include "host/tool_commands.hpp"

namespace tool {

std::optional<uint64_t> positiveNumber(const std::string& v) {
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const uint64_t n = std::stoull(v);
    return n == 0 ? std::nullopt : std::optional<uint64_t>(n);
}

bool parseScale(const char* command, const std::string& v, int* scale) {
    const std::optional<uint64_t> n = positiveNumber(v);
    if (!n || *n > static_cast<uint64_t>(host::kMaxScale)) {
        usageFault(command, "--scale takes a whole number from 1 to " + std::to_string(host::kMaxScale) + ", not '" +
                                host::script::printableToken(v) + "'");
        return false;
    }
    *scale = static_cast<int>(*n);
    return true;
}

bool parsePalette(const char* command, const std::string& v, host::Palette* palette) {
    if (v == "amber")
        *palette = host::Palette::Amber;
    else if (v == "paper")
        *palette = host::Palette::Paper;
    else {
        usageFault(command, "--palette is amber or paper, not '" + host::script::printableToken(v) + "'");
        return false;
    }
    return true;
}

OutputFiles encodePictures(std::span<const uint8_t> video, const Pictures& p) {
    OutputFiles files;
    if (!p.png.empty()) files.emplace_back(p.png, host::encodePng(video, p.scale, p.palette));
    if (!p.pbm.empty()) files.emplace_back(p.pbm, host::encodePbm(video));
    if (!p.fb.empty()) files.emplace_back(p.fb, std::vector<uint8_t>(video.begin(), video.end()));
    return files;
}

void writeOutputs(const OutputFiles& files) {
    for (const auto& [path, bytes] : files) {
        if (path == "-")
            host::writeAll(STDOUT_FILENO, bytes, "standard output");
        else
            host::writeFileWhole(path, bytes);
    }
}

}  // namespace tool
