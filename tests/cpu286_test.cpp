// The emulated CPU's 80286 mode on short code sequences: clocks counted by
// hand from Intel's 80286 real-mode table for each instruction group the
// image uses, the bus model (odd words, wait states, the code fetch floor),
// the flags the 80286 leaves undefined, and what the 80286 refuses (386
// instructions as invalid opcodes, operands across offset 0xFFFF as
// exception 13). Each sequence runs from CS:0 to a HLT, which is not charged.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/cpu.hpp"
#include "host/image_driver.hpp"
#include "pc/services.hpp"

namespace {

constexpr uint16_t kCode = 0x2000, kData = 0x3000, kStack = 0x4000;
constexpr uint8_t kHlt = 0xF4;
constexpr uint16_t kCF = 0x0001, kPF = 0x0004, kAF = 0x0010, kZF = 0x0040, kSF = 0x0080, kOF = 0x0800;
constexpr uint16_t kArithmetic = kCF | kPF | kAF | kZF | kSF | kOF;

// One CPU over its own PC: the code at kCode:0 (a HLT after it), DS = ES =
// kData, SS:SP = kStack:1000h, BX = 200h, SI = 400h, DI = 600h, all else 0.
struct Bench {
    pc::Machine machine;
    host::Cpu cpu{machine};
    host::CpuRegisters start;

    Bench() {
        start.cs = kCode;
        start.ds = start.es = kData;
        start.ss = kStack;
        start.sp = 0x1000;
        start.bx = 0x200;
        start.si = 0x400;
        start.di = 0x600;
    }
    void place(const std::vector<uint8_t>& code) {
        machine.memory().copyIn(pc::linear(kCode, 0), code.data(), code.size());
        machine.memory().write8(kCode, static_cast<uint16_t>(code.size()), kHlt);
    }
    uint64_t run(const std::vector<uint8_t>& code) {
        place(code);
        cpu.setRegisters(start);
        return cpu.run();
    }
    // The fault's message, or "" when the run ended at the HLT.
    std::string fault(const std::vector<uint8_t>& code) {
        try {
            run(code);
        } catch (const host::CpuFault& f) {
            return f.what();
        }
        return "";
    }
};

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (const uint8_t b : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", b);
        s += buf;
    }
    return s;
}

// ---- clocks counted by hand -----------------------------------------------------------

struct ClockCase {
    const char* what;
    std::vector<uint8_t> code;
    uint64_t clocks;  // the instructions' clocks, summed by hand
};

