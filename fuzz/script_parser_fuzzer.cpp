// libFuzzer target: the driver-script parser of the command-line tool. Any
// text is either refused with one error at a line and column inside the text
// and a message, and no calls, or accepted as calls that a session can make:
// a slot of the EntryTable, raw calls with exactly the slot's words, other
// calls with one argument per script parameter of the operation, of its
// kind, and data that fits the host memory set aside for it. The tool's
// reading (the calls packed) must give the same fault or the same calls,
// field for field. The parser must not throw. Any other outcome aborts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/packed_calls.hpp"
#include "host/script_parser.hpp"

namespace {

[[noreturn]] void fault(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "script parser: %s\ntext: \"%.*s\"\n", what.c_str(), static_cast<int>(text.size()), text.data());
    std::abort();
}

int linesOf(std::string_view text) {
    int lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

void checkError(const host::script::Error& e, std::string_view text) {
    if (e.message.empty()) fault("an error without a message", text);
    if (e.at.line < 1 || e.at.line > linesOf(text)) fault("an error on line " + std::to_string(e.at.line), text);
    if (e.at.column < 1 || static_cast<size_t>(e.at.column) > text.size() + 1)
        fault("an error at column " + std::to_string(e.at.column), text);
    const std::string formatted = host::script::format("f.t3s", e);
    if (formatted.rfind("f.t3s:" + std::to_string(e.at.line) + ":", 0) != 0)
        fault("a formatted error without its place: " + formatted, text);
}

void checkCall(const host::script::Call& c, std::string_view text) {
    if (c.slot < 0 || c.slot >= drv::kEntryCount) fault("a call of slot " + std::to_string(c.slot), text);
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
    if (c.raw) {
        if (c.words.size() != e.words) fault(std::string("a raw call of ") + e.name + " with the wrong word count", text);
        return;
    }
    size_t scriptParams = 0, dataBytes = 0;
    for (const host::script::ParamKind k : host::script::paramsOf(e)) {
        if (host::script::isOutPointer(k)) continue;
        if (scriptParams >= c.args.size() || c.args[scriptParams].kind != k)
            fault(std::string("arguments of ") + e.name + " that do not match its parameters", text);
        dataBytes += c.args[scriptParams].data.size();
        if (!host::script::isPointer(k) && !c.args[scriptParams].data.empty())
            fault(std::string("data for a number argument of ") + e.name, text);
        ++scriptParams;
    }
    if (scriptParams != c.args.size()) fault(std::string("too many arguments for ") + e.name, text);
    if (dataBytes > host::script::kDataCapacity) fault(std::string("more data than fits for ") + e.name, text);
}

bool sameArgument(const host::script::Argument& a, const host::script::Argument& b) {
    return a.kind == b.kind && a.at == b.at && a.number == b.number && a.data == b.data;
}

bool sameCall(const host::script::Call& a, const host::script::Call& b) {
    if (a.slot != b.slot || !(a.at == b.at) || a.raw != b.raw || a.words != b.words || a.args.size() != b.args.size())
        return false;
    for (size_t k = 0; k < a.args.size(); ++k)
        if (!sameArgument(a.args[k], b.args[k])) return false;
    return true;
}

// The tool's reading against the list of calls.
void checkPacked(const host::script::ParseResult& r, std::string_view text) {
    const host::script::PackedScript p = host::script::readPacked(text);
    if (p.error.has_value() != r.error.has_value()) fault("the tool's reading and the parse disagree on a fault", text);
    if (p.error && (!(p.error->at == r.error->at) || p.error->message != r.error->message))
        fault("the tool's reading gives another fault: " + p.error->message, text);
    if (p.calls.size() != r.script.calls.size()) fault("the tool's reading holds another number of calls", text);
    host::script::Call c;
    size_t n = 0;
    for (host::script::PackedCalls::Reader reader(p.calls); reader.next(c); ++n)
        if (n >= r.script.calls.size() || !sameCall(c, r.script.calls[n]))
            fault("call " + std::to_string(n) + " comes back from its packing changed", text);
    if (n != r.script.calls.size()) fault("fewer calls come back from the packing", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::script::ParseResult r;
    try {
        r = host::script::parse(text);
        checkPacked(r, text);
    } catch (const std::exception& e) {
        fault(std::string("parsing or the tool's reading threw: ") + e.what(), text);
    }
    if (r.error) {
        checkError(*r.error, text);
        if (!r.script.calls.empty()) fault("a refused script that still has calls", text);
        return 0;
    }
    for (const host::script::Call& c : r.script.calls) checkCall(c, text);
    return 0;
}
