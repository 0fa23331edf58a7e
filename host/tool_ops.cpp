// t3100 ops [NAME]: the operations' reference (docs/operations.md) on the
// terminal, or as JSON.
#include <cstdio>
#include <string>

#include "host/operation_reference.hpp"
#include "host/script_parser.hpp"
#include "host/tool_commands.hpp"

namespace tool {

namespace {

constexpr const char* kOpsHelp = R"(usage: t3100 ops [NAME | SLOT] [--json]

Lists the driver's operations, one line each: slot, name, the arguments a
script writes and the result. With NAME (or a slot number) shows that
operation in full: what it does, each argument with its kind and meaning,
the result and what it does with the current position. --json prints the
whole reference as JSON. The same text is docs/operations.md.
)";

const host::ops::OperationDoc* named(const std::string& word) {
    if (!word.empty() && word.size() <= 2 && word.find_first_not_of("0123456789") == std::string::npos) {
        const size_t slot = std::stoul(word);
        return slot < host::ops::operations().size() ? &host::ops::operations()[slot] : nullptr;
    }
    return host::ops::find(word);
}

}  // namespace

int opsCommand(const Args& args) {
    bool json = false;
    std::string name;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kOpsHelp, stdout);
            return kExitOk;
        }
        if (a == "--json") {
            json = true;
        } else if (!a.empty() && a[0] == '-') {
            return usageFault("ops", unknownOption(a, {"--json", "--help"}));
        } else if (!name.empty()) {
            return usageFault("ops", "more than one operation given");
        } else {
            name = a;
        }
    }
    if (json && !name.empty()) return usageFault("ops", "--json prints the whole reference, not one operation");
    std::string text;
    if (json) {
        text = host::ops::json();
    } else if (name.empty()) {
        text = host::ops::listing();
    } else if (const host::ops::OperationDoc* op = named(name)) {
        text = host::ops::entryText(*op);
    } else {
        std::string message = "unknown operation '" + host::script::printableToken(name) + "'";
        if (const std::optional<std::string> near = host::ops::nearestOperation(name))
            message += ": did you mean " + *near + "?";
        return usageFault("ops", message);
    }
    return writeStandardOutput(text);
}

}  // namespace tool
