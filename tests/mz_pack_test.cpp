// t3100_mzpack, run on small flat images of chosen sizes: the MZ file it
// writes holds the image byte for byte as its load module, its relocations
// and its map, and never ends on a 512-byte boundary (a full last sector):
// at load module sizes on both sides of page and cluster ends, with several
// relocation counts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/mz_image.hpp"

namespace {

namespace fs = std::filesystem;

void putWord32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Packed {
    std::vector<uint8_t> image;         // the flat image given
    std::vector<uint32_t> relocations;  // the offsets of its segment words
    std::vector<uint8_t> file;          // the MZ file written
};

// Packs an image of `bytes` bytes (none of them zero, so that a shifted
// load module shows) with `relocations` segment words spread over it.
Packed pack(const fs::path& dir, uint32_t bytes, uint32_t relocations) {
    Packed p;
    for (uint32_t i = 0; i < bytes; ++i) p.image.push_back(static_cast<uint8_t>(1 + (i * 7 + i / 251) % 255));
    for (uint32_t r = 0; r < relocations; ++r) p.relocations.push_back((bytes - 2) * r / relocations);
    std::vector<uint8_t> info;
    putWord32(info, 0);      // the data area from offset 0
    putWord32(info, bytes);  // the image's end, the file's end too
    putWord32(info, relocations);
    for (const uint32_t at : p.relocations) putWord32(info, at);
    writeBytes(dir / "image.bin", p.image);
    writeBytes(dir / "image.info", info);
    const std::string command = std::string(T3100_MZPACK) + " " + (dir / "image.bin").string() + " " +
                                (dir / "image.info").string() + " " + (dir / "OUT.DRV").string() + " " +
                                (dir / "layout.hpp").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    p.file = readBytes(dir / "OUT.DRV");
    return p;
}

class MzPack : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("t3100_mzpack_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The header the fields, the map and the table need, in whole paragraphs.
uint32_t tightHeaderBytes(uint32_t relocations) { return (36 + 4 * relocations + 15) / 16 * 16; }

TEST_F(MzPack, TheFileHoldsTheImageAndNeverEndsOnASectorBoundary) {
    struct Case {
        uint32_t relocations;
        int32_t fromPageEnd;  // the load module's size: a page multiple less the tight header, plus this
    };
    const Case cases[] = {{0, 0}, {1, 0}, {1, -1}, {1, 1}, {1, 16}, {3, 0}, {3, -16}, {5, 0}, {8, 0}, {8, 15}};
    for (const uint32_t pages : {2u, 3u, 44u, 48u}) {  // odd and even pages: page and cluster ends
        for (const Case& c : cases) {
            const uint32_t bytes = static_cast<uint32_t>(static_cast<int32_t>(pages * 512 - tightHeaderBytes(c.relocations)) +
                                                         c.fromPageEnd);
            SCOPED_TRACE("a load module of " + std::to_string(bytes) + " bytes, " + std::to_string(c.relocations) +
                         " relocations");
            const Packed p = pack(dir_, bytes, c.relocations);
            ASSERT_FALSE(p.file.empty());
            EXPECT_NE(p.file.size() % 512, 0u) << "the file's last sector is full";
            const host::MzImage img = host::MzImage::parse(p.file, "OUT.DRV");
            EXPECT_EQ(img.declaredFileBytes(), p.file.size());
            EXPECT_TRUE(std::vector<uint8_t>(img.loadModule().begin(), img.loadModule().end()) == p.image)
                << "the load module is not the image";
            EXPECT_GE(img.headerBytes(), tightHeaderBytes(c.relocations));
            EXPECT_LE(img.headerBytes(), tightHeaderBytes(c.relocations) + 16) << "more than one paragraph to spare";
            ASSERT_EQ(img.relocations().size(), p.relocations.size());
            for (size_t r = 0; r < p.relocations.size(); ++r)
                EXPECT_EQ(img.relocations()[r].moduleOffset(), p.relocations[r]) << "relocation " << r;
            ASSERT_TRUE(img.moduleMap().has_value());
            EXPECT_EQ(img.moduleMap()->dataBytes, bytes);
        }
    }
}

}  // namespace
