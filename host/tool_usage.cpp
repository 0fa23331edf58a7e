// What every command of the tool says about its command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/operation_reference.hpp"
#include "host/script_parser.hpp"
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

}  // namespace tool
