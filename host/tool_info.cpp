// t3100 info [IMAGE]: what a host sees of a driver image before drawing.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "driver/frame/entry_table.hpp"
#include "host/image_driver.hpp"
#include "host/image_path.hpp"
#include "host/mz_image.hpp"
#include "host/pc_compare.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"
#include "host/tool_commands.hpp"

namespace tool {

namespace {

constexpr const char* kInfoHelp = R"(usage: t3100 info [IMAGE] [--image FILE]

Shows the MZ header, the extent of code and data in the load module and
the relocations of a driver image (T3100.DRV by default), its DriverHeader
(banner, DeviceName read through its far pointer, the EntryTable's 52
offsets), and what LoadEntry gives for each loaderMagic: the HandshakeBlock,
AX, the DOS calls it made and what it printed.
)";

constexpr uint16_t kDeviceNamePointer = 0x03;
constexpr uint16_t kBanner = 0x07, kBannerBytes = 80;
constexpr uint16_t kReturnStubs = 0x57, kReturnStubCount = 10;
// Written into the HandshakeBlock before LoadEntry, so that fields it leaves
// alone show.
constexpr uint16_t kUntouched = 0xEEEE;

std::string hex(uint32_t v, int digits = 4) { return host::diff::hexWord(v, digits); }

// Text with CR, LF and other controls shown as escapes.
std::string quoted(const std::string& s) {
    std::string q(1, '"');
    q += host::script::printable(s, '"');
    q += '"';
    return q;
}

std::string describeDosCall(const pc::ServiceCall& c) {
    char buf[160];
    const bool cf = c.out.carry;
    if (c.interrupt == 0x21 && c.in.ah() == 0x4A) {
        std::snprintf(buf, sizeof buf, "int 21h AH=4Ah resize block ES=%04X to BX=%04X paragraphs: %s", c.in.es,
                      c.in.bx, cf ? ("refused, error " + std::to_string(c.out.ax)).c_str() : "done");
        return buf;
    }
    if (c.interrupt == 0x21 && c.in.ah() == 0x09) {
        std::snprintf(buf, sizeof buf, "int 21h AH=09h print the $-terminated text at DS:DX=%04X:%04X", c.in.ds,
                      c.in.dx);
        return buf;
    }
    return host::diff::describeService(c);
}

void printHeader(const host::MzImage& img) {
    const host::MzHeader& h = img.header();
    std::printf("MZ header\n");
    std::printf("  file bytes (from the page fields)  %u (%u pages, %u bytes in the last)\n", img.declaredFileBytes(),
                h.pages, h.lastPageBytes);
    std::printf("  header                             %u paragraphs (%u bytes)\n", h.headerParagraphs,
                img.headerBytes());
    std::printf("  load module                        %zu bytes, %u paragraphs\n", img.loadModule().size(),
                img.loadParagraphs());
    std::printf("  extra paragraphs min / max         %s / %s\n", hex(h.minExtraParagraphs).c_str(),
                hex(h.maxExtraParagraphs).c_str());
    std::printf("  entry CS:IP                        %04X:%04X\n", h.initialCs, h.initialIp);
    std::printf("  stack SS:SP                        %04X:%04X\n", h.initialSs, h.initialSp);
    std::printf("  checksum                           %s\n", hex(h.checksum).c_str());
    std::printf("  relocation table                   at %s, %u entries\n", hex(h.relocationTableOffset).c_str(),
                h.relocationCount);
    std::printf("  overlay                            %u\n", h.overlayNumber);
    if (const std::optional<host::LoadModuleMap>& map = img.moduleMap()) {
        std::printf("Load module map\n");
        std::printf("  code                               0x0000-%s (%u bytes)\n",
                    hex(map->codeBytes == 0 ? 0 : map->codeBytes - 1u).c_str(), map->codeBytes);
        std::printf("  data                               %s-%s (%u bytes)\n", hex(map->dataOffset).c_str(),
                    hex(map->dataOffset + map->dataBytes - (map->dataBytes == 0 ? 0u : 1u)).c_str(), map->dataBytes);
    } else {
        std::printf("Load module map                      not recorded in the header\n");
    }
    std::printf("Relocations (word in the load module, before the load segment is added)\n");
    const std::span<const uint8_t> m = img.loadModule();
    for (const host::MzRelocation& r : img.relocations()) {
        const uint32_t at = r.moduleOffset();
        const uint16_t word = at + 1 < m.size() ? static_cast<uint16_t>(m[at] | (m[at + 1] << 8)) : 0;
        std::printf("  %04X:%04X  module offset %s  holds %s\n", r.segment, r.offset, hex(at).c_str(),
                    hex(word).c_str());
    }
}

// `unanswered`: LoadEntry's handshake fault, when it gave no EntryTable.
void printDriverHeader(host::ImageDriver& d, const std::optional<std::string>& unanswered) {
    const pc::Memory& mem = d.machine().memory();
    const uint16_t seg = d.segment();
    std::printf("DriverHeader (image loaded at segment %04X)\n", seg);
    const uint8_t op = mem.read8(seg, 0);
    const auto disp = static_cast<uint16_t>(mem.read16(seg, 1));
    if (op == 0xE9)
        std::printf("  0x00  jump E9 %04X to LoadEntry at %s\n", disp, hex(static_cast<uint16_t>(3 + disp)).c_str());
    else
        std::printf("  0x00  %s: not the E9 near jump a host expects\n", hex(op, 2).c_str());

    const uint16_t nameOff = mem.read16(seg, kDeviceNamePointer);
    const uint16_t nameSeg = mem.read16(seg, kDeviceNamePointer + 2);
    std::string name;
    for (uint16_t i = 0; i < 80; ++i) {
        const uint8_t c = mem.read8(nameSeg, static_cast<uint16_t>(nameOff + i));
        if (c == 0) break;
        name += static_cast<char>(c);
    }
    std::printf("  0x03  DeviceName far pointer %04X:%04X (segment %s past the load segment) -> %s\n", nameSeg,
                nameOff, hex(static_cast<uint16_t>(nameSeg - seg)).c_str(), quoted(name).c_str());

    std::string banner;
    for (uint16_t i = 0; i < kBannerBytes; ++i) banner += static_cast<char>(mem.read8(seg, kBanner + i));
    const size_t dollar = banner.find('$');
    std::printf("  0x07  DriverBanner %s\n", quoted(banner.substr(0, dollar == std::string::npos ? banner.size() : dollar + 1)).c_str());

    std::printf("  0x57  ReturnStubs");
    uint16_t at = kReturnStubs;
    for (int k = 0; k < kReturnStubCount; ++k) {
        const uint8_t b = mem.read8(seg, at);
        if (b == 0xCB) {
            std::printf(" CB");
            at = static_cast<uint16_t>(at + 1);
        } else if (b == 0xCA) {
            std::printf(" CA %04X", mem.read16(seg, static_cast<uint16_t>(at + 1)));
            at = static_cast<uint16_t>(at + 3);
        } else {
            std::printf(" %02X?", b);
            at = static_cast<uint16_t>(at + 1);
        }
    }
    std::printf("\n");

    const host::FarAddress table = d.entryTable();
    if (unanswered) {
        std::printf("  EntryTable: none, %s\n", unanswered->c_str());
        return;
    }
    std::printf("  EntryTable at %04X:%04X (from the HandshakeBlock), slot: offset operation\n", table.seg, table.off);
    for (int slot = 0; slot < drv::kEntryCount; ++slot) {
        const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
        char cell[48];
        std::snprintf(cell, sizeof cell, "%2d: %04X %s", slot, d.entry(slot).off, e.name);
        const bool rowEnds = slot % 3 == 2 || slot == drv::kEntryCount - 1;
        std::printf(rowEnds ? "%s%s\n" : "%s%-36s", slot % 3 == 0 ? "    " : "", cell);
    }
}

int loadEntryCase(const host::MzImage& image, const std::string& imagePath, uint16_t magic, const char* what) {
    pc::Machine machine;
    host::ImageDriver driver(machine, image, imagePath);
    uint16_t hostSeg = 0, largest = 0;
    if (machine.dos().allocate(0x100, &hostSeg, &largest) != 0) throw std::runtime_error("no DOS memory for the host");
    pc::Memory& mem = machine.memory();
    for (uint16_t off = 0; off < 10; off = static_cast<uint16_t>(off + 2)) mem.write16(hostSeg, off, kUntouched);
    mem.write16(hostSeg, 6, magic);
    machine.clearLog();
    machine.dos().clearOutput();
    const uint16_t ax = driver.loadEntry(hostSeg, 0);
    std::printf("  loaderMagic %s (%s)\n", hex(magic).c_str(), what);
    std::printf("    AX = %s (%u paragraphs, %u bytes)\n", hex(ax).c_str(), ax, ax * 16u);
    std::printf("    HandshakeBlock at %04X:0000: replyCode %u, entryTablePtr %04X:%04X, loaderMagic %s, replyWord %s%s\n",
                hostSeg, mem.read16(hostSeg, 0), mem.read16(hostSeg, 4), mem.read16(hostSeg, 2),
                hex(mem.read16(hostSeg, 6)).c_str(), hex(mem.read16(hostSeg, 8)).c_str(),
                mem.read16(hostSeg, 8) == kUntouched ? " (left as the host set it)" : "");
    if (machine.log().empty()) std::printf("    DOS calls: none\n");
    for (const pc::ServiceCall& c : machine.log()) std::printf("    DOS call: %s\n", describeDosCall(c).c_str());
    const std::string& printed = machine.dos().output();
    std::printf("    printed: %s\n", printed.empty() ? "nothing" : quoted(printed).c_str());
    return 0;
}

}  // namespace

