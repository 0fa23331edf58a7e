// T3100.DRV run as a DOS host runs it: the MZ loader, the DriverHeader bytes,
// LoadEntry, the calling convention of all 52 entries and the CPU's fault
// checks, on the image alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "driver/frame/texts.hpp"
#include "host/image_driver.hpp"
#include "host/image_path.hpp"
#include "host/mz_image.hpp"
#include "pc/services.hpp"
#include "t3100_image_layout.hpp"
#include "tests/support/image_patch.hpp"

namespace {

using host::ImageDriver;

// The table follows the return stubs directly. One stub of 1 byte and nine of 3 bytes take 28
// bytes, and 0x57 + 28 = 0x73.
constexpr uint16_t kTableOffset = 0x73;
// The header is laid out without gaps. The banner starts at offset 7 and is 80 bytes long, so the
// first stub lies at 87 = 0x57.
constexpr uint16_t kStubsOffset = 0x57;
// Division drops a partial last paragraph and the + 2 makes up for it. With 100 data bytes, 100 /
// 16 + 2 = 8 paragraphs hold 128 bytes, enough for the data and a spare paragraph. LoadEntry must
// return this value in AX and ask DOS for the same size.
constexpr uint16_t kExpectedParagraphs =
    t3100_image::kDataAreaParagraph + t3100_image::kDataAreaBytes / 16 + 2;

// The open is not checked, so a missing file gives an empty vector. A caller that indexes the
// bytes has to test the size first.
std::vector<uint8_t> imageFileBytes() {
    std::ifstream in(host::configuredImagePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A refusal is recorded as a non-fatal failure, because a helper that returns a value cannot use
// ASSERT. The test then goes on with whatever segment it has.
uint16_t allocate(pc::Machine& m, uint16_t paragraphs) {
    uint16_t seg = 0, largest = 0;
    EXPECT_EQ(m.dos().allocate(paragraphs, &seg, &largest), 0);
    return seg;
}

// One PC with the image loaded and a host data block after it.
struct Loaded {
    // Members are constructed in the order they are declared, and the tests depend on it. The PC
    // must exist before the driver is loaded into it, and the driver must take its image and stack
    // blocks before hostSeg is allocated. Moving hostSeg up would change the arena chain that the
    // load tests index.
    pc::Machine machine;
    ImageDriver image{machine};
    uint16_t hostSeg = allocate(machine, 0x100);

    pc::Memory& mem() { return machine.memory(); }
    uint16_t word(uint16_t seg, uint16_t off) { return mem().read16(seg, off); }
};

// ---- the loader -----------------------------------------------------------

TEST(MzLoader, ReadsTheBuiltImage) {
    const host::MzImage img = host::MzImage::readFile(host::configuredImagePath());
    EXPECT_EQ(img.name(), host::configuredImagePath());
    EXPECT_EQ(img.loadModule().size(), t3100_image::kLoadModuleBytes);
    EXPECT_EQ(img.declaredFileBytes(), imageFileBytes().size());
    EXPECT_EQ(img.header().initialCs, 0);
    EXPECT_EQ(img.header().initialIp, 0);
    // The extra memory: the image's words that start at zero, after the file's end.
    EXPECT_EQ(img.header().minExtraParagraphs,
              (t3100_image::kImageBytes + 15) / 16 - (t3100_image::kLoadModuleBytes + 15) / 16);
    EXPECT_EQ(img.memoryParagraphs(), (t3100_image::kImageBytes + 15) / 16);
    EXPECT_EQ(img.header().maxExtraParagraphs, 0xFFFF);
    EXPECT_EQ(img.relocations().size(), img.header().relocationCount);
    EXPECT_GE(img.headerBytes(), 28u + 4u * img.header().relocationCount);
    // The DeviceName pointer's segment word is one of the relocated words.
    bool deviceNameRelocated = false;
    for (const host::MzRelocation& r : img.relocations()) deviceNameRelocated |= r.moduleOffset() == 5;
    EXPECT_TRUE(deviceNameRelocated);
}

// One way to break a good file. apply changes a fresh copy, so the cases do not build on each
// other.
struct Corruption {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    std::string message;  // part of the expected error
};

// Writes the low byte first, as MZ fields are stored. There is no bounds check: at + 1 must lie
// inside the file.
void put16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] | (f[at + 1] << 8)); }
// Sets the page fields for a file of n bytes.
void declareSize(std::vector<uint8_t>& f, uint32_t n) {
    // The first field is the number of bytes used in the last page, where 0 stands for a full
    // page; the second is the page count rounded up. For n = 1000 they are 488 and 2, for n = 1024
    // they are 0 and 2.
    put16(f, 2, static_cast<uint16_t>(n % 512));
    put16(f, 4, static_cast<uint16_t>((n + 511) / 512));
}
// Relocation entry i's offset and segment words.
void setRelocation(std::vector<uint8_t>& f, int i, uint16_t off, uint16_t seg) {
    // The word at 0x18 is the file offset of the table and each entry takes 4 bytes. It is read
    // from the file as it stands, so a case that moves the table must not call this afterwards.
    const size_t at = get16(f, 0x18) + 4u * static_cast<size_t>(i);
    put16(f, at, off);
    put16(f, at + 2, seg);
}

