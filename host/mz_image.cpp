#include "host/mz_image.hpp"

#include <cstdio>

#include "host/counted.hpp"
#include "host/input_file.hpp"
#include "host/shown_path.hpp"

namespace host {

namespace {

// Little-endian, with no bounds check of its own: the caller must know that both at and at + 1 lie
// inside the span.
uint16_t word(std::span<const uint8_t> b, uint32_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

}  // namespace

MzImage MzImage::parse(std::span<const uint8_t> file, const std::string& name) {
    auto fail = [&name](const std::string& what) { return MzError(shownPath(name) + ": " + what); };

    if (file.size() < kFixedHeaderBytes)
        throw fail("file of " + counted(file.size(), "byte") + " is too short for an MZ header");
    if (file[0] != 'M' || file[1] != 'Z') throw fail("no MZ signature");

    MzImage img;
    img.name_ = name;
    MzHeader& h = img.header_;
    uint16_t* fields[] = {&h.lastPageBytes,      &h.pages,          &h.relocationCount,
                          &h.headerParagraphs,   &h.minExtraParagraphs, &h.maxExtraParagraphs,
                          &h.initialSs,          &h.initialSp,      &h.checksum,
                          &h.initialIp,          &h.initialCs,      &h.relocationTableOffset,
                          &h.overlayNumber};
    for (uint32_t i = 0; i < std::size(fields); ++i) *fields[i] = word(file, 2 + 2 * i);

    if (h.pages == 0) throw fail("page count is 0");
    if (h.lastPageBytes >= 512)
        throw fail("last page holds " + std::to_string(h.lastPageBytes) + " bytes, more than a page");
    const uint32_t declared = (h.pages - 1u) * 512u + (h.lastPageBytes == 0 ? 512u : h.lastPageBytes);
    img.declaredFileBytes_ = declared;
    if (declared > file.size())
        throw fail("header gives " + std::to_string(declared) + " bytes but the file has only " +
                   std::to_string(file.size()) + " (truncated?)");

    const uint32_t headerBytes = h.headerParagraphs * 16u;
    if (headerBytes < kFixedHeaderBytes)
        throw fail("header of " + std::to_string(h.headerParagraphs) +
                   " paragraphs cannot hold the 28-byte header fields");
    if (headerBytes > declared)
        throw fail("header of " + std::to_string(headerBytes) + " bytes is longer than the file's " +
                   std::to_string(declared));

    if (h.relocationCount > 0) {
        const uint32_t tableEnd = h.relocationTableOffset + 4u * h.relocationCount;
        if (h.relocationTableOffset < kFixedHeaderBytes)
            throw fail("relocation table at " + hex(h.relocationTableOffset) +
                       " overlaps the header fields");
        if (tableEnd > headerBytes)
            throw fail("relocation table of " + counted(h.relocationCount, "entry", "entries") + " at " +
                       hex(h.relocationTableOffset) + " runs past the header's " +
                       std::to_string(headerBytes) + " bytes");
    }

    const uint32_t moduleBytes = declared - headerBytes;
    if (moduleBytes == 0) throw fail("load module is empty");
    if (moduleBytes > kMaxLoadModuleBytes)
        throw fail("load module of " + std::to_string(moduleBytes) + " bytes exceeds 64 KB");
    img.module_.assign(file.begin() + headerBytes, file.begin() + declared);

    for (uint32_t i = 0; i < h.relocationCount; ++i) {
        const uint32_t at = h.relocationTableOffset + 4u * i;
        const MzRelocation r{word(file, at), word(file, at + 2)};
        if (r.moduleOffset() + 2 > moduleBytes)
            throw fail("relocation " + std::to_string(i) + " at " + hex(r.moduleOffset()) +
                       " lies outside the load module");
        img.relocations_.push_back(r);
    }

    // The module map sits between the fixed fields and the relocation table.
    const uint32_t mapEnd = LoadModuleMap::kFileOffset + LoadModuleMap::kBytes;
    if (headerBytes >= mapEnd && (h.relocationCount == 0 || h.relocationTableOffset >= mapEnd) &&
        word(file, LoadModuleMap::kFileOffset) == LoadModuleMap::kSignature) {
        const LoadModuleMap map{word(file, LoadModuleMap::kFileOffset + 2), word(file, LoadModuleMap::kFileOffset + 4),
                                word(file, LoadModuleMap::kFileOffset + 6)};
        if (map.codeBytes <= map.dataOffset && map.dataOffset + map.dataBytes <= moduleBytes) img.moduleMap_ = map;
    }
    return img;
}

MzImage MzImage::readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = readFileAtMost(path, kMaxFileBytes, "an image DOS can load below 640 KB");
    } catch (const InputError& e) {
        // Callers then need to catch only one type for read and format faults.
        throw MzError(e.what());
    }
    return parse(bytes, path);
}

}  // namespace host
