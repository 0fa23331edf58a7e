// Build-time packer: turns the flat real-mode segment into a DOS MZ image.
//
//   t3100_mzpack IMAGE.bin IMAGE.info OUT.DRV OUT_LAYOUT.hpp
//
// IMAGE.info holds little-endian 32-bit words: data-area start, image end,
// the number of relocated words, then the offset of each word that holds the
// driver's own segment; optionally then the code's end and the data's end
// (by default the data-area start and the image end); optionally then the
// file's end: the load module stops there, the image's part after it must be
// all zero (LoadEntry clears it in memory), and the MZ header asks for it as
// extra memory beyond the load module (minimum the paragraphs that reach the
// image's end, maximum 0xFFFF). The image starts at 0000:0000. After its fixed fields it records the
// load module map (host/mz_image.hpp: code bytes, data offset, data bytes);
// the relocation table follows, then zeros to the header's last paragraph.
// The file never ends on a 512-byte boundary (see below).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mzpack: cannot read %s\n", path);
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t word32(const std::vector<uint8_t>& b, size_t i) {
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<uint32_t>(b[i + 3]) << 24);
}

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IMAGE.bin IMAGE.info OUT.DRV OUT_LAYOUT.hpp\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> image = readFile(argv[1]);
    const std::vector<uint8_t> info = readFile(argv[2]);
    if (info.size() < 12) {
        std::fprintf(stderr, "mzpack: %s is too short\n", argv[2]);
        return 1;
    }
    const uint32_t dataStart = word32(info, 0);
    const uint32_t imageEnd = word32(info, 4);
    const uint32_t relocCount = word32(info, 8);
    if (info.size() < 12 + 4 * relocCount || dataStart % 16 != 0 || imageEnd > 0x10000 ||
        dataStart > imageEnd) {
        std::fprintf(stderr, "mzpack: inconsistent image information\n");
        return 1;
    }
    image.resize(imageEnd, 0);  // the flat file may stop before trailing zeroes
    uint32_t codeEnd = dataStart, dataEnd = imageEnd, fileEnd = imageEnd;
    if (info.size() >= 12 + 4 * relocCount + 8) {
        codeEnd = word32(info, 12 + 4 * relocCount);
        dataEnd = word32(info, 12 + 4 * relocCount + 4);
    }
    if (info.size() >= 12 + 4 * relocCount + 12) fileEnd = word32(info, 12 + 4 * relocCount + 8);
    if (codeEnd > dataStart || dataEnd < dataStart || fileEnd < dataEnd || fileEnd > imageEnd) {
        std::fprintf(stderr, "mzpack: inconsistent code and data extents\n");
        return 1;
    }
    for (uint32_t at = fileEnd; at < imageEnd; ++at)
        if (image[at] != 0) {
            std::fprintf(stderr,
                         "mzpack: the byte at 0x%04X lies after the file's end (0x%04X) but is not zero: "
                         "its section belongs in the file\n",
                         static_cast<unsigned>(at), static_cast<unsigned>(fileEnd));
            return 1;
        }
    const uint32_t extraParagraphs = (imageEnd + 15) / 16 - (fileEnd + 15) / 16;
    image.resize(fileEnd);

    constexpr uint32_t kMapOffset = 28, kRelocationTable = kMapOffset + 8;
    // A file that would end on a 512-byte boundary gets one more paragraph of
    // header, so that its last sector is never full: DOSBox's FAT drives lose
    // their place in a file when a read stops at the end of its last cluster,
    // and the overlay load that follows then reads the relocation table from the
    // start of its sector, leaving the driver's segment words unrelocated.
    // The load module is the same either way.
    uint32_t headerBytes = (kRelocationTable + 4 * relocCount + 15) / 16 * 16;
    if ((headerBytes + image.size()) % 512 == 0) headerBytes += 16;
    std::vector<uint8_t> header(headerBytes, 0);
    const uint32_t fileBytes = headerBytes + static_cast<uint32_t>(image.size());
    header[0] = 'M';
    header[1] = 'Z';
    put16(header, 2, fileBytes % 512);          // bytes in the last page
    put16(header, 4, (fileBytes + 511) / 512);  // pages
    put16(header, 6, relocCount);
    put16(header, 8, headerBytes / 16);  // header paragraphs, relocation table included
    put16(header, 10, extraParagraphs);  // minimum extra paragraphs: the image's zeroed part
    put16(header, 12, 0xFFFF);           // maximum extra paragraphs
    put16(header, 24, kRelocationTable);  // relocation table offset
    put16(header, kMapOffset, 0x4D4C);    // the load module map, "LM"
    put16(header, kMapOffset + 2, codeEnd);
    put16(header, kMapOffset + 4, dataStart);
    put16(header, kMapOffset + 6, dataEnd - dataStart);
    for (uint32_t i = 0; i < relocCount; ++i) {
        const uint32_t at = word32(info, 12 + 4 * i);
        if (at + 2 > fileEnd) {
            std::fprintf(stderr, "mzpack: relocation outside the image\n");
            return 1;
        }
        put16(header, kRelocationTable + 4 * i, at);      // offset
        put16(header, kRelocationTable + 4 * i + 2, 0);   // segment, relative to the load module
    }

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        std::fprintf(stderr, "mzpack: cannot write %s\n", argv[3]);
        return 1;
    }

    std::ofstream layout(argv[4]);
    layout << "// Generated by t3100_mzpack from the image's link: its layout.\n"
              "#pragma once\n#include <cstdint>\n"
              "namespace t3100_image {\n"
           << "inline constexpr uint16_t kDataAreaParagraph = " << dataStart / 16 << ";\n"
           << "inline constexpr uint16_t kDataAreaBytes = " << (imageEnd - dataStart) << ";\n"
           << "inline constexpr uint32_t kLoadModuleBytes = " << fileEnd << ";\n"
           << "inline constexpr uint32_t kImageBytes = " << imageEnd << ";\n"
           << "}\n";
    return layout ? 0 : 1;
}
