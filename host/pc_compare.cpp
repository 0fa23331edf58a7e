#include "host/pc_compare.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/hex_text.hpp"

namespace host {

uint16_t allocateBlock(pc::Machine& m, uint16_t paragraphs, const char* what) {
    uint16_t seg = 0, largest = 0;
    if (const uint16_t error = m.dos().allocate(paragraphs, &seg, &largest))
        throw std::runtime_error(std::string("no DOS memory for ") + what + " (" + std::to_string(paragraphs) +
                                 " paragraphs, DOS error " + std::to_string(error) + ")");
    return seg;
}

uint16_t allocateOnBoth(pc::Machine& a, pc::Machine& b, uint16_t paragraphs, const char* what) {
    const uint16_t seg = allocateBlock(a, paragraphs, what);
    if (allocateBlock(b, paragraphs, what) != seg)
        throw std::logic_error(std::string("the two PCs gave ") + what + " different segments");
    return seg;
}

}  // namespace host

namespace host::diff {

namespace {

constexpr uint32_t kVideoBase = pc::linear(pc::kVideoSegment, 0);
constexpr uint32_t kBankBytes = 0x2000;
constexpr uint32_t kRowBytes = 80;
constexpr uint32_t kScreenHeight = 400;

}  // namespace

std::string hexWord(uint32_t v, int digits) { return "0x" + hexDigits(v, digits); }

std::vector<MemoryRange> rangesOfTheBuilds(const pc::Machine& imagePc, const ImageDriver& driver) {
    // The driver's block at its current size, which LoadEntry may have changed.
    const uint16_t driverSeg = driver.segment();
    const uint16_t driverParagraphs = imagePc.memory().read16(static_cast<uint16_t>(driverSeg - 1), 3);
    const uint32_t driverBase = pc::linear(driverSeg, 0);
    const uint32_t stackBase = pc::linear(driver.stackSegment(), 0);
    return {{driverBase, std::min(driverBase + driverParagraphs * 16u, pc::kMemorySize)},
            {stackBase, std::min(stackBase + ImageDriver::kStackParagraphs * 16u, pc::kMemorySize)}};
}

std::vector<MemoryRange> rangesOutside(std::vector<MemoryRange> skipped) {
    std::sort(skipped.begin(), skipped.end(),
              [](const MemoryRange& x, const MemoryRange& y) { return x.begin < y.begin; });
    std::vector<MemoryRange> outside;
    uint32_t from = 0;
    for (const MemoryRange& g : skipped) {
        if (g.begin > from) outside.push_back({from, std::min(g.begin, pc::kMemorySize)});
        from = std::max(from, g.end);
    }
    if (from < pc::kMemorySize) outside.push_back({from, pc::kMemorySize});
    return outside;
}

MemoryDifference diffMemory(const uint8_t* a, const uint8_t* b, std::span<const MemoryRange> compared) {
    MemoryDifference d;
    for (const MemoryRange& r : compared) {
        if (r.end <= r.begin || std::memcmp(a + r.begin, b + r.begin, r.end - r.begin) == 0) continue;
        for (uint32_t addr = r.begin; addr < r.end; ++addr) {
            if (a[addr] == b[addr]) continue;
            if (d.count++ == 0) d.first = addr;
        }
    }
    return d;
}

void levelMemory(uint8_t* to, const uint8_t* from, std::span<const MemoryRange> compared) {
    for (const MemoryRange& r : compared)
        if (r.end > r.begin) std::memcpy(to + r.begin, from + r.begin, r.end - r.begin);
}

std::string describeAddress(const pc::Machine& chainOf, uint16_t hostSeg, uint32_t addr, uint8_t nativeByte,
                            uint8_t imageByte, const char* nativeLabel, const char* imageLabel) {
    bool damaged = false;
    const std::vector<pc::Dos::Arena> chain = chainOf.dos().arenas(&damaged);
    return describeAddress(chain, damaged, hostSeg, addr, nativeByte, imageByte, nativeLabel, imageLabel);
}

std::string describeAddress(std::span<const pc::Dos::Arena> chain, bool damaged, uint16_t hostSeg, uint32_t addr,
                            uint8_t nativeByte, uint8_t imageByte, const char* nativeLabel, const char* imageLabel) {
    std::string s = hexWord(addr, 5) + " (" + nativeLabel + " " + hexWord(nativeByte, 2) + ", " + imageLabel + " " +
                    hexWord(imageByte, 2) + ")";
    if (addr >= kVideoBase && addr < kVideoBase + pc::kVideoBytes) {
        const uint32_t off = addr - kVideoBase;
        const uint32_t bank = off / kBankBytes, inBank = off % kBankBytes;
        s += ", frame buffer offset " + hexWord(off);
        if (inBank < kRowBytes * (kScreenHeight / 4)) {
            const uint8_t bits = static_cast<uint8_t>(nativeByte ^ imageByte);
            int bit = 0;
            while (bit < 7 && !(bits & (0x80 >> bit))) ++bit;
            const uint32_t x = inBank % kRowBytes * 8 + static_cast<uint32_t>(bit);
            const uint32_t y = inBank / kRowBytes * 4 + bank;
            s += ", pixel x=" + std::to_string(x) + " y=" + std::to_string(y);
        } else {
            s += " (past the last row of its bank)";
        }
        return s;
    }
    if (addr < 0x400) return s + ", interrupt vector table";
    const uint32_t host = pc::linear(hostSeg, 0);
    for (const pc::Dos::Arena& arena : chain) {
        const uint32_t header = arena.header * 16u;
        const uint32_t end = header + 16u + arena.size * 16u;
        if (addr < header || addr >= end) continue;
        if (addr < header + 16) return s + ", arena header at segment " + hexWord(arena.header);
        const uint16_t seg = static_cast<uint16_t>(arena.header + 1);
        s += header + 16 == host ? ", host block" : ", block " + hexWord(seg) + (arena.owner ? "" : " (free)");
        return s + " offset " + hexWord(addr - (header + 16));
    }
    if (damaged) s += " (the arena chain is damaged)";
    return s;
}

bool sameService(const pc::ServiceCall& a, const pc::ServiceCall& b) {
    return a.interrupt == b.interrupt && a.in.ax == b.in.ax && a.in.bx == b.in.bx && a.in.cx == b.in.cx &&
           a.in.dx == b.in.dx && a.in.ds == b.in.ds && a.in.es == b.in.es && a.out.ax == b.out.ax &&
           a.out.bx == b.out.bx && a.out.cx == b.out.cx && a.out.dx == b.out.dx && a.out.carry == b.out.carry;
}

std::string describeService(const pc::ServiceCall& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "int %02Xh in AX=%04X BX=%04X CX=%04X DX=%04X DS=%04X ES=%04X out AX=%04X BX=%04X CX=%04X "
                  "DX=%04X CF=%d",
                  c.interrupt, c.in.ax, c.in.bx, c.in.cx, c.in.dx, c.in.ds, c.in.es, c.out.ax, c.out.bx, c.out.cx,
                  c.out.dx, c.out.carry ? 1 : 0);
    return buf;
}

std::string diffServiceLogs(const std::vector<pc::ServiceCall>& a, size_t fromA,
                            const std::vector<pc::ServiceCall>& b, size_t fromB) {
    const size_t na = a.size() - fromA, nb = b.size() - fromB;
    std::string diff;
    for (size_t k = 0; k < std::max(na, nb); ++k) {
        const pc::ServiceCall* x = k < na ? &a[fromA + k] : nullptr;
        const pc::ServiceCall* y = k < nb ? &b[fromB + k] : nullptr;
        if (x && y && sameService(*x, *y)) continue;
        diff += "\n  service call " + std::to_string(k) + ": native " + (x ? describeService(*x) : "none") +
                "\n                  image  " + (y ? describeService(*y) : "none");
    }
    return diff;
}

}  // namespace host::diff