TEST(Cpu286Clocks, SequencesTakeTheClocksOfIntelsTable) {
    const ClockCase cases[] = {
        {"moves: reg,reg 2; mem,reg 3; reg,mem 5; reg,imm 2; mem,imm 3; acc,moffs 5; moffs,acc 3; "
         "ES,reg 2; reg,ES 2; ES,mem 5",
         {0x89, 0xD8, 0x89, 0x07, 0x8B, 0x07, 0xB0, 0x05, 0xC6, 0x07, 0x05, 0xA1, 0x00, 0x01, 0xA3, 0x00, 0x01,
          0x8E, 0xC0, 0x8C, 0xC0, 0x8E, 0x07},
         32},
        {"ALU: add reg,reg 2; mem,reg 7; reg,mem 7; reg,imm8 3; mem,imm8 7; al,imm 3; cmp mem,reg 7; "
         "cmp reg,mem 6; cmp reg,reg 2; cmp mem,imm 6; test mem,reg 6; test reg,reg 2; inc mem 7; inc reg 2; "
         "neg reg 2; or es:[di],al 7; xchg ax,dx 3; xchg mem,reg 5",
         {0x01, 0xD8, 0x01, 0x07, 0x03, 0x07, 0x83, 0xC0, 0x05, 0x83, 0x07, 0x05, 0x04, 0x05, 0x39, 0x07,
          0x3B, 0x07, 0x39, 0xD8, 0x83, 0x3F, 0x05, 0x85, 0x07, 0x85, 0xD8, 0xFF, 0x07, 0x40, 0xF7, 0xD8,
          0x26, 0x08, 0x05, 0x92, 0x87, 0x07},
         84},
        {"addresses: [bx+si+2] 5+1; [bx+si] 5; [bx+2] 5; add [bp+di+4],ax 7+1",
         {0x8B, 0x40, 0x02, 0x8B, 0x00, 0x8B, 0x47, 0x02, 0x01, 0x43, 0x04},
         24},
        {"strings: stosw 3; lodsw 5; movsw 5; stosb 3; then DI is odd: cmpsw 8+2; scasw 7+2",
         {0xAB, 0xAD, 0xA5, 0xAA, 0xA7, 0xAF},
         35},
        {"REP: mov cx,10 2; rep stosw 4+3*10; mov cx,10 2; rep movsw 5+4*10; rep stosw at CX 0 4; "
         "mov cx,4 2; repe cmpsw over equal words 5+9*4",
         {0xB9, 0x0A, 0x00, 0xF3, 0xAB, 0xB9, 0x0A, 0x00, 0xF3, 0xA5, 0xF3, 0xAB, 0xB9, 0x04, 0x00, 0xF3, 0xA7},
         130},
        {"REPNE SCASB stops at the third byte: mov byte [602h],55h 3; mov al,55h 2; mov di,600h 2; "
         "mov cx,10 2; repne scasb 5+8*3",
         {0xC6, 0x06, 0x02, 0x06, 0x55, 0xB0, 0x55, 0xBF, 0x00, 0x06, 0xB9, 0x0A, 0x00, 0xF2, 0xAE},
         38},
        {"shifts: shl ax,1 2; shl mem,1 7; mov cl,3 2; shl ax,cl 5+3; shl mem,cl 8+3; shl ax,4 5+4; "
         "mov cl,33 2; ror ax,cl 5+1 (33 masked to 1); sar mem,2 8+2",
         {0xD1, 0xE0, 0xD1, 0x27, 0xB1, 0x03, 0xD3, 0xE0, 0xD3, 0x27, 0xC1, 0xE0, 0x04, 0xB1, 0x21, 0xD3, 0xC8,
          0xC1, 0x3F, 0x02},
         57},
        {"MUL/DIV: mov ax,1000 2; mov bx,7 2; xor dx,dx 2; div bx 22; cwd 2; idiv bx 25; mul bx 21; mul bl 13; "
         "imul bx 21; mul word [si] 24",
         {0xB8, 0xE8, 0x03, 0xBB, 0x07, 0x00, 0x31, 0xD2, 0xF7, 0xF3, 0x99, 0xF7, 0xFB, 0xF7, 0xE3, 0xF6, 0xE3,
          0xF7, 0xEB, 0xF7, 0x24},
         134},
        {"Jcc: xor ax,ax 2; jnz not taken 3; jz taken over a nop 7+1; inc ax 2; jmp short to the next 7+1",
         {0x31, 0xC0, 0x75, 0x02, 0x74, 0x01, 0x90, 0x40, 0xEB, 0x00},
         23},
        {"LOOP and JCXZ: mov cx,3 2; loop to itself 8+2, 8+2, 4; jcxz taken over a nop 8+1; inc ax 2; "
         "mov cx,1 2; jcxz not taken 4; nop 3",
         {0xB9, 0x03, 0x00, 0xE2, 0xFE, 0xE3, 0x01, 0x90, 0x40, 0xB9, 0x01, 0x00, 0xE3, 0x00, 0x90},
         46},
        {"LES and LDS: les di,[bx] 7; lds si,[bx+4] 7", {0xC4, 0x3F, 0xC5, 0x77, 0x04}, 14},
        {"odd and even words: mov ax,[bx] 5; mov ax,[bx+1] 5+2 (two bus cycles); mov al,[bx+1] 5",
         {0x8B, 0x07, 0x8B, 0x47, 0x01, 0x8A, 0x47, 0x01},
         17},
        {"the stack at an odd SP: dec sp 2; push ax 3+2; pop ax 5+2; inc sp 2",
         {0x4C, 0x50, 0x58, 0x44},
         16},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.run(c.code);
        EXPECT_EQ(b.cpu.lastRunCounts().executionClocks, c.clocks);
        EXPECT_GE(b.cpu.lastRunClocks(), c.clocks);
    }
}

