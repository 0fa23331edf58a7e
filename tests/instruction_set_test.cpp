// The image runs on an 80286 in real mode: every instruction of its
// code, decoded by objdump in 8086 mode, must be one the 80286 executes in
// real mode. No operand- or address-size prefix, no FS or GS, no 0F-prefixed
// opcode (the 386's and the 286's protected-mode instructions), no FPU
// escape, nothing undocumented. The checker is tried on byte sequences that
// it must refuse and accept, then on the code's extent of the built image
// (the load module map in its header), less the DriverHeader's data fields.
// The emulated CPU's 80286 mode must have a form for each of them too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/cpu.hpp"
#include "host/mz_image.hpp"
#include "pc/services.hpp"

namespace {

namespace fs = std::filesystem;

struct Instruction {
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
    std::string text;  // objdump's Intel-syntax rendering
};

// Decodes bytes [begin, end) of a file with objdump; ok false when objdump
// could not be run.
std::vector<Instruction> decode(const fs::path& file, uint32_t begin, uint32_t end, bool& ok) {
    char range[96];
    std::snprintf(range, sizeof range, " --start-address=0x%X --stop-address=0x%X ", begin, end);
    const std::string cmd = std::string(T3100_OBJDUMP) + " -D -b binary -m i8086 -M intel --insn-width=16" + range +
                            "'" + file.string() + "' 2>&1";
    std::vector<Instruction> out;
    FILE* p = popen(cmd.c_str(), "r");
    ok = p != nullptr;
    if (p == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        // "  offset:\tbytes\ttext"
        std::string s(line);
        const size_t colon = s.find(":\t");
        if (colon == std::string::npos) continue;
        Instruction ins;
        try {
            ins.offset = static_cast<uint32_t>(std::stoul(s.substr(0, colon), nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        const size_t tab = s.find('\t', colon + 2);
        std::istringstream hexBytes(s.substr(colon + 2, tab == std::string::npos ? std::string::npos : tab - colon - 2));
        std::string b;
        while (hexBytes >> b) ins.bytes.push_back(static_cast<uint8_t>(std::stoul(b, nullptr, 16)));
        ins.text = tab == std::string::npos ? "" : s.substr(tab + 1);
        while (!ins.text.empty() && (ins.text.back() == '\n' || ins.text.back() == ' ')) ins.text.pop_back();
        out.push_back(ins);
    }
    ok = pclose(p) == 0 && ok;
    return out;
}

// The 80286's real-mode instructions, as objdump spells them in 8086 mode.
const std::set<std::string>& realMode286() {
    static const std::set<std::string> names = {
        "aaa",   "aad",   "aam",   "aas",   "adc",   "add",    "and",   "bound", "call",  "cbw",   "clc",
        "cld",   "cli",   "cmc",   "cmp",   "cmps",  "cwd",    "daa",   "das",   "dec",   "div",   "enter",
        "fwait", "hlt",   "idiv",  "imul",  "in",    "inc",    "ins",   "int",   "int3",  "into",  "iret",
        "ja",    "jae",   "jb",    "jbe",   "jcxz",  "je",     "jg",    "jge",   "jl",    "jle",   "jmp",
        "jne",   "jno",   "jnp",   "jns",   "jo",    "jp",     "js",    "lahf",  "lds",   "lea",   "leave",
        "les",   "lods",  "loop",  "loope", "loopne", "mov",   "movs",  "mul",   "neg",   "nop",   "not",
        "or",    "out",   "outs",  "pop",   "popa",  "popf",   "push",  "pusha", "pushf", "rcl",   "rcr",
        "ret",   "retf",  "rol",   "ror",   "sahf",  "sar",    "sbb",   "scas",  "shl",   "shr",   "stc",
        "std",   "sti",   "stos",  "sub",   "test",  "xchg",   "xlat",  "xor"};
    return names;
}

// Why the instruction is not an 80286 real-mode one, or "" when it is.
std::string fault(const Instruction& ins) {
    size_t i = 0;
    for (; i < ins.bytes.size(); ++i) {
        const uint8_t b = ins.bytes[i];
        if (b == 0x66) return "operand-size prefix";
        if (b == 0x67) return "address-size prefix";
        if (b == 0x64 || b == 0x65) return "FS or GS override";
        const bool prefix = b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0xF0 || b == 0xF2 || b == 0xF3;
        if (!prefix) break;
    }
    if (i == ins.bytes.size()) return "prefix without an instruction";
    const uint8_t op = ins.bytes[i];
    if (op == 0x0F) return "0F-prefixed opcode";
    if (op == 0x63) return "protected-mode instruction";
    if (op >= 0xD8 && op <= 0xDF) return "FPU escape";
    std::istringstream words(ins.text);
    std::string w;
    static const std::set<std::string> prefixWords = {"rep", "repz", "repnz", "repe", "repne", "lock",
                                                      "es",  "cs",   "ss",    "ds"};
    while (words >> w && prefixWords.count(w) != 0) {
    }
    if (realMode286().count(w) == 0) return "not an 80286 real-mode instruction";
    return "";
}

struct Finding {
    uint32_t instructions = 0;
    uint32_t bytes = 0;
    std::vector<std::string> faults;
};

// Decodes and checks [begin, end); decoding must end exactly at `end`.
void check(const fs::path& file, uint32_t begin, uint32_t end, Finding& f) {
    bool ok = false;
    const std::vector<Instruction> code = decode(file, begin, end, ok);
    if (!ok) {
        f.faults.push_back("objdump failed on " + file.string());
        return;
    }
    uint32_t at = begin;
    for (const Instruction& ins : code) {
        char where[64];
        std::snprintf(where, sizeof where, "0x%04X ", ins.offset);
        if (ins.offset != at) f.faults.push_back(std::string(where) + "decoding lost its step");
        const std::string why = fault(ins);
        if (!why.empty()) f.faults.push_back(std::string(where) + ins.text + ": " + why);
        at = ins.offset + static_cast<uint32_t>(ins.bytes.size());
        ++f.instructions;
        f.bytes += static_cast<uint32_t>(ins.bytes.size());
    }
    if (at != end) f.faults.push_back("the last instruction does not end where the code does");
}

// A folder of this process: other runs of the suite may be at work at the
// same time.
fs::path tempFolder() { return fs::path(testing::TempDir()) / ("t3100-isa-" + std::to_string(getpid())); }

fs::path writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(tempFolder());
    const fs::path p = tempFolder() / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
}

TEST(InstructionSet, CheckerRefusesWhatThe286LacksAndTakesWhatItHas) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"32-bit register through 66h", {0x66, 0x89, 0xD8}, false},
        {"32-bit address through 67h", {0x67, 0x8B, 0x07}, false},
        {"FS override", {0x64, 0x8B, 0x07}, false},
        {"GS override", {0x65, 0x88, 0x07}, false},
        {"movzx (0F B6)", {0x0F, 0xB6, 0xC0}, false},
        {"near jcc rel16 (0F 84)", {0x0F, 0x84, 0x00, 0x00}, false},
        {"lgdt (0F 01)", {0x0F, 0x01, 0x16, 0x00, 0x00}, false},
        {"push fs (0F A0)", {0x0F, 0xA0}, false},
        {"arpl", {0x63, 0xC0}, false},
        {"salc", {0xD6}, false},
        {"int1", {0xF1}, false},
        {"FPU fadd", {0xD8, 0xC0}, false},
        {"rep with a 66h inside", {0xF3, 0x66, 0xAB}, false},
        {"enter", {0xC8, 0x04, 0x00, 0x00}, true},
        {"pusha and popa", {0x60, 0x61}, true},
        {"push imm8", {0x6A, 0x05}, true},
        {"shift by imm8", {0xC1, 0xE0, 0x03}, true},
        {"imul by imm8", {0x6B, 0xC3, 0x07}, true},
        {"ES override", {0x26, 0x8B, 0x07}, true},
        {"CS override", {0x2E, 0x8A, 0x87, 0x10, 0x00}, true},
        {"rep movsb, rep stosw", {0xF3, 0xA4, 0xF3, 0xAB}, true},
        {"retf and retf 4", {0xCB, 0xCA, 0x04, 0x00}, true},
        {"ins, outs, bound", {0x6C, 0x6F, 0x62, 0x07}, true},
        {"lock xchg, xlat", {0xF0, 0x87, 0x07, 0xD7}, true},
        {"mul, div, les", {0xF7, 0xE3, 0xF7, 0xF3, 0xC4, 0x7E, 0x06}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = writeTemp("instruction_case.bin", c.bytes);
        Finding f;
        check(file, 0, static_cast<uint32_t>(c.bytes.size()), f);
        EXPECT_EQ(f.faults.empty(), c.accepted) << (f.faults.empty() ? "no fault found" : f.faults.front());
    }
    fs::remove_all(tempFolder());
}

// The load module's bytes, and the header's record of the code's extent.
struct BuiltImage {
    std::vector<uint8_t> module;
    host::LoadModuleMap map;
};

BuiltImage readBuiltImage() {
    const host::MzImage img = host::MzImage::readFile(T3100_IMAGE_PATH);
    BuiltImage b;
    b.module.assign(img.loadModule().begin(), img.loadModule().end());
    if (img.moduleMap()) b.map = *img.moduleMap();
    return b;
}

// The DriverHeader's code: the jump at 0, the ReturnStubs at 0x57; its data:
// the DeviceName pointer and the banner (0x03-0x56), the EntryTable
// (0x73-0xDA). LoadEntry and the rest of the code follow from 0xDB.
constexpr uint32_t kJumpEnd = 0x03, kReturnStubs = 0x57, kEntryTable = 0x73, kLoadEntry = 0xDB;

TEST(InstructionSet, EveryInstructionOfTheImageRunsOnAn80286InRealMode) {
    const BuiltImage b = readBuiltImage();
    ASSERT_GT(b.map.codeBytes, kLoadEntry) << "the image's header records no code extent";
    const fs::path file = writeTemp("image_module.bin", b.module);
    Finding f;
    check(file, 0, kJumpEnd, f);
    check(file, kReturnStubs, kEntryTable, f);
    check(file, kLoadEntry, b.map.codeBytes, f);
    EXPECT_EQ(f.bytes, kJumpEnd + (kEntryTable - kReturnStubs) + (b.map.codeBytes - kLoadEntry));
    // A decode that found almost nothing would prove nothing.
    EXPECT_GT(f.instructions, 500u);
    for (size_t i = 0; i < f.faults.size() && i < 20; ++i) ADD_FAILURE() << f.faults[i];
    std::printf("%u instructions in %u bytes of code checked\n", f.instructions, f.bytes);
    fs::remove_all(tempFolder());
}

// The emulated CPU's 80286 mode has a form for every instruction of the
// image, taken one at a time at CS:0 (where it runs once, whatever it then
// does: only a refusal of the instruction itself counts).
TEST(InstructionSet, TheEmulated80286HasAFormForEveryInstructionOfTheImage) {
    const BuiltImage b = readBuiltImage();
    const fs::path file = writeTemp("image_module.bin", b.module);
    std::vector<Instruction> code;
    for (const auto& [begin, end] : {std::pair{0u, kJumpEnd}, {kReturnStubs, kEntryTable}, {kLoadEntry, b.map.codeBytes}}) {
        bool ok = false;
        const std::vector<Instruction> part = decode(file, begin, end, ok);
        ASSERT_TRUE(ok);
        code.insert(code.end(), part.begin(), part.end());
    }
    ASSERT_GT(code.size(), 500u);
    pc::Machine machine;
    host::Cpu cpu(machine);
    cpu.setInstructionLimit(1);
    constexpr uint16_t kSegment = 0x2000;
    std::set<std::string> refused;
    for (const Instruction& ins : code) {
        machine.memory().copyIn(pc::linear(kSegment, 0), ins.bytes.data(), ins.bytes.size());
        host::CpuRegisters r;
        r.cs = kSegment;
        r.ds = r.es = r.ss = 0x3000;
        r.sp = 0x1000;
        cpu.setRegisters(r);
        try {
            cpu.run();
        } catch (const host::CpuFault& f) {
            if (f.ip() == 0 && std::string(f.what()).find("invalid opcode") != std::string::npos)
                refused.insert(ins.text + ": " + f.what());
        }
    }
    for (const std::string& r : refused) ADD_FAILURE() << r;
    fs::remove_all(tempFolder());
}

TEST(InstructionSet, EverySourceFileSetsThe80286BeforeItsFirstInstruction) {
    const fs::path root = fs::path(T3100_SOURCE_DIR) / "image";
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".S") continue;
        ++files;
        std::ifstream in(e.path());
        std::vector<std::string> directives;
        std::string line;
        while (directives.size() < 3 && std::getline(in, line)) {
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
            directives.push_back(line.substr(first));
        }
        EXPECT_EQ(directives, (std::vector<std::string>{".code16", ".arch i286", ".intel_syntax noprefix"}))
            << e.path().string() << ": the header comment must be followed by these three lines";
    }
    EXPECT_GT(files, 10);
}

}  // namespace
