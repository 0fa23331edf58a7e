// Pictures of the screen: the PBM and the PNG of a known screen decode back
// to it (the PNG through libpng), and files are written whole or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/driver_session.hpp"
#include "host/output_file.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"

namespace {

// At one bit per pixel these sizes give 80 bytes a row. The four banks share the 400 rows, 100
// each, so a bank's picture takes 8000 bytes.
constexpr int kW = 640, kH = 400;

// The screen's own layout, written out here rather than taken from the code
// under test: row y in bank y % 4 at (y / 4) * 80, bit 7 leftmost.
size_t byteOf(int x, int y) { return static_cast<size_t>((y % 4) * 0x2000 + (y / 4) * 80 + x / 8); }
// Also used to read PBM rows, which pack their leftmost pixel in bit 7 too. For x = 10 the mask is
// 0x20.
uint8_t bitOf(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

// A screen with no symmetry a row or bank mix-up could keep: the corners, a
// diagonal, a sparse irregular pattern, and every bank's unused tail full of
// set bits that must not show.
struct KnownScreen {
    // Four banks of 0x2000 bytes. lit holds the same picture indexed [y][x], so the checks can
    // look up a pixel without going through the bank arithmetic.
    std::vector<uint8_t> video = std::vector<uint8_t>(0x8000, 0);
    std::vector<std::vector<bool>> lit = std::vector<std::vector<bool>>(kH, std::vector<bool>(kW, false));

    KnownScreen() {
        // Rows end at byte 8000 of a 8192-byte bank, leaving 192 bytes. Filled with 0xFF, they
        // light up pixels if an encoder runs a bank on into its tail.
        for (int bank = 0; bank < 4; ++bank)
            for (int i = 8000; i < 0x2000; ++i) video[static_cast<size_t>(bank * 0x2000 + i)] = 0xFF;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Within a row the last term repeats every 29 pixels, which never lines up with
                // the 8-pixel bytes for long, and it shifts from row to row. For example (1, 24)
                // is lit, as 7 + 312 = 319 = 11 * 29.
                const bool on = (x == 0 && y == 0) || (x == kW - 1 && y == 0) || (x == 0 && y == kH - 1) ||
                                (x == kW - 1 && y == kH - 1) || x == y || (x * 7 + y * 13) % 29 == 0;
                if (!on) continue;
                lit[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
                // OR keeps the pixels already set in the same byte. The last corner (639, 399)
                // lands in bank 3 at 99 * 80 + 79, byte 32575, with mask 0x01.
                video[byteOf(x, y)] = static_cast<uint8_t>(video[byteOf(x, y)] | bitOf(x));
            }
    }
};

// rgb holds three bytes per pixel, rows top down with no padding. A failed decode leaves the size
// at 0 by 0.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Reports failures with ADD_FAILURE because gtest's ASSERT macros return without a value and so
// can't be used here. The caller carries on and has to notice the empty result itself.
Decoded decodePng(const std::vector<uint8_t>& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng cannot read it: " << image.message;
        return d;
    }
    // The format must be chosen before PNG_IMAGE_SIZE, which depends on it: 640 * 400 * 3 = 768000
    // bytes at scale 1.
    image.format = PNG_FORMAT_RGB;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which the pixel arithmetic in the PNG
    // test relies on.
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng cannot decode it: " << image.message;
        d = {};
    }
    png_image_free(&image);
    return d;
}

TEST(ScreenPictures, PbmDecodesToTheScreen) {
    const KnownScreen s;
    const std::vector<uint8_t> pbm = host::encodePbm(s.video);
    const std::string header = "P4\n640 400\n";
    // The exact size, 11 + 32000 bytes, is checked first so that the header comparison and the row
    // reads below stay inside the buffer.
    ASSERT_EQ(pbm.size(), header.size() + 80u * 400u);
    ASSERT_EQ(std::string(pbm.begin(), pbm.begin() + static_cast<long>(header.size())), header);
    const uint8_t* rows = pbm.data() + header.size();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // PBM rows follow one another without banks, hence y * 80. A set bit is black in PBM
            // and stands for a lit pixel here.
            const bool on = (rows[static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8)] & bitOf(x)) != 0;
            ASSERT_EQ(on, s.lit[static_cast<size_t>(y)][static_cast<size_t>(x)]) << "pixel " << x << "," << y;
        }
}

TEST(ScreenPictures, PngDecodesToTheScreenAtEveryScaleAndPalette) {
    const KnownScreen s;
    struct Case {
        int scale;
        host::Palette palette;
    };
    for (const Case c : {Case{1, host::Palette::Amber}, Case{3, host::Palette::Amber}, Case{2, host::Palette::Paper}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.palette == host::Palette::Amber ? " amber" : " paper"));
        const Decoded d = decodePng(host::encodePng(s.video, c.scale, c.palette));
        // Stops here after a failed decode. With a size of 0 the loops below would compare
        // nothing.
        ASSERT_EQ(d.width, kW * c.scale);
        ASSERT_EQ(d.height, kH * c.scale);
        const host::Rgb lit = host::litColour(c.palette), dark = host::darkColour(c.palette);
        for (int py = 0; py < d.height; ++py)
            for (int px = 0; px < d.width; ++px) {
                // Each screen pixel becomes a scale by scale block, so division maps back: at
                // scale 3, picture columns 6 to 8 all belong to screen column 2.
                const bool on = s.lit[static_cast<size_t>(py / c.scale)][static_cast<size_t>(px / c.scale)];
                const host::Rgb want = on ? lit : dark;
                const uint8_t* got = d.rgb.data() + (static_cast<size_t>(py) * static_cast<size_t>(d.width) + static_cast<size_t>(px)) * 3;
                ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b)
                    << "picture pixel " << px << "," << py << " (screen " << px / c.scale << "," << py / c.scale
                    << ", " << (on ? "lit" : "dark") << ")";
            }
    }
}