TEST(Cpu286Clocks, CallsAndReturnsChargeTheNextInstructionsLength) {
    // 0: push ax 3; call far 2000:0020 13+3 (retf 2 is 3 bytes);
    // 6: call near 0030 7+1 (ret is 1 byte); 9: hlt.
    // 20: retf 2 15+3 (the call near is 3 bytes); 30: ret 11+1 (hlt).
    std::vector<uint8_t> code(0x31, 0x90);
    const uint8_t head[] = {0x50, 0x9A, 0x20, 0x00, kCode & 0xFF, kCode >> 8, 0xE8, 0x27, 0x00, kHlt};
    std::copy(std::begin(head), std::end(head), code.begin());
    code[0x20] = 0xCA, code[0x21] = 0x02, code[0x22] = 0x00;
    code[0x30] = 0xC3;
    Bench b;
    b.run(code);
    EXPECT_EQ(b.cpu.lastRunCounts().executionClocks, 3u + 16 + 8 + 18 + 12);
    EXPECT_EQ(b.cpu.registers().sp, 0x1000);
}

TEST(Cpu286Clocks, WaitStatesAndTheCodeFetchFloor) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        unsigned mainWait, videoWait;
        uint64_t execution, clocks;
    };
    const Case cases[] = {
        // 4 x mov [bx],ax: 4 x 3 clocks; 4 code words and 4 data cycles at 2 clocks: bus-bound.
        {"stores faster than their bytes come", {0x89, 0x07, 0x89, 0x07, 0x89, 0x07, 0x89, 0x07}, 0, 0, 12, 16},
        // mul bx 21 + mul bx 21: two code words, far below.
        {"multiplies, execution-bound", {0xF7, 0xE3, 0xF7, 0xE3}, 0, 0, 42, 42},
        // mov ax,[bx] 5+1; mov es:[di],ax 3+2; or es:[di],al 7+2+2 with ES at video memory:
        // execution 22; bus: 4 code words x 3 + 1 main cycle x 3 + 3 video cycles x 4 = 27.
        {"one wait state in main memory, two in video memory",
         {0x8E, 0xC1, 0x8B, 0x07, 0x26, 0x89, 0x05, 0x26, 0x08, 0x05}, 1, 2, 2 + 22, 5 * 3 + 3 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.start.cx = 0xB800;  // mov es,cx in the third case
        b.cpu.setCpu286({.mainWaitStates = c.mainWait, .videoWaitStates = c.videoWait});
        b.run(c.code);
        EXPECT_EQ(b.cpu.lastRunCounts().executionClocks, c.execution);
        EXPECT_EQ(b.cpu.lastRunClocks(), c.clocks);
    }
}

TEST(Cpu286Clocks, ChangedCodeIsDecodedAgain) {
    Bench b;
    b.run({0xF7, 0xE3});  // mul bx
    EXPECT_EQ(b.cpu.lastRunCounts().executionClocks, 21u);
    b.run({0x40, 0x40});  // inc ax; inc ax: the same address, other bytes
    EXPECT_EQ(b.cpu.lastRunCounts().executionClocks, 4u);
}

TEST(Cpu286Clocks, ModeOffCountsNothing) {
    Bench b;
    b.cpu.setCpu286({.enabled = false});
    EXPECT_EQ(b.run({0xF7, 0xE3, 0x66, 0x31, 0xC0}), 3u);  // a 386 instruction runs too
    EXPECT_EQ(b.cpu.lastRunClocks(), 0u);
}

