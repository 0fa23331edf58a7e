// Build-time tool: the offsets of the driver's state items in an image, read
// from the symbol table of the image's linked ELF (linked at address 0, so a
// symbol's value is its offset in the driver's segment).
//
//   t3100_statelayout [--allow-missing] IMAGE.elf OUT.state
//
// OUT.state is the layout driver/state/state_items.def describes. A listed
// item without a symbol fails, unless --allow-missing (for an image still
// being written) leaves it out and names it; items that overlap fail.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "driver/state/state_items.hpp"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "statelayout: %s\n", what.c_str());
    std::exit(1);
}

struct Elf {
    std::vector<uint8_t> bytes;
    uint32_t u32(size_t at) const {
        if (at + 4 > bytes.size()) fail("the ELF file is cut short");
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    uint16_t u16(size_t at) const {
        if (at + 2 > bytes.size()) fail("the ELF file is cut short");
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    std::string text(size_t at) const {
        std::string s;
        while (at < bytes.size() && bytes[at] != 0) s += static_cast<char>(bytes[at++]);
        return s;
    }
};

// Every defined symbol of a 32-bit little-endian ELF file, by name.
std::map<std::string, uint32_t> definedSymbols(const Elf& elf) {
    if (elf.bytes.size() < 52 || std::memcmp(elf.bytes.data(), "\x7F" "ELF\x01\x01", 6) != 0)
        fail("not a 32-bit little-endian ELF file");
    const uint32_t sections = elf.u32(32);
    const uint16_t entrySize = elf.u16(46), count = elf.u16(48);
    constexpr uint32_t kSymtab = 2, kSymbolBytes = 16;
    std::map<std::string, uint32_t> symbols;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t header = sections + size_t{i} * entrySize;
        if (elf.u32(header + 4) != kSymtab) continue;
        const uint32_t offset = elf.u32(header + 16), size = elf.u32(header + 20), link = elf.u32(header + 24);
        const uint32_t names = elf.u32(sections + size_t{link} * entrySize + 16);
        for (uint32_t at = offset; at + kSymbolBytes <= offset + size; at += kSymbolBytes) {
            const uint16_t sectionIndex = elf.u16(at + 14);
            if (sectionIndex == 0) continue;  // undefined
            symbols[elf.text(names + elf.u32(at))] = elf.u32(at + 4);
        }
    }
    return symbols;
}

}  // namespace

int main(int argc, char** argv) {
    const bool allowMissing = argc == 4 && std::strcmp(argv[1], "--allow-missing") == 0;
    if (argc != 3 + (allowMissing ? 1 : 0)) {
        std::fprintf(stderr, "usage: %s [--allow-missing] IMAGE.elf OUT.state\n", argv[0]);
        return 2;
    }
    const char* elfPath = argv[argc - 2];
    const char* outPath = argv[argc - 1];
    std::ifstream in(elfPath, std::ios::binary);
    if (!in) fail(std::string("cannot read ") + elfPath);
    const Elf elf{{std::istreambuf_iterator<char>(in), {}}};
    const std::map<std::string, uint32_t> symbols = definedSymbols(elf);

    std::string out = "t3100-state-layout 1\n";
    std::map<uint32_t, const drv::StateItem*> byOffset;
    std::string missing;
    for (const drv::StateItem& item : drv::kStateItems) {
        const auto found = symbols.find(item.label);
        if (found == symbols.end()) {
            if (!allowMissing) fail(std::string("no symbol ") + item.label + " in " + elfPath);
            missing += std::string(" ") + item.label;
            continue;
        }
        if (found->second + item.bytes > 0x10000) fail(std::string(item.label) + " lies past the segment");
        byOffset[found->second] = &item;
        char line[96];
        std::snprintf(line, sizeof line, "%s 0x%04X %u\n", item.label, found->second, item.bytes);
        out += line;
    }
    uint32_t end = 0;
    const drv::StateItem* previous = nullptr;
    for (const auto& [offset, item] : byOffset) {
        if (previous != nullptr && offset < end)
            fail(std::string(item->label) + " overlaps " + previous->label);
        end = offset + item->bytes;
        previous = item;
    }
    if (!missing.empty()) std::printf("statelayout: %s has no%s; left out\n", elfPath, missing.c_str());
    std::ofstream file(outPath);
    file << out;
    return file ? 0 : 1;
}
