#include "host/cpu286.hpp"

#include <capstone/capstone.h>
#include <x86emu.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "host/i286_forms.hpp"
#include "host/split_mix.hpp"
#include "pc/services.hpp"

namespace host {

namespace i286 {
#include "i286_timings.inc"
}  // namespace i286

namespace {

using i286::kForms;
using i286::kKeys;

constexpr uint32_t kAddressMask = pc::kMemorySize - 1;
constexpr unsigned kMaxLength = 10;  // the 80286's longest instruction
constexpr unsigned kCacheSlots = 1u << 14;

// The form of each opcode, ext, operand kind and prefix, and its operand size.
struct Slot {
    uint16_t formPlusOne;  // 0: no form
    uint8_t bytes;
};
constexpr size_t kOpcodes = 0x200;
constexpr size_t slotIndex(bool rep, unsigned opcode, unsigned ext, unsigned rm) {
    return ((size_t{rep} * kOpcodes + opcode) * 8 + ext) * 2 + rm;
}
constexpr auto kSlots = [] {
    std::array<Slot, 2 * kOpcodes * 8 * 2> t{};
    for (const i286::Key& k : kKeys)
        for (unsigned e = 0; e < 8; ++e)
            for (unsigned r = 0; r < 2; ++r)
                if ((k.ext == i286::kAnyExt || k.ext == e) && (k.rm == i286::kEither || k.rm == r))
                    t[slotIndex(k.rep, k.opcode, e, r)] = {static_cast<uint16_t>(k.form + 1), k.bytes};
    return t;
}();
// An opcode has a ModR/M byte when any of its forms names an ext or an operand kind.
constexpr auto kHasModrm = [] {
    std::array<bool, kOpcodes> t{};
    for (const i286::Key& k : kKeys) t[k.opcode] = t[k.opcode] || k.ext != i286::kAnyExt || k.rm != i286::kEither;
    return t;
}();

enum : uint8_t { kNone, kBX, kBP, kSI, kDI };
enum : uint8_t { kES, kCS, kSS, kDS };
enum : uint8_t { kCountNone, kCountOne, kCountCL, kCountImmediate, kCountLevel };
constexpr const char* kSegmentNames[] = {"ES", "CS", "SS", "DS"};
constexpr uint16_t kDirection = 0x0400, kOverflow = 0x0800;

uint16_t reg(const x86emu_t* emu, uint8_t r) {
    switch (r) {
    case kBX: return emu->x86.R_BX;
    case kBP: return emu->x86.R_BP;
    case kSI: return emu->x86.R_SI;
    case kDI: return emu->x86.R_DI;
    default: return 0;
    }
}

uint16_t segmentValue(const x86emu_t* emu, uint8_t s) {
    switch (s) {
    case kES: return emu->x86.R_ES;
    case kCS: return emu->x86.R_CS;
    case kSS: return emu->x86.R_SS;
    default: return emu->x86.R_DS;
    }
}

bool isString(unsigned opcode) {
    return (opcode >= 0xA4 && opcode <= 0xA7) || (opcode >= 0xAA && opcode <= 0xAF) ||
           (opcode >= 0x6C && opcode <= 0x6F);
}

std::string hex(unsigned v, int digits) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::string crossing(const char* what, uint8_t segment, uint16_t offset) {
    return std::string(what) + " at " + kSegmentNames[segment] + ":" + hex(offset, 4) + " crosses the segment's end";
}

}  // namespace

Cpu286Mode::Cpu286Mode(const uint8_t* memory) : memory_(memory), cache_(kCacheSlots) {}

Cpu286Mode::~Cpu286Mode() {
    if (insn_ != nullptr) cs_free(static_cast<cs_insn*>(insn_), 1);
    if (capstone_ != 0) {
        csh h = capstone_;
        cs_close(&h);
    }
}

void Cpu286Mode::configure(const Cpu286Settings& settings) {
    settings_ = settings;
    flagState_ = settings.flagSeed;
}

void Cpu286Mode::readCode(uint32_t linear, uint8_t* out, unsigned n) const {
    for (unsigned i = 0; i < n; ++i) out[i] = memory_[(linear + i) & kAddressMask];
}

// The bytes in hex and Capstone's reading of them.
std::string Cpu286Mode::describe(const uint8_t* bytes, unsigned length) const {
    std::string s;
    for (unsigned i = 0; i < length; ++i) {
        if (i != 0) s += ' ';
        s += hex(bytes[i], 2);
    }
    if (capstone_ != 0) {
        const uint8_t* p = bytes;
        size_t size = 16;
        uint64_t address = 0;
        auto* insn = static_cast<cs_insn*>(insn_);
        if (cs_disasm_iter(capstone_, &p, &size, &address, insn)) {
            s += " \"" + std::string(insn->mnemonic);
            if (insn->op_str[0] != 0) s += std::string(" ") + insn->op_str;
            s += "\"";
        }
    }
    return s;
}

const Cpu286Mode::Decoded* Cpu286Mode::decode(uint32_t linear, const x86emu_t* emu, std::string& fault) {
    Decoded& d = cache_[linear & (kCacheSlots - 1)];
    if (d.linear == linear) {
        // The bytes must still be the ones decoded.
        if (linear + kMaxLength <= pc::kMemorySize ? std::memcmp(memory_ + linear, d.bytes, d.length) == 0
                                                    : [&] {
                                                          uint8_t b[kMaxLength];
                                                          readCode(linear, b, d.length);
                                                          return std::memcmp(b, d.bytes, d.length) == 0;
                                                      }())
            return &d;
    }
    if (capstone_ == 0) {
        csh h = 0;
        if (cs_open(CS_ARCH_X86, CS_MODE_16, &h) != CS_ERR_OK) throw std::runtime_error("cannot open Capstone");
        capstone_ = h;
        insn_ = cs_malloc(h);
    }
    uint8_t bytes[16];
    readCode(linear, bytes, sizeof bytes);
    const std::string where = hex(emu->x86.R_CS, 4) + ":" + hex(emu->x86.R_IP, 4);
    const auto invalid = [&](unsigned shown, const std::string& why) {
        fault = "invalid opcode (exception 6) at " + where + ": " + describe(bytes, shown) + " (" + why + ")";
        return nullptr;
    };

    Decoded n;
    n.linear = linear;
    uint8_t override = 0xFF;
    bool repPrefix = false, repNotEqual = false;
    unsigned at = 0;
    for (; at < sizeof bytes; ++at) {
        const uint8_t b = bytes[at];
        if (b == 0x26) override = kES;
        else if (b == 0x2E) override = kCS;
        else if (b == 0x36) override = kSS;
        else if (b == 0x3E) override = kDS;
        else if (b == 0xF0) continue;
        else if (b == 0xF2 || b == 0xF3) repPrefix = true, repNotEqual = b == 0xF2;
        else break;
    }
    const uint8_t* p = bytes;
    size_t size = sizeof bytes;
    uint64_t address = 0;
    auto* insn = static_cast<cs_insn*>(insn_);
    const bool decoded = cs_disasm_iter(capstone_, &p, &size, &address, insn);
    // Undecodable: the prefixes, the opcode and the byte after it.
    const unsigned length = decoded ? insn->size : std::min(at + 2, 16u);
    if (at < sizeof bytes && (bytes[at] == 0x64 || bytes[at] == 0x65))
        return invalid(length, "an FS or GS prefix, which the 80286 lacks");
    if (at < sizeof bytes && bytes[at] == 0x66) return invalid(length, "an operand-size prefix, which the 80286 lacks");
    if (at < sizeof bytes && bytes[at] == 0x67) return invalid(length, "an address-size prefix, which the 80286 lacks");
    if (!decoded) return invalid(length, "no instruction");
    if (length > kMaxLength) {
        fault = "general protection fault (exception 13) at " + where + ": " + describe(bytes, length) +
                " (longer than the 80286's 10 bytes)";
        return nullptr;
    }
    // From here on the opcode, ModR/M and displacement lie within `bytes`.
    unsigned opcode = bytes[at];
    unsigned modrmAt = at + 1;
    if (opcode == 0x0F) {
        opcode = 0x100 + bytes[at + 1];
        ++modrmAt;
    }
    const bool hasModrm = kHasModrm[opcode];
    const uint8_t modrm = bytes[modrmAt];
    const unsigned mod = modrm >> 6, ext = hasModrm ? (modrm >> 3) & 7 : 0, rm = modrm & 7;
    const bool memoryOperand = hasModrm && mod != 3;
    const bool rep = repPrefix && isString(opcode);
    const Slot slot = kSlots[slotIndex(rep, opcode, ext, memoryOperand ? i286::kMemory : i286::kRegister)];
    if (slot.formPlusOne == 0) return invalid(length, "not an instruction the 80286 runs in real mode");

    n.length = static_cast<uint8_t>(length);
    std::memcpy(n.bytes, bytes, length);
    n.form = static_cast<uint16_t>(slot.formPlusOne - 1);
    n.rep = rep;
    n.repNotEqual = repNotEqual;
    n.halt = opcode == 0xF4;
    n.into = opcode == 0xCE;
    uint8_t segment = kDS;
    if (memoryOperand) {
        static constexpr uint8_t kBases[8] = {kBX, kBX, kBP, kBP, kNone, kNone, kBP, kBX};
        static constexpr uint8_t kIndexes[8] = {kSI, kDI, kSI, kDI, kSI, kDI, kNone, kNone};
        n.base = kBases[rm];
        n.index = kIndexes[rm];
        const uint8_t* disp = bytes + modrmAt + 1;
        if (mod == 0 && rm == 6) {
            n.base = kNone;
            n.disp = static_cast<uint16_t>(disp[0] | disp[1] << 8);
        } else if (mod == 1) {
            n.disp = static_cast<uint16_t>(static_cast<int8_t>(disp[0]));
        } else if (mod == 2) {
            n.disp = static_cast<uint16_t>(disp[0] | disp[1] << 8);
        }
        if (n.base == kBP) segment = kSS;
        n.threePart = mod != 0 && rm < 4;
        n.memBytes = slot.bytes;
    } else if (opcode >= 0xA0 && opcode <= 0xA3) {
        n.disp = static_cast<uint16_t>(bytes[at + 1] | bytes[at + 2] << 8);
        n.memBytes = slot.bytes;
    } else if (isString(opcode)) {
        const bool source = opcode != 0xAA && opcode != 0xAB && opcode != 0xAE && opcode != 0xAF && opcode != 0x6C &&
                            opcode != 0x6D;
        const bool destination = opcode != 0xAC && opcode != 0xAD && opcode != 0x6E && opcode != 0x6F;
        n.stringSource = source ? slot.bytes : 0;
        n.stringDestination = destination ? slot.bytes : 0;
        n.stringCompares = (opcode >= 0xA6 && opcode <= 0xA7) || opcode >= 0xAE;
    }
    n.segment = override != 0xFF ? override : segment;
    if (opcode == 0xD0 || opcode == 0xD1) n.countFrom = kCountOne;
    else if (opcode == 0xD2 || opcode == 0xD3) n.countFrom = kCountCL;
    else if (opcode == 0xC0 || opcode == 0xC1) n.countFrom = kCountImmediate, n.countImmediate = bytes[length - 1];
    else if (opcode == 0xC8) n.countFrom = kCountLevel, n.countImmediate = bytes[length - 1];
    d = n;
    return &d;
}

bool Cpu286Mode::checkOperands(const Decoded& d, const x86emu_t* emu, std::string& fault) const {
    const auto refuse = [&](const std::string& why) {
        fault = "general protection fault (exception 13) at " + hex(emu->x86.R_CS, 4) + ":" + hex(emu->x86.R_IP, 4) +
                ": " + describe(d.bytes, d.length) + " (" + why + ")";
        return false;
    };
    if (d.memBytes != 0) {
        const auto offset = static_cast<uint16_t>(reg(emu, d.base) + reg(emu, d.index) + d.disp);
        if (offset + d.memBytes > 0x10000)
            return refuse(crossing(d.memBytes == 2 ? "its word" : "its operand", d.segment, offset));
    }
    if ((d.stringSource | d.stringDestination) == 2) {
        // An element at offset 0xFFFF, at the repetition that reaches it.
        const bool down = emu->x86.R_FLG & kDirection;
        const unsigned count = d.rep ? emu->x86.R_CX : 1;
        const auto reached = [&](uint16_t pointer) -> long {
            if (!(pointer & 1) || count == 0) return -1;
            const unsigned k = (down ? static_cast<uint16_t>(pointer - 0xFFFF) : static_cast<uint16_t>(0xFFFF - pointer)) / 2;
            return k < count ? static_cast<long>(k) : -1;
        };
        const long si = d.stringSource ? reached(emu->x86.R_SI) : -1;
        const long di = d.stringDestination ? reached(emu->x86.R_DI) : -1;
        long first = si < 0 ? di : di < 0 ? si : std::min(si, di);
        if (first >= 0 && d.rep && d.stringCompares) {
            // REPE / REPNE stop at the first element that decides: the
            // crossing counts only when the repetitions reach it.
            const uint32_t sourceBase = uint32_t{segmentValue(emu, d.segment)} << 4;
            const uint32_t destinationBase = uint32_t{emu->x86.R_ES} << 4;
            const int step = down ? -2 : 2;
            const auto word = [&](uint32_t base, uint16_t off) {
                return memory_[(base + off) & kAddressMask] | memory_[(base + off + 1) & kAddressMask] << 8;
            };
            for (long k = 0; k < first; ++k) {
                const auto off = static_cast<uint16_t>(step * k);
                const unsigned a = d.stringSource ? word(sourceBase, static_cast<uint16_t>(emu->x86.R_SI + off))
                                                  : emu->x86.R_AX;
                const unsigned b = word(destinationBase, static_cast<uint16_t>(emu->x86.R_DI + off));
                if ((a == b) == d.repNotEqual) {
                    first = -1;
                    break;
                }
            }
        }
        if (first >= 0) {
            const bool atSource = first == si;
            const int step = down ? -2 : 2;
            const auto off = static_cast<uint16_t>((atSource ? emu->x86.R_SI : emu->x86.R_DI) + step * first);
            std::string what = crossing("its word", atSource ? d.segment : uint8_t{kES}, off);
            if (d.rep) what += ", at repetition " + std::to_string(first + 1) + " of " + std::to_string(count);
            return refuse(what);
        }
    }
    const i286::Form& f = kForms[d.form];
    if (f.stack != i286::Stack::None) {
        const uint16_t sp = emu->x86.R_SP;
        unsigned pushes = 0, pops = 0;
        switch (f.stack) {
        case i286::Stack::Push:
            // INTO pushes only when it interrupts.
            if (!d.into || (emu->x86.R_FLG & kOverflow)) pushes = f.stackWords;
            break;
        case i286::Stack::Pop: pops = f.stackWords; break;
        case i286::Stack::Enter: pushes = 1 + (d.countImmediate & 31); break;
        case i286::Stack::Leave:
            if (emu->x86.R_BP == 0xFFFF) return refuse(crossing("its stack word", kSS, 0xFFFF));
            break;
        case i286::Stack::None: break;
        }
        // Words at SP - 2, SP - 4 ... or SP, SP + 2 ...: one of them at 0xFFFF.
        if ((sp & 1) && ((pushes && sp <= 2 * pushes - 1) || (pops && sp >= 0x10001 - 2 * pops)))
            return refuse(crossing("its stack word", kSS, 0xFFFF));
    }
    return true;
}

void Cpu286Mode::beginRun() {
    havePending_ = false;
    counts_ = {};
    stretchExecution_ = stretchBus_ = 0;
    fetchedEnd_ = 0;
}

void Cpu286Mode::closeStretch() {
    counts_.clocks += std::max(stretchExecution_, stretchBus_);
    counts_.busClocks += stretchBus_;
    stretchExecution_ = stretchBus_ = 0;
}

void Cpu286Mode::endRun() { closeStretch(); }

// Charges the instruction that ran last, now that the next one is known.
void Cpu286Mode::finish(const x86emu_t* emu, uint32_t linear, unsigned nextLength, const BusTally& bus) {
    const Pending& p = pending_;
    const i286::Form& f = kForms[p.form];
    const bool straight = linear == p.end;
    unsigned n = p.n;
    if (p.rep) n = static_cast<uint16_t>(p.cxBefore - emu->x86.R_CX);
    const unsigned alternative = f.alternatives == 2 ? (straight ? 1 : 0)
                                 : f.alternatives == 3 ? std::min(n, 2u)
                                                       : 0;
    const i286::Clocks& c = f.clocks[alternative];
    const uint64_t table = c.base + (c.plusM ? nextLength : 0) + uint64_t{c.perN} * n + (p.threePart ? 1 : 0);
    const uint64_t main = bus.main - p.bus.main, video = bus.video - p.bus.video;
    const uint64_t odd = bus.oddWords - p.bus.oddWords;
    const uint64_t execution =
        table + 2 * odd + uint64_t{settings_.mainWaitStates} * main + uint64_t{settings_.videoWaitStates} * video;
    const uint64_t busClocks = (p.codeWords + main) * (2 + settings_.mainWaitStates) +
                               video * (2 + settings_.videoWaitStates);
    stretchExecution_ += execution;
    stretchBus_ += busClocks;
    counts_.executionClocks += execution;
    counts_.codeWords += p.codeWords;
    counts_.dataCycles += main + video;
    if (!straight) closeStretch();
}

bool Cpu286Mode::beforeInstruction(x86emu_t* emu, const BusTally& bus, std::string& fault) {
    const uint32_t linear = ((uint32_t{emu->x86.R_CS} << 4) + emu->x86.R_IP) & kAddressMask;
    const Decoded* d = decode(linear, emu, fault);
    if (d == nullptr) return false;
    const bool straightOn = havePending_ && linear == pending_.end;
    if (havePending_) {
        finish(emu, linear, d->length, bus);
        if (pending_.undefined != 0)
            emu->x86.R_FLG = (emu->x86.R_FLG & ~uint32_t{pending_.undefined}) |
                             (splitMix64(flagState_) & pending_.undefined);
        havePending_ = false;
    }
    // HLT ends the run: it is the caller's, not charged.
    if (d->halt) return true;
    if (!checkOperands(*d, emu, fault)) return false;

    Pending& p = pending_;
    p.form = d->form;
    p.end = (linear + d->length) & kAddressMask;
    p.cxBefore = emu->x86.R_CX;
    p.rep = d->rep;
    p.threePart = d->threePart;
    p.bus = bus;
    const i286::Form& f = kForms[d->form];
    switch (d->countFrom) {
    case kCountOne: p.n = 1; break;
    case kCountCL: p.n = emu->x86.R_CL & 31; break;
    case kCountImmediate: p.n = d->countImmediate & 31; break;
    case kCountLevel: p.n = d->countImmediate & 31; break;
    default: p.n = 0; break;
    }
    p.undefined = f.undefined;
    if (d->countFrom == kCountOne || d->countFrom == kCountCL || d->countFrom == kCountImmediate) {
        // A count of 0 leaves every flag; OF is undefined above 1.
        if (p.n == 0) p.undefined = 0;
        else if (f.overflowAboveOne && p.n > 1) p.undefined |= i286::kOF;
    }
    // The code words this instruction brings over the bus: the rest of the
    // straight line, or all of its words after a jump.
    const uint32_t start = straightOn ? fetchedEnd_ : linear & ~1u;
    const uint32_t end = (linear + d->length + 1) & ~1u;
    p.codeWords = end > start ? (end - start) / 2 : 0;
    fetchedEnd_ = std::max(end, start);
    havePending_ = true;
    return true;
}

}  // namespace host