TEST(Cpu286Clocks, ImageEntriesAtZeroWaitStates) {
    // NullEntry: retf 6 15+1 (the host's HLT is one byte). SetColor: cld 2,
    // push bx 3, mov bx,sp 2, mov bl,ss:[bx+6] 5, cmp bl,0Fh 3, ja not taken 3,
    // xor bh,bh 2, mov bl,cs:[bx+table] 5, mov cs:[color],bl 3, pop bx 5, retf 2 15+1.
    pc::Machine machine;
    host::ImageDriver image(machine);
    const uint16_t one[1] = {0x0F}, three[3] = {0, 0, 0};
    image.call(drv::findEntry("NullEntry"), three);
    EXPECT_EQ(image.cpu().lastRunClocks(), 16u);
    image.call(drv::findEntry("SetColor"), one);
    EXPECT_EQ(image.cpu().lastRunClocks(), 49u);
}

// ---- undefined flags --------------------------------------------------------------

TEST(Cpu286Flags, UndefinedFlagsAndOnlyTheyDependOnTheSeed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;  // pushf; pop dx follows: DX holds the flags
        uint16_t undefined;
    };
    // mov ax,1234h; mov bx,0F0Fh first
    const Case cases[] = {
        {"and ax,bx", {0x21, 0xD8}, kAF},
        {"or ax,bx", {0x09, 0xD8}, kAF},
        {"xor ax,bx", {0x31, 0xD8}, kAF},
        {"test ax,bx", {0x85, 0xD8}, kAF},
        {"test al,imm", {0xA8, 0x0F}, kAF},
        {"add ax,bx: every flag defined", {0x01, 0xD8}, 0},
        {"mul bx", {0xF7, 0xE3}, kSF | kZF | kAF | kPF},
        {"imul bx", {0xF7, 0xEB}, kSF | kZF | kAF | kPF},
        {"mul bl", {0xF6, 0xE3}, kSF | kZF | kAF | kPF},
        {"div bl (mov ah,0 first)", {0xB4, 0x00, 0xF6, 0xF3}, kArithmetic},
        {"div bx (xor dx,dx first)", {0x31, 0xD2, 0xF7, 0xF3}, kArithmetic},
        {"shl ax,1", {0xD1, 0xE0}, kAF},
        {"shl ax,cl with CL 3", {0xB1, 0x03, 0xD3, 0xE0}, kAF | kOF},
        {"shl ax,cl with CL 1", {0xB1, 0x01, 0xD3, 0xE0}, kAF},
        {"shl ax,cl with CL 32: a count of 0 leaves the flags", {0xB1, 0x20, 0xD3, 0xE0}, 0},
        {"shr ax,4", {0xC1, 0xE8, 0x04}, kAF | kOF},
        {"sar ax,1", {0xD1, 0xF8}, kAF},
        {"rol ax,cl with CL 2", {0xB1, 0x02, 0xD3, 0xC0}, kOF},
        {"rcr ax,1", {0xD1, 0xD8}, 0},
        {"aam", {0xD4, 0x0A}, kOF | kAF | kCF},
        {"aaa", {0x37}, kOF | kSF | kZF | kPF},
        {"daa", {0x27}, kOF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> code = {0xB8, 0x34, 0x12, 0xBB, 0x0F, 0x0F};
        code.insert(code.end(), c.code.begin(), c.code.end());
        code.insert(code.end(), {0x9C, 0x5A});
        uint16_t first = 0, varied = 0;
        uint16_t results = 0;
        for (uint64_t seed = 1; seed <= 16; ++seed) {
            Bench b;
            b.cpu.setCpu286({.flagSeed = seed});
            b.run(code);
            const uint16_t flags = b.cpu.registers().dx & kArithmetic;
            if (seed == 1) first = flags, results = b.cpu.registers().ax;
            varied |= flags ^ first;
            EXPECT_EQ(b.cpu.registers().ax, results) << "the result itself depends on the seed";
        }
        EXPECT_EQ(varied, c.undefined) << std::hex << "flags that varied 0x" << varied << ", undefined 0x"
                                       << c.undefined;
    }
}

TEST(Cpu286Flags, ACodeSequenceThatReadsAnUndefinedFlagGivesTwoAnswers) {
    // mov ax,3; mov bx,5; mul bx; mov ax,0; jz +1; inc ax: AX is ZF after MUL.
    const std::vector<uint8_t> code = {0xB8, 0x03, 0x00, 0xBB, 0x05, 0x00, 0xF7, 0xE3,
                                       0xB8, 0x00, 0x00, 0x74, 0x01, 0x40};
    std::set<uint16_t> answers;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Bench b;
        b.cpu.setCpu286({.flagSeed = seed});
        b.run(code);
        answers.insert(b.cpu.registers().ax);
    }
    EXPECT_EQ(answers.size(), 2u);
}

