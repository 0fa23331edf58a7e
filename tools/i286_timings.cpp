// Build-time tool: the 80286's instruction forms and clocks, read from
// host/i286_timings.tsv (its header describes the columns), written as the
// C++ table the emulated CPU's 80286 mode looks instructions up in.
//
//   t3100_i286_timings IN.tsv OUT.inc
//
// A malformed row, or two rows for one opcode, ext, operand and prefix,
// fails with the row's line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/i286_forms.hpp"

namespace {

using namespace host::i286;

std::string gFile;
int gLine = 0;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", gFile.c_str(), gLine, what.c_str());
    std::exit(1);
}

unsigned hexByte(const std::string& s) {
    if (s.size() != 2 || s.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        fail("'" + s + "' is not a hex byte in capitals");
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
}

unsigned number(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) fail("'" + s + "' is not a number");
    return static_cast<unsigned>(std::stoul(s));
}

// "7+m", "5+4n", "2": a number, then terms m and Kn.
Clocks clocksOf(const std::string& text) {
    Clocks c;
    std::stringstream terms(text);
    std::string t;
    bool first = true;
    while (std::getline(terms, t, '+')) {
        if (first) {
            c.base = static_cast<uint16_t>(number(t));
            first = false;
        } else if (t == "m") {
            if (c.plusM) fail("m twice in '" + text + "'");
            c.plusM = true;
        } else if (t.size() >= 2 && t.back() == 'n') {
            if (c.perN) fail("n twice in '" + text + "'");
            c.perN = static_cast<uint8_t>(number(t.substr(0, t.size() - 1)));
        } else {
            fail("'" + t + "' is not a clocks term (a number, m or Kn)");
        }
    }
    if (first) fail("no clocks");
    return c;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, '\t')) out.push_back(f);
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: t3100_i286_timings IN.tsv OUT.inc\n");
        return 2;
    }
    gFile = argv[1];
    std::ifstream in(argv[1]);
    if (!in) fail("cannot open");
    std::vector<Form> forms;
    std::vector<std::string> names;
    std::vector<Key> keys;
    std::map<std::tuple<unsigned, unsigned, unsigned, bool>, int> taken;  // slot -> line
    std::string line;
    while (std::getline(in, line)) {
        ++gLine;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        if (f.size() != 9) fail("a row has 9 tab-separated columns, this one " + std::to_string(f.size()));
        const std::string &opcode = f[0], &ext = f[1], &rm = f[2], &rep = f[3], &clocks = f[4], &bytes = f[5],
                          &stack = f[6], &undefined = f[7];

        // opcode: "B0-B7", "0F 01", "88"
        unsigned first = 0, last = 0;
        if (opcode.size() == 5 && opcode.compare(0, 3, "0F ") == 0) {
            first = last = 0x100 + hexByte(opcode.substr(3));
        } else if (opcode.size() == 5 && opcode[2] == '-') {
            first = hexByte(opcode.substr(0, 2));
            last = hexByte(opcode.substr(3));
            if (last < first) fail("an empty opcode range");
        } else {
            first = last = hexByte(opcode);
        }
        if (first == 0x0F) fail("0F is the two-byte opcodes' escape");
        Key key;
        if (ext == "-") {
            key.ext = kAnyExt;
        } else if (ext.size() == 2 && ext[0] == '/' && ext[1] >= '0' && ext[1] <= '7') {
            key.ext = static_cast<uint8_t>(ext[1] - '0');
        } else {
            fail("ext is /0 ... /7 or -");
        }
        if (rm == "r") key.rm = kRegister;
        else if (rm == "m") key.rm = kMemory;
        else if (rm == "-") key.rm = kEither;
        else fail("rm is r, m or -");
        if (rep != "rep" && rep != "-") fail("rep is rep or -");
        key.rep = rep == "rep";

        Form form;
        std::stringstream alternatives(clocks);
        std::string a;
        int count = 0;
        while (std::getline(alternatives, a, '|')) {
            if (count == 3) fail("at most three alternatives");
            form.clocks[count++] = clocksOf(a);
        }
        form.alternatives = static_cast<uint8_t>(count);

        if (stack == "-") {
            form.stack = Stack::None;
        } else if (stack == "leave") {
            form.stack = Stack::Leave;
        } else if (stack == "enter") {
            form.stack = Stack::Enter;
            if (count != 3) fail("ENTER's clocks are three alternatives");
        } else if (stack.compare(0, 4, "push") == 0 || stack.compare(0, 3, "pop") == 0) {
            const bool push = stack[1] == 'u';
            form.stack = push ? Stack::Push : Stack::Pop;
            form.stackWords = static_cast<uint8_t>(number(stack.substr(push ? 4 : 3)));
        } else {
            fail("stack is pushK, popK, leave, enter or -");
        }
        if (count == 3 && form.stack != Stack::Enter) fail("three alternatives are ENTER's alone");

        if (undefined != "-") {
            std::stringstream flags(undefined);
            std::string flag;
            while (flags >> flag) {
                static const std::map<std::string, uint16_t> bits = {
                    {"OF", kOF}, {"SF", kSF}, {"ZF", kZF}, {"AF", kAF}, {"PF", kPF}, {"CF", kCF}};
                if (flag == "OF:n>1") {
                    form.overflowAboveOne = true;
                } else if (const auto b = bits.find(flag); b != bits.end()) {
                    form.undefined |= b->second;
                } else {
                    fail("'" + flag + "' is not a flag");
                }
            }
        }
        forms.push_back(form);
        names.push_back(f[8]);
        key.form = static_cast<uint16_t>(forms.size() - 1);

        for (unsigned op = first; op <= last; ++op) {
            Key k = key;
            k.opcode = static_cast<uint16_t>(op);
            k.bytes = bytes == "w" ? static_cast<uint8_t>(op & 1 ? 2 : 1) : static_cast<uint8_t>(number(bytes));
            if (k.rm == kRegister && k.bytes != 0) fail("a register form with a memory operand");
            for (unsigned e = 0; e < 8; ++e) {
                if (k.ext != kAnyExt && k.ext != e) continue;
                for (unsigned r = 0; r < 2; ++r) {
                    if (k.rm != kEither && k.rm != r) continue;
                    const auto slot = std::make_tuple(op, e, r, k.rep);
                    if (const auto t = taken.find(slot); t != taken.end())
                        fail("opcode " + opcode + " " + ext + " " + rm + " already has the row of line " +
                             std::to_string(t->second));
                    taken[slot] = gLine;
                }
            }
            keys.push_back(k);
        }
    }

    std::ofstream out(argv[2]);
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    out << "// Written by tools/i286_timings.cpp from host/i286_timings.tsv; do not edit.\n";
    out << "inline constexpr host::i286::Form kForms[] = {\n";
    for (size_t i = 0; i < forms.size(); ++i) {
        const Form& fm = forms[i];
        out << "    {{";
        for (int c = 0; c < 3; ++c)
            out << "{" << fm.clocks[c].base << ", " << unsigned{fm.clocks[c].perN} << ", "
                << (fm.clocks[c].plusM ? "true" : "false") << "}" << (c < 2 ? ", " : "");
        out << "}, " << unsigned{fm.alternatives} << ", host::i286::Stack::"
            << (fm.stack == Stack::None    ? "None"
                : fm.stack == Stack::Push  ? "Push"
                : fm.stack == Stack::Pop   ? "Pop"
                : fm.stack == Stack::Leave ? "Leave"
                                           : "Enter")
            << ", " << unsigned{fm.stackWords} << ", " << fm.undefined << ", " << (fm.overflowAboveOne ? "true" : "false")
            << ", " << quoted(names[i]) << "},\n";
    }
    out << "};\n";
    out << "inline constexpr host::i286::Key kKeys[] = {\n";
    for (const Key& k : keys)
        out << "    {" << k.opcode << ", " << unsigned{k.ext} << ", " << unsigned{k.rm} << ", "
            << (k.rep ? "true" : "false") << ", " << unsigned{k.bytes} << ", " << k.form << "},\n";
    out << "};\n";
    return out ? 0 : 1;
}