int infoCommand(const Args& args) {
    std::string imagePath;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kInfoHelp, stdout);
            return kExitOk;
        }
        std::string value;
        if (a == "--image" || a.rfind("--image=", 0) == 0) {
            if (a == "--image" && i + 1 >= args.size()) return usageFault("info", "--image needs a value");
            value = a == "--image" ? args[++i] : a.substr(8);
        } else if (!a.empty() && a[0] == '-') {
            return usageFault("info", unknownOption(a, {"--image", "--help"}));
        } else {
            value = a;
        }
        if (!imagePath.empty()) return usageFault("info", "more than one image given");
        if (!takePath("info", "the image", value, &imagePath)) return kExitUsage;
    }
    if (imagePath.empty()) imagePath = host::configuredImagePath();
    std::optional<std::string> unanswered;
    try {
        // Read once: the image may come through a pipe.
        const host::MzImage img = host::MzImage::readFile(imagePath);
        std::printf("%s\n", host::shownPath(imagePath).c_str());
        printHeader(img);
        {
            pc::Machine machine;
            host::ImageDriver driver(machine, img, imagePath);
            uint16_t hostSeg = 0, largest = 0;
            if (machine.dos().allocate(0x100, &hostSeg, &largest) != 0)
                throw std::runtime_error("no DOS memory for the host");
            machine.memory().write16(hostSeg, 6, 0xA55A);
            driver.loadEntry(hostSeg, 0);  // names the EntryTable
            unanswered = driver.unansweredHandshake(hostSeg, 0);
            printDriverHeader(driver, unanswered);
        }
        std::printf("LoadEntry (each on a fresh PC; HandshakeBlock words preset to %s)\n", hex(kUntouched).c_str());
        loadEntryCase(img, imagePath, 0xA55A, "quiet");
        loadEntryCase(img, imagePath, 0xA55B, "resize and banner, replyWord written");
        loadEntryCase(img, imagePath, 0x0000, "any other value");
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "t3100 info: %s\n", e.what());
        return kExitFailure;
    }
    if (unanswered) {
        std::fflush(stdout);
        std::fprintf(stderr, "t3100 info: %s: %s\n", host::shownPath(imagePath).c_str(), unanswered->c_str());
        return kExitFailure;
    }
    return writeStandardOutput("");
}

}  // namespace tool