// ---- what the 80286 refuses -----------------------------------------------------------

TEST(Cpu286Refusals, InstructionsBeyondThe80286AreInvalidOpcodes) {
    struct Case {
        std::vector<uint8_t> code;
        const char* text;  // Capstone's reading, "" for none
        const char* why;
    };
    const Case cases[] = {
        {{0x66, 0x31, 0xC0}, "xor eax, eax", "an operand-size prefix, which the 80286 lacks"},
        {{0x66, 0x50}, "push eax", "an operand-size prefix, which the 80286 lacks"},
        {{0x67, 0x8B, 0x00}, "mov ax, word ptr [eax]", "an address-size prefix, which the 80286 lacks"},
        {{0x64, 0x8B, 0x07}, "mov ax, word ptr fs:[bx]", "an FS or GS prefix, which the 80286 lacks"},
        {{0x26, 0x65, 0x8B, 0x07}, "", "an FS or GS prefix, which the 80286 lacks"},
        {{0x8E, 0xE0}, "mov fs, ax", "not an instruction the 80286 runs in real mode"},
        {{0x8C, 0xE8}, "mov ax, gs", "not an instruction the 80286 runs in real mode"},
        {{0x8E, 0xC8}, "mov cs, ax", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0xA0}, "push fs", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0xB6, 0xC0}, "movzx ax, al", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0xBC, 0xC3}, "bsf ax, bx", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0x94, 0xC0}, "sete al", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0x84, 0x00, 0x00}, "je", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0xAF, 0xC3}, "imul ax, bx", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0x00, 0xC0}, "sldt ax", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0x02, 0xC3}, "lar ax, bx", "not an instruction the 80286 runs in real mode"},
        {{0x0F, 0x05}, "", "not an instruction the 80286 runs in real mode"},
        {{0xD6}, "salc", "not an instruction the 80286 runs in real mode"},
        {{0x82, 0xC0, 0x01}, "add al, 1", "not an instruction the 80286 runs in real mode"},
        {{0xF6, 0xC8, 0x01}, "test al, 1", "not an instruction the 80286 runs in real mode"},
        {{0xF1}, "int1", "not an instruction the 80286 runs in real mode"},
        {{0xD8, 0xC1}, "fadd st(1)", "not an instruction the 80286 runs in real mode"},
        {{0xC4, 0xC0}, "", "no instruction"},
        {{0x8D, 0xC0}, "", "no instruction"},
        {{0xFE, 0xD0}, "", "no instruction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.code));
        Bench b;
        // Two instructions of the 80286 first: the refusal names the third's address.
        std::vector<uint8_t> code = {0x90, 0x40};
        code.insert(code.end(), c.code.begin(), c.code.end());
        const std::string what = b.fault(code);
        char at[64];
        std::snprintf(at, sizeof at, "invalid opcode (exception 6) at %04X:0002: ", kCode);
        EXPECT_EQ(what.rfind(at, 0), 0u) << what;
        EXPECT_NE(what.find(hex(c.code)), std::string::npos) << what;
        if (c.text[0] != 0) {
            EXPECT_NE(what.find(std::string("\"") + c.text), std::string::npos) << what;
        }
        EXPECT_NE(what.find(std::string("(") + c.why + ")"), std::string::npos) << what;
        EXPECT_EQ(b.cpu.registers().ax, 1) << "the instructions before it ran";
    }
}