TEST(MzLoader, RefusesBrokenFilesNamingTheFault) {
    const std::vector<uint8_t> good = imageFileBytes();
    ASSERT_GT(good.size(), 512u);
    ASSERT_GE(get16(good, 6), 1) << "the cases below change the last relocation";
    const int last = get16(good, 6) - 1;
    const std::string lastName = "relocation " + std::to_string(last);
    const auto moduleBytes = static_cast<uint16_t>(t3100_image::kLoadModuleBytes);
    const Corruption cases[] = {
        {"shorter than the header", [](auto& f) { f.resize(20); }, "too short for an MZ header"},
        {"no signature", [](auto& f) { f[0] = 'X'; }, "no MZ signature"},
        {"cut by one byte", [](auto& f) { f.pop_back(); }, "(truncated?)"},
        {"cut in the header", [](auto& f) { f.resize(40); }, "(truncated?)"},
        {"no pages", [](auto& f) { put16(f, 4, 0); }, "page count is 0"},
        {"last page too full", [](auto& f) { put16(f, 2, 512); }, "more than a page"},
        {"header of one paragraph", [](auto& f) { put16(f, 8, 1); }, "cannot hold the 28-byte header fields"},
        {"header longer than the file", [](auto& f) { put16(f, 8, 0x8000); }, "is longer than the file"},
        {"header takes the whole file",
         [](auto& f) {
             const size_t paragraphs = f.size() / 16;  // the file cut to whole paragraphs, all of them header
             f.resize(paragraphs * 16);
             declareSize(f, static_cast<uint32_t>(f.size()));
             put16(f, 8, static_cast<uint16_t>(paragraphs));
         },
         "load module is empty"},
        {"relocation table over the fields", [](auto& f) { put16(f, 0x18, 0x10); },
         "relocation table at 0x10 overlaps the header fields"},
        {"relocation table past the header", [](auto& f) { put16(f, 6, 40); }, "runs past the header"},
        {"relocation past the module", [last](auto& f) { setRelocation(f, last, 0xFFF0, 0x0FFF); },
         lastName + " at 0x1FFE0 lies outside the load module"},
        {"relocated word straddles the end",
         [moduleBytes](auto& f) { setRelocation(f, 0, static_cast<uint16_t>(moduleBytes - 1), 0); },
         "relocation 0 at"},
        {"relocation through its segment",
         [last](auto& f) { setRelocation(f, last, 0, 0x1000); }, lastName + " at 0x10000 lies outside"},
        {"load module over 64 KB",
         [](auto& f) {
             f.resize(f.size() + 0x10000);
             declareSize(f, static_cast<uint32_t>(f.size()));
         },
         "exceeds 64 KB"},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = good;
        c.apply(f);
        try {
            host::MzImage::parse(f, "T3100.DRV");
            ADD_FAILURE() << "accepted";
        } catch (const host::MzError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("T3100.DRV: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// The map is optional data behind the 28 header bytes. A map that contradicts itself or the module
// does not make the file invalid: parse still succeeds and moduleMap() is empty.
TEST(MzLoader, LoadModuleMapIsTakenOnlyWhenConsistent) {
    const std::vector<uint8_t> good = imageFileBytes();
    const host::MzImage img = host::MzImage::parse(good, "T3100.DRV");
    ASSERT_TRUE(img.moduleMap().has_value());
    // A copy, because the cases below capture it by value and work out their broken numbers from
    // it.
    const host::LoadModuleMap map = *img.moduleMap();
    // The data area has to start on a paragraph so that a segment value can point at its first
    // byte. The code must end before it, and the data must end inside the module.
    EXPECT_EQ(map.dataOffset % 16, 0);
    EXPECT_LE(map.codeBytes, map.dataOffset);
    EXPECT_LE(map.dataOffset + map.dataBytes, img.loadModule().size());
    const auto moduleBytes = static_cast<uint16_t>(img.loadModule().size());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // Each case breaks one condition: the signature word at 28, the code length at 30 (one byte
    // past the data's start), or the data length at 34. A data length equal to the whole module
    // overruns it as soon as the data starts above offset 0.
    const Case cases[] = {
        {"another signature", [](auto& f) { put16(f, 28, 0x4D5A); }},
        {"code past the data's start",
         [map](auto& f) { put16(f, 30, static_cast<uint16_t>(map.dataOffset + 1)); }},
        {"data past the load module", [moduleBytes](auto& f) { put16(f, 34, moduleBytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = good;
        c.apply(f);
        EXPECT_FALSE(host::MzImage::parse(f, "T3100.DRV").moduleMap().has_value());
    }
}

TEST(MzLoader, IgnoresBytesAfterTheDeclaredFile) {
    std::vector<uint8_t> f = imageFileBytes();
    // The page fields stay as they were, so the 100 added bytes lie behind the declared file. If
    // they were taken in, the module would be larger and would end in 0xEE.
    f.resize(f.size() + 100, 0xEE);
    const host::MzImage img = host::MzImage::parse(f, "T3100.DRV");
    EXPECT_EQ(img.loadModule().size(), t3100_image::kLoadModuleBytes);
    EXPECT_NE(img.loadModule().back(), 0xEE);
}

// Parsing has to come before allocation. A file that is refused must leave the arena chain as it
// was, with neither the image block nor the stack block taken.
TEST(MzLoader, ImageDriverRefusesABadFileBeforeTakingMemory) {
    std::vector<uint8_t> f = imageFileBytes();
    const int last = get16(f, 6) - 1;
    // A word at 0xFFFF lies past the end of the module, so the last relocation is the one refused.
    setRelocation(f, last, 0xFFFF, 0);
    // A folder of this process: the suite also runs against a second image at
    // the same time.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("t3100-loader-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "broken.drv").string();
    // The stream is a temporary, closed at the end of this statement. The bytes are therefore on
    // disk before ImageDriver opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()),
                                                static_cast<std::streamsize>(f.size()));
    pc::Machine m;
    // Taken before the attempt and compared after it. Equal chains show that no block was split,
    // taken or left behind.
    const auto chain = m.dos().arenas();
    try {
        ImageDriver d(m, path);
        ADD_FAILURE() << "accepted";
    } catch (const host::MzError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": relocation " + std::to_string(last) + " at 0xFFFF lies outside the load module");
    }
    EXPECT_EQ(m.dos().arenas(), chain);
    // A file that cannot be opened is reported by the same exception type as a broken one, so a
    // host needs one handler for both.
    EXPECT_THROW(ImageDriver(m, (dir / "no-such.drv").string()), host::MzError);
    std::filesystem::remove_all(dir);
}

// ---- loading and the DriverHeader --------------------------------------------

TEST(ImageLoad, TakesTheFirstBlockAndAppliesTheRelocations) {
    Loaded l;
    const host::MzImage& img = l.image.image();
    const auto chain = l.machine.dos().arenas();
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain[0].header + 1, l.image.segment());
    EXPECT_EQ(chain[0].size, (t3100_image::kImageBytes + 15) / 16) << "the load module and the extra memory";
    EXPECT_EQ(chain[1].header + 1, l.image.stackSegment());
    EXPECT_EQ(chain[1].size, ImageDriver::kStackParagraphs);

    std::vector<bool> relocated(img.loadModule().size());
    for (const host::MzRelocation& r : img.relocations()) {
        const uint32_t at = r.moduleOffset();
        relocated[at] = relocated[at + 1] = true;
        const uint16_t fileWord = static_cast<uint16_t>(img.loadModule()[at] | (img.loadModule()[at + 1] << 8));
        EXPECT_EQ(l.word(l.image.segment(), static_cast<uint16_t>(at)),
                  static_cast<uint16_t>(fileWord + l.image.segment()))
            << "relocation at " << at;
    }
    for (size_t i = 0; i < relocated.size(); ++i) {
        if (relocated[i]) continue;
        ASSERT_EQ(l.mem().read8(l.image.segment(), static_cast<uint16_t>(i)), img.loadModule()[i]) << "byte " << i;
    }
}

TEST(ImageHeader, JumpBannerAndDeviceName) {
    Loaded l;
    const uint16_t seg = l.image.segment();
    // 0xE9 is a near jump with a 16-bit distance counted from the next instruction, which is at
    // offset 3. The target is therefore 3 plus the word at offset 1.
    EXPECT_EQ(l.mem().read8(seg, 0), 0xE9);
    EXPECT_EQ(static_cast<uint16_t>(3 + l.word(seg, 1)), 0xDB) << "the jump goes to LoadEntry";

    std::string banner;
    for (uint16_t i = 0; i < 80; ++i) banner += static_cast<char>(l.mem().read8(seg, static_cast<uint16_t>(7 + i)));
    // The last three bytes end the line and then the DOS string. An earlier $ would cut the
    // printed banner short, so the first one must be at index 79.
    EXPECT_EQ(banner.substr(77), "\r\n$");
    EXPECT_EQ(banner.find('$'), 79u) << "DOS prints up to the first $";
    for (size_t i = 0; i < 77; ++i) EXPECT_TRUE(banner[i] >= 0x20 && banner[i] < 0x7F) << "byte " << i;

    // DeviceName through the header's far pointer, relocated to our segment.
    const uint16_t nameOff = l.word(seg, 3), nameSeg = l.word(seg, 5);
    EXPECT_EQ(nameSeg, seg);
    std::string name;
    for (uint16_t i = 0; i < 26; ++i) name += static_cast<char>(l.mem().read8(nameSeg, static_cast<uint16_t>(nameOff + i)));
    EXPECT_EQ(name, std::string("Toshiba 3100  640x400 B&W", 26));
}

TEST(ImageHeader, ReturnStubsRemoveZeroToNineWords) {
    Loaded l;
    const uint16_t seg = l.image.segment();
    // 0xCB is RETF and 0xCA is RETF with a 16-bit count of bytes to remove. The plain form serves
    // calls without arguments and makes the first stub shorter than the others.
    EXPECT_EQ(l.mem().read8(seg, kStubsOffset), 0xCB);
    for (uint16_t k = 1; k <= 9; ++k) {
        // For k = 3 the stub is at 0x57 + 1 + 6 = 0x5E and its count is 6 bytes.
        const auto at = static_cast<uint16_t>(kStubsOffset + 1 + 3 * (k - 1));
        EXPECT_EQ(l.mem().read8(seg, at), 0xCA) << "stub " << k;
        EXPECT_EQ(l.word(seg, static_cast<uint16_t>(at + 1)), 2 * k) << "stub " << k;
    }
    // Nine words are pushed for every stub, so that even the largest one removes only argument
    // words. bytesRemoved leaves out the 4 bytes of the return address.
    const uint16_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k <= 9; ++k) {
        const auto at = static_cast<uint16_t>(k == 0 ? kStubsOffset : kStubsOffset + 1 + 3 * (k - 1));
        const host::FarCallOutcome out = l.image.callFar({seg, at}, nine);
        EXPECT_EQ(out.bytesRemoved, 2 * k) << "stub " << k;
        EXPECT_EQ(out.instructions, 2u) << "stub " << k << ": its RETF, then the caller's HLT";
    }
}

// ---- LoadEntry ----------------------------------------------------------------

struct LoadCase {
    const char* name;
    uint16_t magic;
    // True if the word at block + 8 becomes 2. Otherwise it must keep the 0x7777 put there before
    // the call.
    bool replyWritten;
    bool resizesAndPrints;
};

TEST(ImageLoadEntry, EffectOfTheMagicValue) {
    const LoadCase cases[] = {
        {"quiet 0xA55A", 0xA55A, true, false},  {"loud 0xA55B", 0xA55B, true, true},
        {"zero", 0x0000, false, true},          {"0xA55C", 0xA55C, false, true},
        {"byte-swapped 0x5AA5", 0x5AA5, false, true}, {"0xFFFF", 0xFFFF, false, true},
    };
    // Leaves out the final $, which DOS takes as the end of the string and does not print.
    const std::string bannerLine(drv::kDriverBanner.text, drv::kBannerBytes - 1);
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        const uint16_t block = 0x20;
        // The fill shows writes past the reply word: bytes 10 to 15 must still be 0xEE after the
        // call. The magic and reply words are set after the fill, which would overwrite them.
        for (uint16_t i = 0; i < 16; ++i) l.mem().write8(l.hostSeg, static_cast<uint16_t>(block + i), 0xEE);
        l.mem().write16(l.hostSeg, block + 6, c.magic);
        l.mem().write16(l.hostSeg, block + 8, 0x7777);
        const auto chain = l.machine.dos().arenas();

        std::vector<uint8_t> first;
        // LoadEntry may be called again on the same image. The second call must have the same
        // effects and leave the same ten bytes in the block.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first call" : "second call");
            // The log is checked per call, so it starts empty each round. The DOS output is not
            // cleared by this, which is why two banners are expected at the end.
            l.machine.clearLog();
            const uint16_t ax = l.image.loadEntry(l.hostSeg, block);
            EXPECT_EQ(ax, kExpectedParagraphs);
            // The block now holds 13 at +0 and the far pointer to the EntryTable at +2 and +4,
            // offset first. The magic at +6 is read but not changed.
            EXPECT_EQ(l.word(l.hostSeg, block + 0), 13);
            EXPECT_EQ(l.word(l.hostSeg, block + 2), kTableOffset);
            EXPECT_EQ(l.word(l.hostSeg, block + 4), l.image.segment());
            EXPECT_EQ(l.word(l.hostSeg, block + 6), c.magic);
            EXPECT_EQ(l.word(l.hostSeg, block + 8), c.replyWritten ? 2 : 0x7777);
            for (uint16_t i = 10; i < 16; ++i)
                EXPECT_EQ(l.mem().read8(l.hostSeg, static_cast<uint16_t>(block + i)), 0xEE) << "byte " << i;
            // SI, BP and DS are LoadEntry's to keep (the host checks them too).
            EXPECT_EQ(l.image.lastRegisters().si, l.image.lastCallerRegisters().si);
            EXPECT_EQ(l.image.lastRegisters().bp, l.image.lastCallerRegisters().bp);
            EXPECT_EQ(l.image.lastRegisters().ds, l.image.lastCallerRegisters().ds);

            const auto& log = l.machine.log();
            if (!c.resizesAndPrints) {
                // The size is tested before log[0] and log[1] are used, because a wrong count must
                // not lead to reading past the end. The resize has to come before the print.
                EXPECT_TRUE(log.empty()) << log.size() << " service calls";
            } else if (log.size() != 2) {
                ADD_FAILURE() << log.size() << " service calls instead of the resize and the print";
            } else {
                EXPECT_EQ(log[0].interrupt, 0x21);
                EXPECT_EQ(log[0].in.ah(), 0x4A);
                EXPECT_EQ(log[0].in.es, l.image.segment());
                EXPECT_EQ(log[0].in.bx, kExpectedParagraphs);
                EXPECT_EQ(log[1].interrupt, 0x21);
                EXPECT_EQ(log[1].in.ah(), 0x09);
                EXPECT_EQ(log[1].in.ds, l.image.segment());
                EXPECT_EQ(log[1].in.dx, drv::kBannerOffset);
            }
            // The stack block follows the driver's, so the resize is refused
            // and the chain stays as it was.
            EXPECT_EQ(l.machine.dos().arenas(), chain);
            std::vector<uint8_t> bytes(10);
            l.mem().copyOut(pc::linear(l.hostSeg, block), bytes.data(), bytes.size());
            if (round == 0)
                first = bytes;
            else
                EXPECT_EQ(bytes, first);
        }
        // Both rounds print, so a loud call leaves the banner twice and the quiet value leaves no
        // output.
        EXPECT_EQ(l.machine.dos().output(), c.resizesAndPrints ? bannerLine + bannerLine : "");
    }
}

TEST(ImageLoadEntry, ResizeGrantedWhenTheNextBlockIsFree) {
    Loaded l;
    // Give the stack block back to DOS; its memory stays usable for the call.
    ASSERT_EQ(l.machine.dos().release(l.image.stackSegment()), 0);
    // Magic 0 selects the path that resizes. The block can now grow because the arena behind it is
    // free.
    l.mem().write16(l.hostSeg, 6, 0);
    EXPECT_EQ(l.image.loadEntry(l.hostSeg, 0), kExpectedParagraphs);
    const auto chain = l.machine.dos().arenas();
    ASSERT_GE(chain.size(), 2u);
    // The driver's block has grown to the requested size and what remains of the old stack block
    // is still free (owner 0). The first logged call is the resize, and a clear carry means DOS
    // granted it.
    EXPECT_EQ(chain[0].size, kExpectedParagraphs);
    EXPECT_EQ(chain[1].owner, 0);
    ASSERT_FALSE(l.machine.log().empty());
    EXPECT_FALSE(l.machine.log()[0].out.carry);
}

TEST(ImageLoadEntry, DriverParagraphsCoverTheImage) {
    EXPECT_GE(kExpectedParagraphs * 16u, t3100_image::kImageBytes + 16u) << "at least one paragraph to spare";
    EXPECT_EQ(t3100_image::kDataAreaParagraph * 16u + t3100_image::kDataAreaBytes, t3100_image::kImageBytes);
    EXPECT_LT(t3100_image::kLoadModuleBytes, t3100_image::kImageBytes) << "the file stops before the zeroed part";
}

// ---- the EntryTable and the calling convention ---------------------------------

// Argument words for an entry: far pointers into host memory, 1 otherwise
// (a zoom, size or spacing the operations accept).
std::vector<uint16_t> argumentsFor(const drv::EntryInfo& e, uint16_t hostSeg) {
    // A far pointer takes two words, segment first and then offset. Pointer, number, pointer thus
    // gives hostSeg, 0x100, 1, hostSeg, 0x100. Every pointer names the same place, so a call with
    // two out-pointers writes both results there.
    std::vector<uint16_t> words;
    for (const char* k = e.kinds; *k; ++k) {
        if (*k == 'P') {
            words.push_back(hostSeg);
            words.push_back(0x0100);
        } else {
            words.push_back(1);
        }
    }
    return words;
}

TEST(ImageEntries, EveryEntryKeepsRegistersAndRemovesItsWords) {
    Loaded l;
    l.mem().write16(l.hostSeg, 6, 0xA55A);
    l.image.loadEntry(l.hostSeg, 0);
    EXPECT_EQ(l.image.entryTable().seg, l.image.segment());
    EXPECT_EQ(l.image.entryTable().off, kTableOffset);
    // At the usual placement of the host's stack, and with the argument list
    // wrapped at 0xFFFF after j of its words, each j.
    for (const drv::EntryInfo& e : drv::kEntryTable) {
        for (int j = -1; j <= static_cast<int>(e.words); ++j) {
            SCOPED_TRACE(std::string(e.name) + ", argument list wrapped after " + std::to_string(j) + " words");
            const std::vector<uint16_t> words = argumentsFor(e, l.hostSeg);
            ASSERT_EQ(words.size(), e.words) << "kinds " << e.kinds;
            l.image.setWrappedArguments(j);
            // call() checks the kept registers, the flags and the return address.
            EXPECT_NO_THROW(l.image.call(e.slot, words));
            EXPECT_EQ(l.image.entry(e.slot).seg, l.image.segment());
            // Of the host's stack an entry may use 256 bytes below the return address.
            EXPECT_LE(l.image.lastStackBytes(), 256);
        }
    }
}

// How deep into the host's stack a call writes, counted below the far return
// address: pushes count, and so do writes through BP below SP; the bytes the
// call's out-pointers name do not, wherever the host put them, but any other
// byte written there does (a word over a one-byte target, a write through a
// pointer the call only reads from).
TEST(ImageEntries, HostStackDepthIsMeasured) {
    // The pointer a case writes through aims at this offset of the stack
    // block, above the placed code and far below where the calls' own pushes
    // reach; other pointer arguments aim at the host block.
    constexpr uint16_t kAimedAt = 0x0800;
    // push bp; mov bp, sp; push di; push es; les di, [bp + frame];
    // mov byte/word es:[di], 0; pop es; pop di; pop bp; retf 2 * words
    const auto writeThrough = [](uint8_t frame, bool word, uint8_t words) -> std::vector<uint8_t> {
        std::vector<uint8_t> code = {0x55, 0x89, 0xE5, 0x57, 0x06, 0xC4, 0x7E, frame, 0x26};
        if (word)
            code.insert(code.end(), {0xC7, 0x05, 0x00, 0x00});
        else
            code.insert(code.end(), {0xC6, 0x05, 0x00});
        code.insert(code.end(), {0x07, 0x5F, 0x5D, 0xCA, static_cast<uint8_t>(2 * words), 0x00});
        return code;
    };
    // Below the far return address of a call of `words` words, down to `off`.
    const auto depthTo = [](int words, uint16_t off) {
        return static_cast<uint16_t>(ImageDriver::kStackTop - 2 * words - 4 - off);
    };
    struct Case {
        const char* what;
        const char* op;
        std::vector<uint8_t> code;
        int aimedWord;  // the segment word of the pointer aimed into the stack block (-1: none)
        uint16_t bytes;
        bool on386 = false;  // 386 code: run with the 80286 mode off, as on a 386 host
    };
    const Case cases[] = {
        {"nothing pushed", "SetColor", {0xCA, 0x02, 0x00}, -1, 0},
        {"three words pushed", "SetColor", {0x50, 0x50, 0x50, 0x83, 0xC4, 0x06, 0xCA, 0x02, 0x00}, -1, 6},
        // push bp; mov bp, sp; mov byte [bp-9], 0; pop bp
        {"a byte written below SP", "SetColor", {0x55, 0x89, 0xE5, 0xC6, 0x46, 0xF7, 0x00, 0x5D, 0xCA, 0x02, 0x00}, -1,
         11},
        // a push of 32 bits
        {"a doubleword pushed", "SetColor", {0x66, 0x50, 0x66, 0x58, 0xCA, 0x02, 0x00}, -1, 4, true},
        {"a word through a two-byte out-pointer", "GetScreenExtents", writeThrough(6, true, 4), 2, 6},
        {"a byte through the one-byte status pointer", "OpenDisplay", writeThrough(6, false, 5), 3, 6},
        {"a word over the one-byte status target", "OpenDisplay", writeThrough(6, true, 5), 3,
         depthTo(5, kAimedAt + 1)},
        {"a byte through a pointer read from", "DrawText", writeThrough(10, false, 4), 0, depthTo(4, kAimedAt)},
    };
    for (const Case& c : cases) {
        // The calls that write only their own frame, also where the argument
        // list wraps at 0xFFFF (after its one word): the frame then lies at
        // the segment's top.
        for (const int wrapped : {-1, 1}) {
            if (wrapped >= 0 && c.aimedWord >= 0) continue;
            SCOPED_TRACE(std::string(c.what) + (wrapped >= 0 ? ", argument list wrapped" : ""));
            Loaded l;
            l.image.setWrappedArguments(wrapped);
            const int slot = drv::findEntry(c.op);
            std::vector<uint16_t> words = argumentsFor(drv::kEntryTable[static_cast<size_t>(slot)], l.hostSeg);
            if (c.aimedWord >= 0) {
                words[static_cast<size_t>(c.aimedWord)] = l.image.stackSegment();
                words[static_cast<size_t>(c.aimedWord) + 1] = kAimedAt;
            }
            if (c.on386) l.image.cpu().setCpu286({.enabled = false});
            t3100test::redirectEntry(l.image, slot, t3100test::placeCode(l.image, c.code));
            EXPECT_NO_THROW(l.image.call(slot, words));
            EXPECT_EQ(l.image.lastStackBytes(), c.bytes);
        }
    }
}

TEST(ImageEntries, SecondXorSlotAndBadCalls) {
    Loaded l;
    // Slots 46 and 48 lead to the same code, while 47 between them is a different operation.
    EXPECT_EQ(l.image.entry(48).off, l.image.entry(46).off);
    EXPECT_NE(l.image.entry(47).off, l.image.entry(46).off);
    // Valid slots are 0 to 51. A slot outside them, or a word count other than the entry's own
    // (SetColor takes one), is refused with out_of_range.
    EXPECT_THROW(l.image.call(52, {}), std::out_of_range);
    EXPECT_THROW(l.image.call(-1, {}), std::out_of_range);
    const uint16_t two[2] = {0, 0};
    EXPECT_THROW(l.image.call(drv::findEntry("SetColor"), two), std::out_of_range);
}

TEST(ImageEntries, NullEntryChangesNothing) {
    Loaded l;
    l.mem().write16(l.hostSeg, 6, 0xA55A);
    l.image.loadEntry(l.hostSeg, 0);
    const int slot = drv::findEntry("NullEntry");
    ASSERT_EQ(slot, 18);
    // The call itself pushes arguments and a return address, so this range is left out of the
    // comparison.
    const uint32_t stackBegin = pc::linear(l.image.stackSegment(), 0);
    const uint32_t stackEnd = stackBegin + ImageDriver::kStackParagraphs * 16u;
    std::vector<uint8_t> before(pc::kMemorySize);
    const uint16_t cases[][3] = {{0, 0, 0}, {0xFFFF, 0x8000, 0x7FFF}, {1, 2, 3}, {0x0F, 0x10, 0xA55A}};
    for (const auto& words : cases) {
        SCOPED_TRACE(testing::Message() << words[0] << "," << words[1] << "," << words[2]);
        l.machine.clearLog();
        // Copied afresh for each case, after the log is cleared and right before the call, so that
        // only this call's writes can show up.
        l.mem().copyOut(0, before.data(), before.size());
        l.image.call(slot, words);
        EXPECT_TRUE(l.machine.log().empty());
        // Outside the host stack not one byte changes, the driver's own
        // block included.
        const uint8_t* after = l.mem().data();
        for (uint32_t a = 0; a < pc::kMemorySize; ++a) {
            if (a >= stackBegin && a < stackEnd) continue;
            ASSERT_EQ(after[a], before[a]) << "address " << std::hex << a;
        }
    }
}

// ---- faults the host catches -------------------------------------------------------

struct FaultCase {
    const char* name;
    std::initializer_list<uint8_t> code;
    const char* message;  // may hold one %04X: the caller's value of `reg`
    uint16_t host::CpuRegisters::* reg = nullptr;
    // 386 code (FS, GS, the high halves: what a host on a 386 keeps), run
    // with the 80286 mode off.
    bool on386 = false;
};

TEST(ImageFaults, MisbehavingEntryIsReported) {
    using R = host::CpuRegisters;
    const FaultCase cases[] = {
        {"one word too few removed", {0xCB}, "SP moved by +0 instead of removing 2 bytes (SP "},
        {"one word too many removed", {0xCA, 0x04, 0x00}, "SP moved by +4 instead of removing 2 bytes"},
        {"an odd byte removed", {0xCA, 0x03, 0x00}, "SP moved by +3 instead of removing 2 bytes"},
        // pop ax; pop dx; push bx; push dx; push ax; retf: back home with a word left on the stack.
        {"a word left pushed", {0x58, 0x5A, 0x53, 0x52, 0x50, 0xCB}, "SP moved by -2 instead of removing 2 bytes"},
        {"BX not kept", {0xBB, 0x34, 0x12, 0xCA, 0x02, 0x00}, "BX changed from 0x%04X to 0x1234", &R::bx},
        {"CX not kept", {0x31, 0xC9, 0xCA, 0x02, 0x00}, "CX changed from 0x%04X to 0x0000", &R::cx},
        {"SI and DI not kept", {0x46, 0x47, 0xCA, 0x02, 0x00}, "SI changed from 0x%04X to ", &R::si},
        {"BP not kept", {0x4D, 0xCA, 0x02, 0x00}, "BP changed from 0x%04X", &R::bp},
        {"DS not kept", {0x0E, 0x1F, 0xCA, 0x02, 0x00}, "DS changed from 0x%04X", &R::ds},
        // push cs; pop fs / pop gs
        {"FS not kept", {0x0E, 0x0F, 0xA1, 0xCA, 0x02, 0x00}, "FS changed from 0x%04X", &R::fs, true},
        {"GS not kept", {0x0E, 0x0F, 0xA9, 0xCA, 0x02, 0x00}, "GS changed from 0x%04X", &R::gs, true},
        // xor e?x, 0x10000: the high half alone changes
        {"EBX's high half not kept", {0x66, 0x81, 0xF3, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "EBX's high half changed from 0x%04X", &R::bxHigh, true},
        {"ECX's high half not kept", {0x66, 0x81, 0xF1, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "ECX's high half changed from 0x%04X", &R::cxHigh, true},
        {"ESI's high half not kept", {0x66, 0x81, 0xF6, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "ESI's high half changed from 0x%04X", &R::siHigh, true},
        {"EDI's high half not kept", {0x66, 0x81, 0xF7, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "EDI's high half changed from 0x%04X", &R::diHigh, true},
        {"EBP's high half not kept", {0x66, 0x81, 0xF5, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "EBP's high half changed from 0x%04X", &R::bpHigh, true},
        {"ESP's high half not kept", {0x66, 0x81, 0xF4, 0, 0, 1, 0, 0xCA, 0x02, 0x00},
         "ESP's high half changed from 0x%04X", &R::spHigh, true},
        {"direction flag left set", {0xFD, 0xCA, 0x02, 0x00}, "returned with the direction flag set"},
        // pushf; pop ax; xor ax, 0x200; push ax; popf
        {"interrupt flag turned", {0x9C, 0x58, 0x35, 0x00, 0x02, 0x50, 0x9D, 0xCA, 0x02, 0x00},
         "returned with the interrupt flag "},
        {"divide error", {0x31, 0xC9, 0xF7, 0xF1}, "divide error (exception 0) at "},
        {"invalid opcode", {0x90, 0x0F, 0xFF}, "invalid opcode (exception 6) at "},
        {"other interrupt", {0xCD, 0x16, 0xCB}, "interrupt 0x16 at "},
        {"breakpoint", {0xCC}, "interrupt 0x03 at "},
        {"port input", {0xE4, 0x60, 0xCB}, "port input of port 0x0060 at "},
        {"jump to itself", {0xEB, 0xFE}, "endless jump to itself at "},
        {"endless loop", {0x40, 0xEB, 0xFD}, "not returned within the bound of 100000 instructions, stopped at "},
        // Service calls without end stop at the PC's bounds, long before the instruction bound.
        {"int 21h without end", {0xB4, 0x30, 0xCD, 0x21, 0xEB, 0xFC}, "more than 4096 service calls in one call at "},
        {"int 10h without end", {0xB4, 0x0F, 0xCD, 0x10, 0xEB, 0xFC}, "more than 4096 service calls in one call at "},
        {"printing without end", {0xB4, 0x09, 0xCD, 0x21, 0xEB, 0xFC}, "DOS output passed 65536 bytes in one call at "},
    };
    const int slot = drv::findEntry("SetColor");
    const uint16_t words[1] = {1};
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        l.image.cpu().setInstructionLimit(100000);
        if (c.on386) l.image.cpu().setCpu286({.enabled = false});
        const uint16_t at = t3100test::placeCode(l.image, c.code);
        t3100test::redirectEntry(l.image, slot, at);
        try {
            l.image.call(slot, words);
            ADD_FAILURE() << "not reported";
        } catch (const host::ImageCallError& e) {
            const std::string what = e.what();
            char message[96];
            std::snprintf(message, sizeof message, c.message, c.reg ? l.image.lastCallerRegisters().*c.reg : 0);
            EXPECT_EQ(what.rfind("SetColor (slot 8): ", 0), 0u) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

TEST(ImageFaults, ReturnElsewhereIsReported) {
    // pop ax; pop ax; push cs; push <the HLT below>; retf 2; hlt
    Loaded l;
    // The two pops and two pushes balance and the return removes 2 bytes, so SP ends up right.
    // Only the place returned to is wrong.
    const uint16_t at = t3100test::placeCode(l.image, {0x58, 0x58, 0x0E, 0x68, 0, 0, 0xCA, 0x02, 0x00, 0xF4});
    // The HLT is the tenth byte of the code, at + 9, and the operand of the push is at + 4. It can
    // be filled in only now, when the place of the code is known.
    const auto hlt = static_cast<uint16_t>(at + 9);
    l.mem().write16(l.image.segment(), static_cast<uint16_t>(at + 4), hlt);
    const int slot = drv::findEntry("SetColor");
    t3100test::redirectEntry(l.image, slot, at);
    const uint16_t words[1] = {0};
    try {
        l.image.call(slot, words);
        ADD_FAILURE() << "not reported";
    } catch (const host::ImageCallError& e) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "returned to 0x%04X:0x%04X instead of the caller", l.image.segment(),
                      hlt);
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
}

TEST(ImageFaults, FaultAddressIsTheFaultingInstruction) {
    Loaded l;
    // Two NOPs and a 2-byte XOR come before the division by zero, which is therefore at + 4. The
    // fault must name that instruction and not the one after it.
    const uint16_t at = t3100test::placeCode(l.image, {0x90, 0x90, 0x31, 0xC9, 0xF7, 0xF1});
    try {
        // callFar lets the CpuFault through with its address, whereas call() reports such a fault
        // as an ImageCallError naming the entry.
        l.image.callFar({l.image.segment(), at}, {});
        ADD_FAILURE() << "not reported";
    } catch (const host::CpuFault& f) {
        EXPECT_EQ(f.cs(), l.image.segment());
        EXPECT_EQ(f.ip(), at + 4);
    }
}

TEST(ImageServices, CarryFlagFollowsTheService) {
    // int 21h 48h asking for too much, then for one paragraph: CF set, then clear.
    Loaded l;
    // The flags are pushed right after each interrupt, before another instruction can change them.
    // The first result moves to SI because the second run reuses DX. callFar hands back the
    // changed registers, where call() would report SI as not kept.
    const uint16_t at = t3100test::placeCode(
        l.image, {0xB4, 0x48, 0xBB, 0x00, 0xFF, 0xCD, 0x21, 0x9C, 0x5A,  // mov ah,48h; mov bx,FF00h; int 21h; pushf; pop dx
                  0x89, 0xD6,                                          // mov si, dx
                  0xB4, 0x48, 0xBB, 0x01, 0x00, 0xCD, 0x21, 0x9C, 0x5A,  // the same for 1 paragraph
                  0xCB});
    const host::FarCallOutcome out = l.image.callFar({l.image.segment(), at}, {});
    // Carry is bit 0 of the flags word. FF00h paragraphs are 1,044,480 bytes, more than DOS has to
    // give, so the first request must fail.
    EXPECT_EQ(out.after.si & 1, 1) << "CF after the refused allocation";
    EXPECT_EQ(out.after.dx & 1, 0) << "CF after the granted one";
    ASSERT_EQ(l.machine.log().size(), 2u);
    // The first call leaves the DOS error code in AX. The second AX must match what the service
    // returned, which shows that results reach the CPU's registers along with the carry.
    EXPECT_EQ(l.machine.log()[0].out.ax, pc::kDosNoMemory);
    EXPECT_EQ(out.after.ax, l.machine.log()[1].out.ax) << "AX carries the new block's segment";
}

}  // namespace