TEST(ScreenPictures, PalettesAreAmberOnBlackAndBlackOnWhite) {
    const host::Rgb amberLit = host::litColour(host::Palette::Amber);
    // Amber is held only to its channel order, red over green over blue, so the exact shade can
    // change without touching this test.
    EXPECT_GT(amberLit.r, amberLit.g);
    EXPECT_GT(amberLit.g, amberLit.b);
    const host::Rgb amberDark = host::darkColour(host::Palette::Amber);
    EXPECT_EQ(amberDark.r + amberDark.g + amberDark.b, 0);
    const host::Rgb paperLit = host::litColour(host::Palette::Paper), paperDark = host::darkColour(host::Palette::Paper);
    EXPECT_EQ(paperLit.r + paperLit.g + paperLit.b, 0);
    EXPECT_EQ(paperDark.r + paperDark.g + paperDark.b, 3 * 255);
}

TEST(ScreenPictures, ScaleOutsideItsRangeIsRefused) {
    const KnownScreen s;
    // Zero and kMaxScale + 1 are the nearest values on either side of the accepted range.
    EXPECT_THROW(host::encodePng(s.video, 0, host::Palette::Amber), std::invalid_argument);
    EXPECT_THROW(host::encodePng(s.video, host::kMaxScale + 1, host::Palette::Amber), std::invalid_argument);
}

// A screen the driver drew, through a session on each build: one filled
// rectangle whose pixels are known.
TEST(ScreenPictures, DriverDrawnScreenDecodesToItsRectangle) {
    const auto parsed = host::script::parse("OpenDisplay 1\nSetWindow 0 0 639 399\nSetOrigin 0 0\nFillRect 5 3 17 9");
    ASSERT_FALSE(parsed.error);
    for (const host::Build build : {host::Build::Image, host::Build::Native}) {
        SCOPED_TRACE(host::buildName(build));
        // A new session for each build, so nothing drawn by one can show in the other's picture.
        host::DriverSession session(build);
        for (const host::script::Call& c : parsed.script.calls) session.run(c);
        const std::vector<uint8_t> pbm = host::encodePbm(session.videoMemory());
        const uint8_t* rows = pbm.data() + std::strlen("P4\n640 400\n");
        int litCount = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool on = (rows[static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8)] & bitOf(x)) != 0;
                litCount += on;
                ASSERT_EQ(on, x >= 5 && x <= 17 && y >= 3 && y <= 9) << "pixel " << x << "," << y;
            }
        // Both edges of the rectangle are drawn: columns 5 to 17 are 13 and rows 3 to 9 are 7, 91
        // pixels in all.
        EXPECT_EQ(litCount, 13 * 7);
    }
}

// ---- files -------------------------------------------------------------------

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("t3100_output_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory name can repeat between runs, so leftovers of an interrupted run are
        // cleared before the test counts entries.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }
    // Reads raw bytes, whitespace included. A file that can't be opened reads as empty.
    static std::vector<uint8_t> read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};

TEST_F(OutputFile, WritesTheBytesAndLeavesNoTemporaryFile) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    const auto path = dir_ / "out.bin";
    host::writeFileWhole(path.string(), bytes);
    EXPECT_EQ(read(path), bytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(OutputFile, ReplacesAnOlderFile) {
    const auto path = dir_ / "out.bin";
    // The second content is much shorter, so writing over the old file in place without truncating
    // it would leave 999 old bytes behind.
    host::writeFileWhole(path.string(), std::vector<uint8_t>(1000, 7));
    host::writeFileWhole(path.string(), std::vector<uint8_t>{9});
    EXPECT_EQ(read(path), std::vector<uint8_t>{9});
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(OutputFile, FailureLeavesNothingBehind) {
    const auto missingDir = dir_ / "no" / "such" / "dir" / "out.bin";
    EXPECT_THROW(host::writeFileWhole(missingDir.string(), std::vector<uint8_t>{1}), std::runtime_error);
    // A directory in the way: the rename fails after the bytes were written.
    std::filesystem::create_directories(dir_ / "taken" / "inner");
    EXPECT_THROW(host::writeFileWhole((dir_ / "taken").string(), std::vector<uint8_t>{1}), std::runtime_error);
    // Covers both failures: a created "no" directory or a leftover temporary file would show up as
    // an extra entry.
    EXPECT_EQ(entries(), std::vector<std::string>{"taken"});
}

}  // namespace