TEST(Cpu286Refusals, OperandsAcrossOffsetFFFFAreException13) {
    struct Case {
        const char* what;
        std::vector<uint8_t> code;
        host::CpuRegisters regs;  // changes from the bench's start
        const char* message;      // "" : runs through
    };
    const auto with = [](auto change) {
        Bench b;
        host::CpuRegisters r = b.start;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"a word at DS:FFFF", {0x8B, 0x07}, with([](auto& r) { r.bx = 0xFFFF; }),
         "\"mov ax, word ptr [bx]\" (its word at DS:FFFF crosses the segment's end)"},
        {"a byte at DS:FFFF", {0x8A, 0x07}, with([](auto& r) { r.bx = 0xFFFF; }), ""},
        {"a word at DS:FFFE", {0x8B, 0x07}, with([](auto& r) { r.bx = 0xFFFE; }), ""},
        {"a word stored at ES:FFFF", {0x26, 0x89, 0x07}, with([](auto& r) { r.bx = 0xFFFF; }),
         "(its word at ES:FFFF crosses the segment's end)"},
        {"base + index wrapping to FFFF", {0xFF, 0x00}, with([](auto& r) { r.bx = 0x8000, r.si = 0x7FFF; }),
         "\"inc word ptr [bx + si]\" (its word at DS:FFFF crosses the segment's end)"},
        {"[bp] is in SS", {0x8B, 0x46, 0x00}, with([](auto& r) { r.bp = 0xFFFF; }),
         "(its word at SS:FFFF crosses the segment's end)"},
        {"a direct word", {0xA3, 0xFF, 0xFF}, with([](auto&) {}), "(its word at DS:FFFF crosses the segment's end)"},
        {"les across the end", {0xC4, 0x3F}, with([](auto& r) { r.bx = 0xFFFE; }),
         "(its operand at DS:FFFE crosses the segment's end)"},
        {"les at FFFC", {0xC4, 0x3F}, with([](auto& r) { r.bx = 0xFFFC; }), ""},
        {"push at SP 1", {0x50}, with([](auto& r) { r.sp = 1; }), "(its stack word at SS:FFFF crosses"},
        {"push at SP 0 wraps whole", {0x50, 0x58}, with([](auto& r) { r.sp = 0; }), ""},
        {"pop at SP FFFF", {0x58}, with([](auto& r) { r.sp = 0xFFFF; }), "(its stack word at SS:FFFF crosses"},
        {"call far's second word", {0x9A, 0, 0, 0, 0}, with([](auto& r) { r.sp = 3; }),
         "(its stack word at SS:FFFF crosses"},
        {"retf's second word", {0xCB}, with([](auto& r) { r.sp = 0xFFFD; }), "(its stack word at SS:FFFF crosses"},
        {"pusha", {0x60}, with([](auto& r) { r.sp = 15; }), "(its stack word at SS:FFFF crosses"},
        {"lodsw at SI FFFF", {0xAD}, with([](auto& r) { r.si = 0xFFFF; }),
         "(its word at DS:FFFF crosses the segment's end)"},
        {"rep stosw reaching FFFF at the fourth word", {0xF3, 0xAB}, with([](auto& r) { r.di = 0xFFF9, r.cx = 10; }),
         "(its word at ES:FFFF crosses the segment's end, at repetition 4 of 10)"},
        {"rep stosw stopping short of FFFF", {0xF3, 0xAB}, with([](auto& r) { r.di = 0xFFF9, r.cx = 3; }), ""},
        {"rep movsw downwards", {0xFD, 0xF3, 0xA5}, with([](auto& r) { r.si = 5, r.cx = 4; }),
         "(its word at DS:FFFF crosses the segment's end, at repetition 4 of 4)"},
        // [400h] is 0 and AX 1234h: REPE SCASW stops at the first word.
        {"repe scasw stopping before FFFF", {0xB8, 0x34, 0x12, 0xF3, 0xAF},
         with([](auto& r) { r.di = 0xFFF9, r.cx = 10; }), ""},
        {"repne scasw going on to FFFF", {0xB8, 0x34, 0x12, 0xF2, 0xAF},
         with([](auto& r) { r.di = 0xFFF9, r.cx = 10; }), "at repetition 4 of 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.start = c.regs;
        const std::string what = b.fault(c.code);
        if (c.message[0] == 0) {
            EXPECT_EQ(what, "");
            continue;
        }
        EXPECT_EQ(what.rfind("general protection fault (exception 13) at ", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

}  // namespace
