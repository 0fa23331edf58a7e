// T3100.DRV on a real DOS: DOSBox runs T3100DEM.EXE, which loads the driver
// with DOS's overlay load, plays call lists written by the tool and writes
// what each call gave back and the video memory. Every scene must give what
// the native build gives for the same script; the player refuses broken
// call lists with its own message and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/call_list.hpp"
#include "host/driver_session.hpp"
#include "host/image_path.hpp"
#include "host/script_parser.hpp"

namespace {

namespace fs = std::filesystem;

struct Scene {
    const char* name;  // 8.3 stem of its files in DOS
    std::string script;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const std::string kOpen = "OpenDisplay 2\nSetWindow 0 0 639 399\nSetOrigin 0 0\n";

std::vector<Scene> scenes() {
    const fs::path examples = T3100_EXAMPLES_DIR;
    return {
        {"DEMO", readText(examples / "demo.t3100")},
        {"HELLO", readText(examples / "hello.t3100")},
        {"SHAPES", readText(examples / "shapes.t3100")},
        {"LINES", kOpen + "DrawLine 0 0 639 399\nDrawLineRel -300 -20\nDrawDottedLine 5 390 630 10\n"
                          "SetXorMode\nDrawTripleLine 10 300 600 120\nDrawTripleLineRel 0 -100\nSetOrMode\n"
                          "PlotPointList 4 points(320,200 3,3 -3,3 6,-9)\nDrawGridOffset 16 4 6\n"
                          "SetZoom 2\nSetWindow -100 -100 1179 699\nDrawLine -100 -100 1179 699\nDrawDottedLineRel 0 -700\n"},
        {"FILLS", kOpen + "FillRect 10 10 300 200\nClearRect 40 40 100 100\nInvertRect 0 150 639 170\n"
                          "DrawOval 400 100 90 60 1\nDrawOvalRel 50 50 20 20 0\nDrawOval 500 300 120 30 1\n"
                          "DrawWideLine 20 380 600 250 17 1\nDrawWideLineRel -200 -100 5 2\n"
                          "DrawWideArc 320 300 400 300 320 220 60 9\nSetZoom 2\nDrawOval 300 300 100 100 1\n"},
        {"TEXT", kOpen + "DrawText \"Bitmap text \\xC1\\xC2 overbars\" 8 20\nDrawTextRel \" and more\" 0 0\n"
                         "DrawTextZ 30 \"zero-terminated\" 8 40\nDrawTextZRel 4 \"cut off here\" 0 10\n"
                         "DrawScaledText \"STROKE \\xD3\" 8 120 3\nDrawScaledTextRel \"REL\" 10 0 2\n"
                         "DrawScaledTextZ 20 \"SIZE ONE\" 8 200 1\nDrawScaledTextZRel 20 \"Z REL\" 0 30 5\n"
                         "MoveTo 400 300\nPutImage bits(F00F 0FF0 3C3C C3C3) 4 2 0 0 15 3 0\n"
                         "PutImage bits(F00F 0FF0 3C3C C3C3) 4 2 40 0 15 3 1\nPutImage bits(F00F 0FF0 3C3C C3C3) 4 2 80 0 15 3 2\n"},
        {"SCREEN", kOpen + "FillRect 100 100 200 150\nSaveRect 90 90 210 160\nClearRect 0 0 639 399\n"
                           "DrawLine 0 0 639 0\nRestoreRect\nCopyRows 95 20\nGetScratchBuffer\nShowDriverId\n"
                           "SetCursorStyle 0 0\nTrackCursor 1 300 200\nTrackCursor 1 310 210\n"
                           "SetCursorStyle 1 12\nTrackCursor 1 500 300\nGetScreenExtents\nGetZoom\nGetColor\n"
                           "SetColor 0\nGetColor\nSaveState\nSetZoom 3\nRestoreState\nGetZoom\n"
                           "CloseTables\nOpenTables 1\nCall 9\n"},
    };
}

// Batch lines that leave the exit status of the last program in files
// NAME.S1 to NAME.S3 (DOSBox creates a redirection's file even when the IF
// is false, so only a file with text counts).
std::string statusLines(const std::string& name) {
    std::string lines;
    for (const char* n : {"1", "2", "3"})
        lines += std::string("IF ERRORLEVEL ") + n + " ECHO " + n + " > " + name + ".S" + n + "\r\n";
    return lines;
}

bool isSegmentWord(size_t index) { return index == 0 || index == 5; }  // scratchSegOut, descriptor segment

class DosBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("t3100_dosbox_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "c");
        fs::create_directories(dir_ / "home");
        fs::copy_file(host::configuredImagePath(), dir_ / "c" / "T3100.DRV");
        fs::copy_file(T3100_DEMO_EXE, dir_ / "c" / "T3100DEM.EXE");
        std::ofstream(dir_ / "dosbox.conf") << "[sdl]\noutput=surface\n[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
                                               "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n";
        std::string batch;
        for (const Scene& s : scenes()) {
            const host::script::ParseResult parsed = host::script::parse(s.script);
            ASSERT_FALSE(parsed.error) << s.name << ": " << parsed.error->message;
            writeBytes(dir_ / "c" / (std::string(s.name) + ".T3C"), host::encodeCallList(parsed.script.calls));
            batch += "T3100DEM " + std::string(s.name) + ".T3C " + s.name + ".T3R > " + s.name + ".OUT\r\n";
        }
        // Broken call lists: each names what the player must say, and its exit status.
        const std::vector<uint8_t> good = host::encodeCallList(host::script::parse("GetColor\nGetZoom\n").script.calls);
        std::vector<uint8_t> shortList(good.begin(), good.end() - 3), badMagic = good, badSlot = good;
        badMagic[2] = 'X';
        badSlot[8] = 60;  // the first call's slot
        writeBytes(dir_ / "c" / "SHORT.T3C", shortList);
        writeBytes(dir_ / "c" / "MAGIC.T3C", badMagic);
        writeBytes(dir_ / "c" / "SLOT.T3C", badSlot);
        for (const char* bad : {"SHORT", "MAGIC", "SLOT", "MISSING"}) {
            const std::string b = bad;
            batch += "T3100DEM " + b + ".T3C " + b + ".T3R > " + b + ".OUT\r\n" + statusLines(b);
        }
        batch += "T3100DEM /? > USAGE.OUT\r\n" + statusLines("USAGE") + "EXIT\r\n";
        std::ofstream(dir_ / "c" / "PLAYALL.BAT", std::ios::binary) << batch;

        if (std::system("command -v dosbox > /dev/null 2>&1") != 0) {
            setupFault_ = "dosbox is not installed: install the Debian package dosbox (scripts/setup-deps.sh does)";
            return;
        }
        const std::string run = "cd " + dir_.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                                (dir_ / "home").string() + " timeout 20 dosbox -conf dosbox.conf -c \"mount c " +
                                (dir_ / "c").string() + "\" -c c: -c PLAYALL.BAT > dosbox.log 2>&1";
        const int status = std::system(run.c_str());
        if (status != 0)
            setupFault_ = "dosbox ended with status " + std::to_string(WEXITSTATUS(status)) + " (124: timed out); see " +
                          (dir_ / "dosbox.log").string();
    }
    static void TearDownTestSuite() {
        if (setupFault_.empty() && !::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(dir_);
    }
    void SetUp() override {
        if (!setupFault_.empty()) FAIL() << setupFault_;
    }
    static fs::path file(const std::string& name) { return dir_ / "c" / name; }
    static int exitStatus(const std::string& name) {
        int status = 0;
        for (int n = 1; n <= 3; ++n)
            if (!readText(file(name + ".S" + std::to_string(n))).empty()) status = n;
        return status;
    }

    static inline fs::path dir_;
    static inline std::string setupFault_;
};

TEST_F(DosBox, EveryScenePlaysAsOnTheNativeBuild) {
    for (const Scene& s : scenes()) {
        SCOPED_TRACE(s.name);
        const std::string said = readText(file(std::string(s.name) + ".OUT"));
        EXPECT_EQ(said, "") << "the player said: " << said;
        const std::string bytes = readText(file(std::string(s.name) + ".T3R"));
        std::string fault;
        const std::optional<host::PlayedList> played = host::decodeResults(
            {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &fault);
        ASSERT_TRUE(played) << fault;

        const host::script::ParseResult parsed = host::script::parse(s.script);
        host::DriverSession native(host::Build::Native);
        EXPECT_EQ(played->loadEntryAx, native.loadEntryResult());
        ASSERT_EQ(played->calls.size(), parsed.script.calls.size());
        for (size_t i = 0; i < parsed.script.calls.size(); ++i) {
            const host::script::Call& c = parsed.script.calls[i];
            const host::CallRecord n = native.run(c);
            const host::PlayedCall& d = played->calls[i];
            const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
            SCOPED_TRACE("line " + std::to_string(c.at.line) + ": " + e.name);
            // Segment values depend on where DOS put the blocks; the rest may not.
            if (e.result == drv::ResultKind::Byte) {
                EXPECT_EQ(d.ax & 0xFF, n.result.ax & 0xFF);
            }
            if (e.result == drv::ResultKind::Word || e.result == drv::ResultKind::Far) {
                EXPECT_EQ(d.ax, n.result.ax);
            }
            if (e.result == drv::ResultKind::Far) {
                EXPECT_EQ(d.dx == 0, n.result.dx == 0);
            }
            if (c.raw) continue;
            const uint16_t nativeOut[7] = {n.scratchSeg,     static_cast<uint16_t>(0xEE00 | n.openStatus),
                                           n.maxX,           n.maxY,
                                           n.descriptor[0],  n.descriptor[1],
                                           n.descriptor[2]};
            for (size_t w = 0; w < 7; ++w) {
                const uint16_t dosWord = static_cast<uint16_t>(d.out[2 * w] | (d.out[2 * w + 1] << 8));
                const uint16_t want = nativeOut[w];
                if (isSegmentWord(w)) {
                    EXPECT_EQ(dosWord == host::HostLayout::kUnwrittenWord || dosWord == 0,
                              want == host::HostLayout::kUnwrittenWord || want == 0)
                        << "out-word " << w << ": " << dosWord << " against " << want;
                } else {
                    EXPECT_EQ(dosWord, want) << "out-word " << w;
                }
            }
        }
        const std::span<const uint8_t> video = native.videoMemory();
        ASSERT_EQ(played->video.size(), video.size());
        for (size_t i = 0; i < video.size(); ++i)
            ASSERT_EQ(played->video[i], video[i]) << "first difference in video memory at B800:" << std::hex << i;
    }
}

TEST_F(DosBox, BrokenCallListsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        const char* message;
        int status;
    };
    for (const Case& c : {Case{"SHORT", "not a call list, or cut short: SHORT.T3C", 2},
                          Case{"MAGIC", "not a call list, or cut short: MAGIC.T3C", 2},
                          Case{"SLOT", "not a call list, or cut short: SLOT.T3C", 2},
                          Case{"MISSING", "cannot open MISSING.T3C", 2}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(readText(file(std::string(c.name) + ".OUT")).find(c.message), std::string::npos)
            << readText(file(std::string(c.name) + ".OUT"));
        EXPECT_EQ(exitStatus(c.name), c.status);
    }
    EXPECT_NE(readText(file("USAGE.OUT")).find("usage: T3100DEM [CALLS [RESULTS]]"), std::string::npos);
    EXPECT_EQ(exitStatus("USAGE"), 1);
}

}  // namespace
