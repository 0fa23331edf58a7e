// What every command of the tool says about its command line.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/operation_reference.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"
#include "host/tool_commands.hpp"

namespace tool {

int usageFault(const char* command, const std::string& message) {
    std::fprintf(stderr, "t3100 %s: %s\ntry 't3100 %s --help'\n", command, message.c_str(), command);
    return kExitUsage;
}

std::string unknownOption(const std::string& option, std::initializer_list<std::string_view> known) {
    std::string message = "unknown option '" + host::script::printableToken(option) + "'";
    const std::vector<std::string_view> names(known);
    if (const std::optional<std::string> near = host::ops::nearestName(option, names))
        message += ": did you mean " + *near + "?";
    return message;
}

int writeStandardOutput(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "t3100: standard output: cannot write: %s\n", std::strerror(errno));
        return kExitFailure;
    }
    return kExitOk;
}

bool takePath(const char* command, const std::string& option, const std::string& value, std::string* into) {
    if (value.empty()) {
        usageFault(command, option + " needs a file name, not an empty one");
        return false;
    }
    if (!into->empty()) {
        usageFault(command, option + " given twice ('" + host::shownPath(*into) + "' and '" + host::shownPath(value) + "')");
        return false;
    }
    *into = value;
    return true;
}

std::optional<std::string> outputOverwritingInput(const std::vector<NamedFile>& outputs,
                                                  const std::vector<NamedFile>& inputs) {
    const auto regularFile = [](const std::string& path, struct stat* st) {
        return !path.empty() && path != "-" && ::stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
    };
    // Two outputs that name one file not made yet, by its full name.
    const auto sameNewFile = [](const std::string& a, const std::string& b) {
        std::error_code ea, eb;
        if (a.empty() || b.empty() || a == "-" || b == "-" || std::filesystem::exists(a, ea)) return false;
        const std::filesystem::path ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea),
                                    cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
        return !ea && !eb && ca == cb;
    };
    for (size_t k = 0; k < outputs.size(); ++k) {
        const NamedFile& out = outputs[k];
        struct stat o {};
        if (!regularFile(out.path, &o)) {
            for (size_t j = 0; j < k; ++j)
                if (sameNewFile(out.path, outputs[j].path))
                    return out.what + " " + host::shownPath(out.path) + " is the file of " + outputs[j].what + " " +
                           host::shownPath(outputs[j].path) + " too";
            continue;
        }
        const auto same = [&](const NamedFile& in) {
            struct stat i {};
            return regularFile(in.path, &i) && i.st_dev == o.st_dev && i.st_ino == o.st_ino;
        };
        for (const NamedFile& in : inputs)
            if (same(in))
                return out.what + " " + host::shownPath(out.path) + " is " + in.what + " " + host::shownPath(in.path) +
                       ": an output may not overwrite an input";
        for (size_t j = 0; j < k; ++j)
            if (same(outputs[j]))
                return out.what + " " + host::shownPath(out.path) + " is the file of " + outputs[j].what + " " +
                       host::shownPath(outputs[j].path) + " too";
    }
    return std::nullopt;
}

}  // namespace tool
