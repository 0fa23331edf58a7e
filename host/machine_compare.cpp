#include "host/machine_compare.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr uint32_t kBankBytes = 0x2000, kRowBytes = 80, kScreenRows = 400;

std::string hex(uint32_t v, int digits = 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

// The registers the services take and give back; SI, DI and BP are neither
// read nor set by them.
bool sameService(const pc::ServiceCall& a, const pc::ServiceCall& b) {
    return a.interrupt == b.interrupt && a.in.ax == b.in.ax && a.in.bx == b.in.bx && a.in.cx == b.in.cx &&
           a.in.dx == b.in.dx && a.in.ds == b.in.ds && a.in.es == b.in.es && a.out.ax == b.out.ax &&
           a.out.bx == b.out.bx && a.out.cx == b.out.cx && a.out.dx == b.out.dx && a.out.carry == b.out.carry;
}

}  // namespace

std::string describeService(const pc::ServiceCall& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "int %02Xh in AX=%04X BX=%04X CX=%04X DX=%04X DS=%04X ES=%04X out AX=%04X BX=%04X CX=%04X "
                  "DX=%04X CF=%d",
                  c.interrupt, c.in.ax, c.in.bx, c.in.cx, c.in.dx, c.in.ds, c.in.es, c.out.ax, c.out.bx, c.out.cx,
                  c.out.dx, c.out.carry ? 1 : 0);
    return buf;
}

std::optional<std::string> resultDifference(const drv::EntryInfo& e, native::CallResult n, native::CallResult i) {
    switch (e.result) {
    case drv::ResultKind::None: return std::nullopt;
    case drv::ResultKind::Byte:
        if ((n.ax & 0xFF) == (i.ax & 0xFF)) return std::nullopt;
        return "AL native " + hex(n.ax & 0xFF, 2) + ", image " + hex(i.ax & 0xFF, 2);
    case drv::ResultKind::Word:
        if (n.ax == i.ax) return std::nullopt;
        return "AX native " + hex(n.ax) + ", image " + hex(i.ax);
    case drv::ResultKind::Far:
        if (n.ax == i.ax && n.dx == i.dx) return std::nullopt;
        return "DX:AX native " + hex(n.dx) + ":" + hex(n.ax) + ", image " + hex(i.dx) + ":" + hex(i.ax);
    }
    return std::nullopt;
}

MachineComparer::MachineComparer(const pc::Machine& native, const pc::Machine& image,
                                 std::vector<MemoryRange> skipped, uint16_t hostSeg)
    : native_(native), image_(image), hostSeg_(hostSeg) {
    std::sort(skipped.begin(), skipped.end(), [](const MemoryRange& a, const MemoryRange& b) { return a.begin < b.begin; });
    uint32_t from = 0;
    for (const MemoryRange& r : skipped) {
        if (r.begin > from) compared_.push_back({from, std::min(r.begin, pc::kMemorySize)});
        from = std::max(from, r.end);
    }
    if (from < pc::kMemorySize) compared_.push_back({from, pc::kMemorySize});
}

std::optional<std::string> MachineComparer::difference() {
    std::optional<std::string> found = memoryDifference();

    const std::string& a = native_.dos().output();
    const std::string& b = image_.dos().output();
    const std::string newA = a.substr(std::min(nativeOutputSeen_, a.size()));
    const std::string newB = b.substr(std::min(imageOutputSeen_, b.size()));
    nativeOutputSeen_ = a.size();
    imageOutputSeen_ = b.size();
    if (!found && newA != newB) found = "DOS output differs: native \"" + newA + "\", image \"" + newB + "\"";

    const auto& la = native_.log();
    const auto& lb = image_.log();
    const size_t na = la.size() - std::min(nativeLogSeen_, la.size());
    const size_t nb = lb.size() - std::min(imageLogSeen_, lb.size());
    for (size_t k = 0; !found && k < std::max(na, nb); ++k) {
        const pc::ServiceCall* x = k < na ? &la[nativeLogSeen_ + k] : nullptr;
        const pc::ServiceCall* y = k < nb ? &lb[imageLogSeen_ + k] : nullptr;
        if (x && y && sameService(*x, *y)) continue;
        found = "service call " + std::to_string(k + 1) + " differs: native " + (x ? describeService(*x) : "none") +
                ", image " + (y ? describeService(*y) : "none");
    }
    nativeLogSeen_ = la.size();
    imageLogSeen_ = lb.size();
    return found;
}

std::optional<std::string> MachineComparer::memoryDifference() const {
    const uint8_t* a = native_.memory().data();
    const uint8_t* b = image_.memory().data();
    uint32_t differing = 0, first = 0;
    for (const MemoryRange& r : compared_) {
        if (std::memcmp(a + r.begin, b + r.begin, r.end - r.begin) == 0) continue;
        for (uint32_t addr = r.begin; addr < r.end; ++addr) {
            if (a[addr] == b[addr]) continue;
            if (differing++ == 0) first = addr;
        }
    }
    if (differing == 0) return std::nullopt;
    return "memory differs in " + std::to_string(differing) + " byte(s), the first at " +
           describeAddress(first, a[first], b[first]);
}

std::string MachineComparer::describeAddress(uint32_t addr, uint8_t nativeByte, uint8_t imageByte) const {
    std::string s = hex(addr, 5) + " (native " + hex(nativeByte, 2) + ", image " + hex(imageByte, 2) + ")";
    if (addr >= kVideoBase && addr < kVideoBase + pc::kVideoBytes) {
        const uint32_t off = addr - kVideoBase, bank = off / kBankBytes, inBank = off % kBankBytes;
        s += ", frame buffer offset " + hex(off);
        if (inBank >= kRowBytes * (kScreenRows / 4)) return s + " (past the last row of its bank)";
        const uint8_t bits = nativeByte ^ imageByte;
        uint32_t bit = 0;
        while (!(bits & (0x80 >> bit))) ++bit;
        return s + ", pixel x=" + std::to_string(inBank % kRowBytes * 8 + bit) +
               " y=" + std::to_string(inBank / kRowBytes * 4 + bank);
    }
    for (const pc::Dos::Arena& arena : native_.dos().arenas()) {
        const uint32_t header = arena.header * 16u, end = header + 16u + arena.size * 16u;
        if (addr < header || addr >= end) continue;
        if (addr < header + 16) return s + ", arena header at segment " + hex(arena.header);
        const auto seg = static_cast<uint16_t>(arena.header + 1);
        s += seg == hostSeg_ ? ", host data block" : ", block " + hex(seg) + (arena.owner ? "" : " (free)");
        return s + " offset " + hex(addr - (header + 16));
    }
    return s;
}

}  // namespace host
