// The t3100 tool as a user runs it: the same script on the image and natively
// gives the same video memory, pictures decode back to it, result lines, the
// exit statuses, and no output file from a refused script.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/driver_session.hpp"
#include "host/image_path.hpp"
#include "host/mz_image.hpp"
#include "host/operation_reference.hpp"
#include "host/state_layout.hpp"
#include "t3100_image_layout.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kTool = T3100_TOOL;
const std::string kExamples = T3100_EXAMPLES_DIR;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ToolCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("t3100_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    // The tool with these arguments (already quoted where needed); standard
    // output goes to `out` when it is given.
    Outcome tool(const std::string& args, const std::string& out = "") const {
        const std::string cmd = quote(kTool) + " " + args + " >" + quote(out.empty() ? file("stdout").string() : out) +
                                " 2>" + quote(file("stderr").string()) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = out.empty() ? readFile(file("stdout")) : "";
        o.err = readFile(file("stderr"));
        return o;
    }

    fs::path script(const std::string& name, const std::string& text) const {
        writeFile(file(name), text);
        return file(name);
    }

    // A copy of the image with EntryTable slot `slot` sent to slot `to`'s entry.
    fs::path patchedImage(int slot, int to) const {
        const host::MzImage img = host::MzImage::readFile(host::configuredImagePath());
        std::string bytes = readFile(host::configuredImagePath());
        const size_t table = img.headerBytes() + 0x73;
        bytes[table + 2 * static_cast<size_t>(slot)] = bytes[table + 2 * static_cast<size_t>(to)];
        bytes[table + 2 * static_cast<size_t>(slot) + 1] = bytes[table + 2 * static_cast<size_t>(to) + 1];
        const fs::path p = file("patched.drv");
        writeFile(p, bytes);
        writeFile(file("patched.drv.state"), readFile(host::stateLayoutPath(host::configuredImagePath())));
        return p;
    }

    // The tool with `input` fed through a pipe as its standard input.
    Outcome piped(const fs::path& input, const std::string& args) const {
        const std::string cmd = "cat " + quote(input.string()) + " | " + quote(kTool) + " " + args + " >" +
                                quote(file("stdout").string()) + " 2>" + quote(file("stderr").string());
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(file("stdout")), readFile(file("stderr"))};
    }

    // A copy of the image (and its state layout) whose LoadEntry is replaced
    // by `code`.
    fs::path imageWithLoadEntry(const std::string& name, const std::string& code) const {
        const host::MzImage img = host::MzImage::readFile(host::configuredImagePath());
        std::string bytes = readFile(host::configuredImagePath());
        bytes.replace(img.headerBytes() + kLoadEntryOffset, code.size(), code);
        writeFile(file(name), bytes);
        writeFile(file(name + ".state"), readFile(host::stateLayoutPath(host::configuredImagePath())));
        return file(name);
    }
    static constexpr size_t kLoadEntryOffset = 0xDB;  // where the DriverHeader's jump leads

    fs::path dir_;
};

constexpr const char* kOpen = "OpenDisplay 2\nSetWindow 0 0 639 399\nSetOrigin 0 0\n";

// Rows of the screen from a 32 KB video memory file, by the screen's layout.
bool fbPixel(const std::string& fb, int x, int y) {
    const size_t at = static_cast<size_t>((y % 4) * 0x2000 + (y / 4) * 80 + x / 8);
    return (static_cast<uint8_t>(fb[at]) & (0x80 >> (x % 8))) != 0;
}

int litPixels(const std::string& fb) {
    int n = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) n += fbPixel(fb, x, y);
    return n;
}

// Every example script and the demo give the same video memory on both builds,
// and --compare agrees.
TEST_F(ToolCli, ImageAndNativeGiveIdenticalFrameBuffers) {
    std::vector<std::pair<std::string, std::string>> runs;  // name, arguments before the options
    for (const auto& e : fs::directory_iterator(kExamples))
        if (e.path().extension() == ".t3100") runs.emplace_back(e.path().filename().string(), "run " + quote(e.path().string()));
    runs.emplace_back("demo", "demo");
    ASSERT_GE(runs.size(), 4u) << "the examples and the demo";
    for (const auto& [name, command] : runs) {
        SCOPED_TRACE(name);
        const Outcome image = tool(command + " --fb " + quote(file("image.fb").string()));
        ASSERT_EQ(image.status, 0) << image.err;
        const Outcome native = tool(command + " --native --fb " + quote(file("native.fb").string()));
        ASSERT_EQ(native.status, 0) << native.err;
        const std::string a = readFile(file("image.fb")), b = readFile(file("native.fb"));
        ASSERT_EQ(a.size(), 0x8000u);
        EXPECT_TRUE(a == b) << "the frame buffers differ";
        EXPECT_GT(litPixels(a), 100) << "the script draws something";
        EXPECT_EQ(image.out, native.out) << "result lines";
        const Outcome both = tool(command + " --compare");
        EXPECT_EQ(both.status, 0) << both.err;
        EXPECT_EQ(both.out, image.out);
    }
}

TEST_F(ToolCli, PicturesDecodeToTheFrameBuffer) {
    const fs::path s = script("p.t3100", std::string(kOpen) +
                                             "DrawLine 0 0 639 399\nFillRect 600 0 639 7\nDrawText \"PBM\" 16 300\n"
                                             "DrawOval 320 200 50 30 1\n");
    const Outcome o = tool("run " + quote(s.string()) + " --fb " + quote(file("s.fb").string()) + " --pbm " +
                           quote(file("s.pbm").string()) + " --png " + quote(file("s.png").string()) +
                           " --scale 2 --palette paper");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string fb = readFile(file("s.fb"));
    ASSERT_EQ(fb.size(), 0x8000u);
    ASSERT_GT(litPixels(fb), 1000);

    const std::string pbm = readFile(file("s.pbm"));
    const std::string header = "P4\n640 400\n";
    ASSERT_EQ(pbm.substr(0, header.size()), header);
    ASSERT_EQ(pbm.size(), header.size() + 32000);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool on = (static_cast<uint8_t>(pbm[header.size() + static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8)]) &
                             (0x80 >> (x % 8))) != 0;
            ASSERT_EQ(on, fbPixel(fb, x, y)) << "PBM pixel " << x << "," << y;
        }

    const std::string png = readFile(file("s.png"));
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    image.format = PNG_FORMAT_GRAY;
    ASSERT_EQ(image.width, 1280u);
    ASSERT_EQ(image.height, 800u);
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
    for (int py = 0; py < 800; ++py)
        for (int px = 0; px < 1280; ++px) {
            const uint8_t want = fbPixel(fb, px / 2, py / 2) ? 0 : 255;  // paper: black ink on white
            ASSERT_EQ(grey[static_cast<size_t>(py) * 1280 + static_cast<size_t>(px)], want) << "PNG pixel " << px << "," << py;
        }
}

TEST_F(ToolCli, CallsWithResultsPrintOneLineEach) {
    const fs::path s = script("r.t3100", "GetScreenExtents\nOpenDisplay 3\nSetColor 0\nGetColor\nSetZoom 3\nGetZoom\n"
                                         "GetScratchBuffer\nCopyRows 390 20\nDrawLine 0 0 9 9\nCall 9\n");
    const Outcome o = tool("run " + quote(s.string()));
    ASSERT_EQ(o.status, 0) << o.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.out, m, std::regex("scratchSeg=0x([0-9A-F]{4})"))) << o.out;
    const std::string seg = m[1];
    EXPECT_EQ(o.out, "GetScreenExtents 639 399\n"
                     "OpenDisplay openStatus=0 scratchSeg=0x" + seg + "\n"
                     "GetColor AL=0x00\n"
                     "GetZoom AX=3\n"
                     "GetScratchBuffer DX:AX=" + seg + ":0000\n"
                     "CopyRows 0000:" + seg + " 80\n"
                     "GetZoom AX=3\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(ToolCli, TracePrintsEveryCallWithItsWords) {
    const fs::path s = script("t.t3100", "# two calls\nSetColor 3\n\nDrawText \"AB\" 10 -20\n");
    const Outcome o = tool("run --trace " + quote(s.string()));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::regex trace("(.*):2: SetColor\\(0x03\\) -> AX=[0-9A-F]{4} DX=[0-9A-F]{4}, [1-9][0-9]* instructions, "
                           "[1-9][0-9]* clocks\n"
                           "(.*):4: DrawText\\([0-9A-F]{4}:0100 \\[3 bytes\\], 10, -20\\) -> AX=[0-9A-F]{4} DX=[0-9A-F]{4}, "
                           "[1-9][0-9]* instructions, [1-9][0-9]* clocks\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(o.err, m, trace)) << o.err;
    EXPECT_EQ(m[1], s.string());
    EXPECT_EQ(o.out, "");
}

// --clocks: a line per image call (after its result line) with its
// instructions, 80286 clocks and microseconds at --mhz, then their total; the
// trace shows the same clocks; the wait states reach the bus model: video
// ones slow a fill and leave SetColor alone, main ones slow both.
TEST_F(ToolCli, ClocksPrintEachImageCallAndTheTotal) {
    struct Line {
        std::string op;
        uint64_t instructions, clocks;
        double us;
    };
    struct Run {
        std::vector<Line> calls;
        Line total;  // op: the parenthesis after the total
        std::string out, err;
    };
    const fs::path s = script("c.t3100", std::string(kOpen) + "SetColor 3\nFillRect 0 0 639 99\nGetColor\n");
    const auto run = [&](const std::string& args) {
        const Outcome o = tool(args);
        EXPECT_EQ(o.status, 0) << args << ": " << o.err;
        Run r{{}, {}, o.out, o.err};
        const std::regex call(".*:[0-9]+: ([A-Za-z]+) instructions=([0-9]+) clocks=([0-9]+) us=([0-9]+\\.[0-9]{2})");
        const std::regex total(".*: total calls=([0-9]+) instructions=([0-9]+) clocks=([0-9]+) us=([0-9]+\\.[0-9]{2}) "
                               "\\((.*)\\)");
        std::istringstream lines(o.out);
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_match(line, m, total))
                r.total = {m[1].str() + " " + m[5].str(), std::stoull(m[2]), std::stoull(m[3]), std::stod(m[4])};
            else if (std::regex_match(line, m, call))
                r.calls.push_back({m[1], std::stoull(m[2]), std::stoull(m[3]), std::stod(m[4])});
        }
        return r;
    };
    const auto clocksOf = [](const Run& r, const std::string& op) {
        for (const Line& l : r.calls)
            if (l.op == op) return l.clocks;
        ADD_FAILURE() << "no line for " << op;
        return uint64_t{0};
    };
    struct Case {
        const char* what;
        std::string args;
        double mhz;
        std::string parenthesis;
    };
    const std::string q = quote(s.string());
    const Case cases[] = {
        {"at the defaults", "run " + q + " --clocks", 8, "8 MHz, wait states 0,0"},
        {"at 10 MHz", "run --clocks --mhz 10 " + q, 10, "10 MHz, wait states 0,0"},
        {"at 12.5 MHz, the value attached", "run " + q + " --clocks --mhz=12.5", 12.5, "12.5 MHz, wait states 0,0"},
        {"on both builds", "run --compare --clocks " + q, 8, "8 MHz, wait states 0,0"},
    };
    const Run base = run("run " + q + " --clocks");
    ASSERT_EQ(base.calls.size(), 6u) << base.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = run(c.args);
        ASSERT_EQ(r.calls.size(), 6u) << r.out;
        uint64_t instructions = 0, clocks = 0;
        for (size_t i = 0; i < r.calls.size(); ++i) {
            const Line& l = r.calls[i];
            SCOPED_TRACE(l.op);
            EXPECT_GT(l.instructions, 0u);
            EXPECT_GE(l.clocks, 2 * l.instructions) << "no 80286 instruction takes fewer than 2 clocks";
            EXPECT_EQ(l.clocks, base.calls[i].clocks) << "the clock does not change the count";
            EXPECT_NEAR(l.us, static_cast<double>(l.clocks) / c.mhz, 0.006);
            instructions += l.instructions, clocks += l.clocks;
        }
        EXPECT_EQ(r.total.op, "6 " + c.parenthesis);
        EXPECT_EQ(r.total.instructions, instructions);
        EXPECT_EQ(r.total.clocks, clocks);
        EXPECT_NEAR(r.total.us, static_cast<double>(clocks) / c.mhz, 0.006);
    }
    // The result line comes before its call's clocks line.
    const size_t clocksLine = base.out.find("\n" + s.string() + ":6: GetColor instructions=");
    ASSERT_NE(clocksLine, std::string::npos) << base.out;
    EXPECT_EQ(base.out.rfind("\nGetColor AL=0x", clocksLine), base.out.rfind('\n', clocksLine - 1)) << base.out;
    // The trace's clocks are the same.
    const Run traced = run("run --trace --clocks " + q);
    EXPECT_NE(traced.err.find(":5: FillRect(0, 0, 639, 99) -> AX="), std::string::npos) << traced.err;
    EXPECT_NE(traced.err.find(" instructions, " + std::to_string(clocksOf(base, "FillRect")) + " clocks\n"),
              std::string::npos)
        << traced.err;
    // Wait states.
    const Run video = run("run --clocks --wait-states 0,1 " + q), main = run("run --clocks --wait-states=1,0 " + q);
    EXPECT_GT(clocksOf(video, "FillRect"), clocksOf(base, "FillRect"));
    EXPECT_EQ(clocksOf(video, "SetColor"), clocksOf(base, "SetColor")) << "SetColor reaches no video memory";
    EXPECT_GT(clocksOf(main, "SetColor"), clocksOf(base, "SetColor"));
    EXPECT_NE(video.out.find("(8 MHz, wait states 0,1)"), std::string::npos) << video.out;
    // The demo: its 249 calls.
    const Run demo = run("demo --clocks --wait-states 1,1");
    EXPECT_EQ(demo.calls.size(), 249u);
    EXPECT_EQ(demo.total.op, "249 8 MHz, wait states 1,1");
}

TEST_F(ToolCli, RefusedScriptStopsBeforeAnyCallAndWritesNothing) {
    const fs::path s = script("bad.t3100", std::string(kOpen) + "FillRect 0 0 639 399\nSetColor 300\n");
    writeFile(file("old.fb"), "previous");
    const Outcome o = tool("run " + quote(s.string()) + " --png " + quote(file("new.png").string()) + " --fb " +
                           quote(file("old.fb").string()));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, s.string() + ":5:10: value 300 does not fit argument 1 (index) of SetColor (byte, 0..255)\n");
    EXPECT_EQ(o.out, "") << "no call was made";
    EXPECT_FALSE(fs::exists(file("new.png")));
    EXPECT_EQ(readFile(file("old.fb")), "previous");
}

// "-" names standard output for any one output; the result lines then go to
// standard error, and a failed write there is a failure of the run.
TEST_F(ToolCli, DashWritesTheFileOnStandardOutput) {
    const fs::path s = script("d.t3100", std::string(kOpen) + "FillRect 0 0 7 0\nGetColor\n");
    const Outcome pbm = tool("run " + quote(s.string()) + " --pbm - --fb " + quote(file("d.fb").string()));
    const std::regex results("OpenDisplay openStatus=0 scratchSeg=0x[0-9A-F]{4}\nGetColor AL=0x0F\n");
    ASSERT_EQ(pbm.status, 0) << pbm.err;
    const std::string header = "P4\n640 400\n";
    ASSERT_EQ(pbm.out.size(), header.size() + 32000);
    EXPECT_EQ(pbm.out.substr(0, header.size()), header);
    EXPECT_EQ(static_cast<uint8_t>(pbm.out[header.size()]), 0xFF) << "the first eight pixels are lit";
    EXPECT_TRUE(std::regex_match(pbm.err, results)) << pbm.err;
    EXPECT_EQ(readFile(file("d.fb")).size(), 0x8000u) << "the other output is still a file";
    EXPECT_FALSE(fs::exists(file("-"))) << "no file named '-'";

    const Outcome fb = tool("run " + quote(s.string()) + " --fb -");
    ASSERT_EQ(fb.status, 0) << fb.err;
    EXPECT_EQ(fb.out, readFile(file("d.fb")));

    const Outcome full = tool("run " + quote(s.string()) + " --png -", "/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_NE(full.err.find("standard output: cannot write: No space left on device"), std::string::npos) << full.err;
    // Result lines alone on a full standard output fail the run too.
    const Outcome lines = tool("run " + quote(s.string()), "/dev/full");
    EXPECT_EQ(lines.status, 3);
    EXPECT_NE(lines.err.find("standard output: cannot write: No space left on device"), std::string::npos) << lines.err;
}

struct ExitCase {
    const char* what;
    std::string args;
    int status;
    std::string errHas;
};

// The command line's faults: one row each, the arguments, the exit status and
// a part of the message on standard error.
TEST_F(ToolCli, ExitStatuses) {
    const std::string ok = quote(script("ok.t3100", std::string(kOpen) + "FillRect 10 10 20 20\nGetColor\n").string());
    const std::string color = quote(script("color.t3100", std::string(kOpen) + "GetColor\n").string());
    const std::string fill = quote(script("fill.t3100", std::string(kOpen) + "DrawLine 0 0 5 5\nFillRect 10 10 20 20\n").string());
    const std::string unterminated = quote(script("u.t3100", "DrawText \"abc 0 8\n").string());
    auto bad = [&](const char* name, const std::string& text) { return quote(script(name, text).string()); };
    fs::create_directories(file("adir"));
    const std::string dir = quote(file("adir").string());
    writeFile(file("one.drv"), "M");
    {
        std::ofstream big(file("big.drv"), std::ios::binary);
        big.seekp(700000);
        big.put('\0');
    }
    // As root, a device node of the test's own: a wrong tool could replace
    // the system's. Others cannot, and use it.
    std::string full = "/dev/full";
    if (::geteuid() == 0) {
        full = file("full").string();
        if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full.clear();
    }
    std::vector<ExitCase> cases = {
        {"a good script", "run " + ok, 0, ""},
        {"the same natively", "run --native " + ok, 0, ""},
        {"run --help", "run --help", 0, ""},
        {"demo --help", "demo --help", 0, ""},
        {"info --help", "info --help", 0, ""},
        {"info", "info", 0, ""},
        {"a bad script", "run " + unterminated, 2, "u.t3100:1:10: unterminated string"},
        {"no script", "run", 2, "no SCRIPT given"},
        {"a missing script", "run " + quote(file("none.t3100").string()), 2,
         file("none.t3100").string() + ": cannot open: No such file or directory"},
        {"a directory as the script", "run " + dir, 2, file("adir").string() + ": cannot read: Is a directory"},
        {"a device without end as the script", "run /dev/zero", 2,
         "/dev/zero:1:1048577: line longer than 1048576 bytes"},
        {"an unknown option", "run " + ok + " --colour", 2, "unknown option '--colour'"},
        {"an option shown escaped", "run " + ok + " " + quote("--\x01\xC3\xA9"), 2, "unknown option '--\\x01\\xC3\\xA9'"},
        {"an option without its value", "run " + ok + " --png", 2, "--png needs a value"},
        {"a scale out of range", "run " + ok + " --scale 17", 2, "--scale takes a whole number from 1 to 16"},
        {"a scale that is no number", "demo --scale=x2", 2, "--scale takes a whole number"},
        {"a scale too large for any number", "demo --scale 99999999999999999999999", 2,
         "not '99999999999999999999999'"},
        {"an unknown palette", "run " + ok + " --palette green", 2, "--palette is amber or paper"},
        {"native and compare together", "run " + ok + " --native --compare", 2, "exclude each other"},
        {"two scripts", "run " + ok + " " + ok, 2, "unexpected argument"},
        {"two outputs to standard output", "run " + ok + " --pbm - --fb -", 2,
         "only one of --png, --pbm, --fb and --calls can go to standard output"},
        {"no instruction bound", "run " + ok + " --max-instructions 0", 2,
         "--max-instructions takes a whole number from 1 up, not '0'"},
        {"an instruction bound that is no number", "run " + ok + " --max-instructions=1e6", 2, "not '1e6'"},
        {"clocks natively", "run " + ok + " --native --clocks", 2, "--clocks counts the image's clocks: not with --native"},
        {"a clock of 0 MHz", "run " + ok + " --clocks --mhz 0", 2, "--mhz takes a number above 0 up to 1000 (8, 12.5), not '0'"},
        {"a clock past 1000 MHz", "demo --clocks --mhz 1000.5", 2, "not '1000.5'"},
        {"a clock that is no number", "demo --clocks --mhz 8MHz", 2, "not '8MHz'"},
        {"a clock with two points", "demo --clocks --mhz 1.2.3", 2, "not '1.2.3'"},
        {"one number of wait states", "demo --clocks --wait-states 1", 2,
         "--wait-states takes MAIN,VIDEO, each 0 to 15 (0,1), not '1'"},
        {"16 wait states", "demo --clocks --wait-states 0,16", 2, "not '0,16'"},
        {"wait states that are no numbers", "demo --trace --wait-states=a,b", 2, "not 'a,b'"},
        {"a clock without --clocks or --trace", "demo --mhz 8", 2,
         "--mhz and --wait-states count only with --clocks or --trace"},
        {"a value given to --clocks", "demo --clocks=1", 2, "--clocks takes no value"},
        {"an unknown command", "draw", 2, "unknown command 'draw'"},
        {"an unknown command shown escaped", quote("dr\x1B[2Jaw"), 2, "unknown command 'dr\\x1B[2Jaw'"},
        {"an unknown info option shown escaped", "info " + quote("--\x7F"), 2, "unknown option '--\\x7F'"},
        {"no command", "", 2, "usage: t3100 COMMAND"},
        {"a number past 64 bits", "run " + bad("n.t3100", "SetColor 99999999999999999999999\n"), 2,
         "n.t3100:1:10: value 99999999999999999999999 does not fit argument 1 (index) of SetColor"},
        {"control bytes and non-ASCII shown escaped", "run " + bad("c.t3100", "SetColor \x01\xC3\xA9\n"), 2,
         "c.t3100:1:10: expected a number, a string, bytes(...), points(...) or bits(...), found '\\x01\\xC3\\xA9'"},
        {"an unclosed bits(", "run " + bad("b.t3100", "PutImage bits(F00F 0FF0 2 2 0 0 0 0 0\n"), 2,
         "b.t3100:1:10: unterminated bits(: missing ')'"},
        {"a zero byte in a zero-terminated string", "run " + bad("z.t3100", "DrawTextZ 40 \"ab\\x00cd\" 10 40\n"), 2,
         "z.t3100:1:17: a zero byte would end this zero-terminated string early"},
        {"a missing image", "run " + ok + " --image " + quote(file("none.drv").string()), 3,
         file("none.drv").string() + ": cannot open: No such file or directory"},
        {"a directory as the image", "run " + ok + " --image " + dir, 3,
         file("adir").string() + ": cannot read: Is a directory"},
        {"a device without end as the image", "run " + ok + " --image /dev/zero", 3,
         "/dev/zero: more than 655360 bytes is too large for an image DOS can load below 640 KB"},
        {"an image file too large, refused by its size", "info " + quote(file("big.drv").string()), 3,
         file("big.drv").string() + ": file of 700001 bytes is too large for an image DOS can load below 640 KB "
                                    "(at most 655360 bytes)"},
        {"info on a device without end", "info /dev/urandom", 3, "/dev/urandom: more than 655360 bytes"},
        {"info on a directory", "info " + dir, 3, file("adir").string() + ": cannot read: Is a directory"},
        {"info on a missing image", "info " + quote(file("none.drv").string()), 3, "none.drv"},
        {"info on a file that is not MZ", "info " + ok, 3, file("ok.t3100").string() + ": no MZ signature"},
        {"info on a file of one byte", "info " + quote(file("one.drv").string()), 3,
         "one.drv: file of 1 byte is too short for an MZ header"},
        {"a call past the instruction bound",
         "run " + bad("w.t3100", std::string(kOpen) + "DrawWideLine 0 0 399 399 32767 2\n") + " --max-instructions 1000000", 3,
         "w.t3100:4: DrawWideLine on the image: DrawWideLine (slot 41): not returned within the bound of 1000000 "
         "instructions"},
        {"an unwritable output", "run " + ok + " --png " + quote(file("no/dir/x.png").string()), 3,
         file("no/dir/x.png").string() + ": cannot create a temporary file beside it: No such file or directory"},
        {"a directory as the output", "run " + ok + " --pbm " + dir, 3,
         file("adir").string() + ": cannot write: Is a directory"},
        {"GetColor entering GetZoom on the image", "run --compare " + color + " --image " +
                                                       quote(patchedImage(drv::findEntry("GetColor"), drv::findEntry("GetZoom")).string()),
         1, ":4: GetColor(): AL native 0x0F, image 0x01"},
    };
    if (!full.empty())
        cases.push_back({"a full device as the output", "run " + ok + " --fb " + quote(full), 3,
                         full + ": cannot write: No space left on device"});
    else
        std::printf("no device node could be made as root: the full-device case is left out\n");
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.errHas), std::string::npos) << "stderr: " << o.err;
    }
    // A memory difference names the call and the first pixel that differs.
    const Outcome o = tool("run --compare " + fill + " --image " +
                           quote(patchedImage(drv::findEntry("FillRect"), drv::findEntry("ClearRect")).string()));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(":5: FillRect(10, 10, 20, 20): memory differs in 22 byte(s), the first at 0xB80F1 "
                         "(native 0x3F, image 0x00), frame buffer offset 0x00F1, pixel x=10 y=12"),
              std::string::npos)
        << o.err;
}

// With both builds running, a fault is named with the build it came from: a
// PC whose service log is bounded to two calls per driver call fails
// OpenDisplay (which asks DOS and the BIOS more often) on that build alone.
TEST(BothBuilds, AFaultIsNamedWithTheBuildItCameFrom) {
    const host::script::ParseResult open = host::script::parse("OpenDisplay 1");
    ASSERT_FALSE(open.error);
    const pc::MachineConfig tight{.serviceCallsPerCall = 2};
    for (const host::Build failing : {host::Build::Native, host::Build::Image}) {
        SCOPED_TRACE(host::buildName(failing));
        host::DriverSession native(host::Build::Native, host::configuredImagePath(),
                                   failing == host::Build::Native ? tight : pc::MachineConfig{});
        host::DriverSession image(host::Build::Image, host::configuredImagePath(),
                                  failing == host::Build::Image ? tight : pc::MachineConfig{});
        try {
            host::runOnEach(&native, &image, open.script.calls[0]);
            ADD_FAILURE() << "not reported";
        } catch (const host::BuildCallError& e) {
            EXPECT_EQ(e.build(), failing);
            EXPECT_NE(std::string(e.what()).find("OpenDisplay"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than 2 service calls in one call"), std::string::npos) << e.what();
        }
    }
    // Within the bounds both builds give their records.
    host::DriverSession native(host::Build::Native), image(host::Build::Image);
    const host::CallRecords r = host::runOnEach(&native, &image, open.script.calls[0]);
    EXPECT_EQ(r.native.openStatus, 0);
    EXPECT_EQ(r.image.openStatus, 0);
    EXPECT_EQ(r.native.scratchSeg, r.image.scratchSeg);
}

struct CornerCase {
    const char* what;
    std::string args;
    int status;
    std::string errHas;
    std::vector<std::string> unchanged = {};  // files that must keep their bytes
    std::vector<std::string> absent = {};     // files that must not be written
};

// The corners of the command line: names with control bytes, outputs that
// would overwrite an input, state layouts that do not parse, output options
// given empty or twice, a LoadEntry that does not answer, a script too long
// for a call list, huge tokens.
TEST_F(ToolCli, CornersAreRefusedWithTheirCause) {
    const fs::path self = script("self.t3100", std::string(kOpen) + "FillRect 0 0 9 9\nGetColor\n");
    const std::string s = quote(self.string());
    const std::string image = host::configuredImagePath();
    fs::copy_file(image, file("d.drv"));
    const std::string state = readFile(host::stateLayoutPath(image));
    writeFile(file("d.drv.state"), state);
    fs::create_hard_link(self, file("hard.t3100"));
    fs::create_symlink(self, file("link.t3100"));
    writeFile(file("shown.fb"), std::string(0x8000, '\x55'));
    const std::string esc = file("a\x1B[31mb").string();
    writeFile(esc + ".t3100", "SetColor 300\n");
    // State layouts, each a copy of the image with one line changed.
    const auto layoutWith = [&](const std::string& name, const std::string& secondLine) {
        fs::copy_file(image, file(name));
        std::string text = state;
        const size_t from = text.find('\n') + 1;
        text.replace(from, text.find('\n', from) - from, secondLine);
        writeFile(file(name + ".state"), text);
        return quote(file(name).string());
    };
    const std::string firstItem = state.substr(state.find('\n') + 1, state.find(' ', state.find('\n')) - state.find('\n') - 1);
    std::string many = "OpenDisplay 1\n";
    for (int i = 0; i < 70000; ++i) many += "GetColor\n";
    const std::string manyCalls = quote(script("many.t3100", many).string());
    const std::string noAnswer = quote(imageWithLoadEntry("noanswer.drv", std::string("\xCA\x04\x00", 3)).string());  // RETF 4
    const std::string noRemove = quote(imageWithLoadEntry("noremove.drv", "\xCB").string());          // RETF
    const std::string hugeNumber((1 << 20) - 64, '7');

    const std::vector<CornerCase> cases = {
        {"a missing script named with control bytes", "run " + quote(esc + ".none"), 2,
         "a\\x1B[31mb.none: cannot open: No such file or directory"},
        {"a faulty script named with control bytes", "run " + quote(esc + ".t3100"), 2,
         "a\\x1B[31mb.t3100:1:10: value 300"},
        {"a missing image named with control bytes", "run " + s + " --image " + quote(esc + ".drv"), 3,
         "a\\x1B[31mb.drv: cannot open"},
        {"an output named with control bytes", "run " + s + " --png " + quote(esc + "/x.png"), 3,
         "a\\x1B[31mb/x.png: cannot create a temporary file beside it"},
        {"info on an image named with control bytes", "info " + quote(esc + ".drv"), 3, "a\\x1B[31mb.drv: cannot open"},
        {"--calls naming the script", "run " + s + " --calls " + s, 2,
         "--calls " + self.string() + " is the script " + self.string() + ": an output may not overwrite an input",
         {"self.t3100"}},
        {"--fb naming the image", "run " + s + " --image " + quote(file("d.drv").string()) + " --fb " +
                                      quote(file("d.drv").string()), 2, "is the image", {"d.drv"}},
        {"an output that is a hard link to the script", "run " + s + " --png " + quote(file("hard.t3100").string()), 2,
         "is the script", {"self.t3100"}},
        {"an output that is a symbolic link to the script", "run " + s + " --pbm " + quote(file("link.t3100").string()), 2,
         "is the script", {"self.t3100"}},
        {"an output naming the state layout", "run " + s + " --compare --image " + quote(file("d.drv").string()) +
                                                  " --pbm " + quote(file("d.drv.state").string()), 2,
         "is the image's state layout", {"d.drv.state"}},
        {"show writing over the file it shows", "show " + quote(file("shown.fb").string()) + " --fb " +
                                                    quote(file("./shown.fb").string()), 2, "is the file shown", {"shown.fb"}},
        {"two outputs naming one new file", "run " + s + " --png " + quote(file("one.png").string()) + " --pbm " +
                                                quote(file("./one.png").string()), 2,
         "is the file of --png", {}, {"one.png"}},
        {"an empty output path", "run " + s + " --calls ''", 2, "--calls needs a file name, not an empty one"},
        {"an empty output path attached", "run " + s + " --fb=", 2, "--fb needs a file name, not an empty one"},
        {"an output option twice", "run " + s + " --png " + quote(file("a.png").string()) + " --png " +
                                       quote(file("b.png").string()), 2, "--png given twice", {}, {"a.png", "b.png"}},
        {"show's output option twice", "show " + quote(file("shown.fb").string()) + " --pbm x.pbm --pbm y.pbm", 2,
         "--pbm given twice"},
        {"a state offset that is no number", "run " + s + " --compare --image " + layoutWith("zz.drv", firstItem + " zz 2"),
         3, "zz.drv.state:2: offset 'zz' is not a hexadecimal number up to 0xFFFF"},
        {"a state offset past 16 bits", "run " + s + " --compare --image " +
                                            layoutWith("wrap.drv", firstItem + " 0xFFFFFFFF 2"),
         3, "wrap.drv.state:2: offset '0xFFFFFFFF' is not a hexadecimal number up to 0xFFFF"},
        {"a state item past the image", "run " + s + " --compare --image " + layoutWith("past.drv", firstItem + " 0xFFFF 2"),
         3, "past.drv.state:2: " + firstItem + " at offset 0xFFFF with 2 bytes lies past the image's"},
        {"a state line with a field too many", "run " + s + " --compare --image " +
                                                   layoutWith("more.drv", firstItem + " 0x10 2 3"),
         3, "more.drv.state:2: expected LABEL OFFSET BYTES, found \"" + firstItem + " 0x10 2 3\""},
        {"a LoadEntry that does not answer", "run " + s + " --image " + noAnswer, 3,
         "noanswer.drv: LoadEntry did not answer the handshake: replyCode 0 (not 13), EntryTable at 0000:0000 (not "
         "inside the driver)"},
        {"info on a LoadEntry that does not answer", "info " + noAnswer, 3,
         "t3100 info: " + file("noanswer.drv").string() + ": LoadEntry did not answer the handshake"},
        {"a LoadEntry that leaves its words", "run " + s + " --image " + noRemove, 3,
         "noremove.drv: LoadEntry: SP moved by +0 instead of removing 4 bytes"},
        {"a script too long for a call list", "run " + manyCalls + " --calls " + quote(file("many.t3c").string()), 2,
         "many.t3100 has 70001 calls, more than the 65535 a call list (--calls) holds", {}, {"many.t3c"}},
        {"a huge number token", "run " + quote(script("huge.t3100", "SetColor " + hugeNumber + "\n").string()), 2,
         "value " + hugeNumber.substr(0, 40) + "\u2026 does not fit argument 1 (index) of SetColor"},
        {"a long option value", "run " + s + " --scale " + hugeNumber.substr(0, 100000), 2,
         "not '" + hugeNumber.substr(0, 40) + "\u2026'"},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> before;
        for (const std::string& f : c.unchanged) before.push_back(readFile(file(f)));
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.errHas), std::string::npos) << "stderr: " << o.err;
        EXPECT_EQ(o.err.find('\x1B'), std::string::npos) << "a raw escape reached the terminal";
        EXPECT_LT(o.err.size(), 1000u) << "the message is short";
        if (c.status == 2) {
            EXPECT_EQ(o.out, "") << "no call was made";
        }
        EXPECT_EQ(o.err.find("OpenDisplay"), std::string::npos) << "no fault is blamed on the first call";
        for (size_t k = 0; k < c.unchanged.size(); ++k) EXPECT_EQ(readFile(file(c.unchanged[k])), before[k]) << c.unchanged[k];
        for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(file(f))) << f;
    }
}

// An image read through a pipe (or /dev/stdin) is read once and works.
TEST_F(ToolCli, InfoAndRunReadAnImageFromAPipe) {
    const std::string image = host::configuredImagePath();
    const Outcome info = piped(image, "info /dev/stdin");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, tool("info " + quote(image)).out.replace(0, image.size(), "/dev/stdin"));
    EXPECT_NE(info.out.find("EntryTable at"), std::string::npos);

    const fs::path s = script("p.t3100", std::string(kOpen) + "DrawOval 320 200 90 60 1\n");
    const Outcome run = piped(image, "run " + quote(s.string()) + " --image /dev/stdin --fb " + quote(file("pipe.fb").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(tool("run " + quote(s.string()) + " --fb " + quote(file("file.fb").string())).status, 0);
    EXPECT_EQ(readFile(file("pipe.fb")), readFile(file("file.fb")));
    EXPECT_GT(litPixels(readFile(file("pipe.fb"))), 1000);

    const Outcome both = piped(s, "run - --image /dev/stdin");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("the script and the image cannot both be standard input"), std::string::npos) << both.err;
}

// `ops` prints the reference the build writes; a misspelt name or option
// gets the nearest one.
TEST_F(ToolCli, OpsPrintsTheReference) {
    const Outcome list = tool("ops");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, host::ops::listing());
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 53) << "a heading and one line per slot";
    EXPECT_NE(list.out.find("\n21 DrawOval           x y radiusX radiusY style\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n 4 GetScratchBuffer   -> DX:AX\n"), std::string::npos) << list.out;

    for (const char* name : {"DrawOval", "21"}) {
        const Outcome one = tool(std::string("ops ") + name);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.out, host::ops::entryText(host::ops::operations()[21]));
        EXPECT_NE(one.out.find("    radiusX  signed      horizontal radius, world units\n"), std::string::npos) << one.out;
    }
    const Outcome open = tool("ops OpenDisplay");
    EXPECT_NE(open.out.find("openStatus"), std::string::npos);
    EXPECT_NE(open.out.find("(the tool supplies it)"), std::string::npos) << open.out;

    const Outcome json = tool("ops --json");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, host::ops::json());

    const struct {
        std::string args;
        std::string err;
    } refused[] = {
        {"ops DrawOvl", "t3100 ops: unknown operation 'DrawOvl': did you mean DrawOval?\n"},
        {"ops 52", "t3100 ops: unknown operation '52'\n"},
        {"ops --jsn", "t3100 ops: unknown option '--jsn': did you mean --json?\n"},
        {"ops DrawLine MoveTo", "t3100 ops: more than one operation given\n"},
        {"ops --json DrawLine", "t3100 ops: --json prints the whole reference, not one operation\n"},
        {"run x --pgn a.png", "t3100 run: unknown option '--pgn': did you mean --png?\n"},
        {"opps", "t3100: unknown command 'opps': did you mean ops?\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args);
        const Outcome o = tool(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(o.out, "");
    }
}

// Every help text fits 80 columns; --version names the version and the
// image with its size.
TEST_F(ToolCli, HelpFitsEightyColumnsAndVersionNamesTheImage) {
    for (const char* args : {"--help", "run --help", "demo --help", "info --help", "show --help", "ops --help"}) {
        SCOPED_TRACE(args);
        const Outcome o = tool(args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_GT(o.out.size(), 100u);
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    const std::string image = host::configuredImagePath();
    const host::MzImage img = host::MzImage::readFile(image);
    const Outcome v = tool("--version");
    ASSERT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, "t3100 " T3100_VERSION " (the driver's load module as built: " + std::to_string(t3100_image::kLoadModuleBytes) +
                         " bytes)\nimage " + image + ": " + std::to_string(fs::file_size(image)) +
                         " bytes, a load module of " + std::to_string(img.loadModule().size()) + " bytes\n");
    // Another image through the variable, and one that cannot be read.
    writeFile(file("short.drv"), "MZ");
    const std::string cmd = "T3100_IMAGE=" + quote(file("short.drv").string()) + " " + quote(kTool) + " --version";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_NE(std::string(buf, n).find("image " + file("short.drv").string() + ": " + file("short.drv").string() +
                                       ": file of 2 bytes is too short for an MZ header"),
              std::string::npos)
        << std::string(buf, n);
}

// The largest call the help names returns within the default bound and
// takes no more than the help says, nor a tenth less.
TEST_F(ToolCli, TheLargestCallTakesWhatTheHelpSays) {
    const fs::path s = script("largest.t3100", "OpenDisplay 52\nSetZoom 52\nSetWindow 0 0 32759 20799\nSetOrigin 0 0\n"
                                               "DrawWideLine 0 20799 20799 0 32767 2\n");
    const Outcome o = tool("run --trace " + quote(s.string()));
    ASSERT_EQ(o.status, 0) << o.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.err, m, std::regex(":5: DrawWideLine.*, ([0-9]+) instructions"))) << o.err;
    const uint64_t measured = std::stoull(m[1]);
    const Outcome help = tool("run --help");
    ASSERT_TRUE(std::regex_search(help.out, m, std::regex("takes at most ([0-9]+) million"))) << help.out;
    const uint64_t figure = std::stoull(m[1]) * 1'000'000;
    EXPECT_LE(measured, figure) << "the figure is an upper bound";
    EXPECT_GE(measured, figure / 10 * 9) << "and within a tenth of the measured count: make it true again";
    EXPECT_GE(host::Cpu::kDefaultInstructionLimit / 4, std::stoull(m[1])) << "the default bound leaves four times the largest call";
}

TEST_F(ToolCli, InfoShowsHeaderEntryTableAndLoadEntryCases) {
    const Outcome o = tool("info --image " + quote(host::configuredImagePath()));
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* want : {"MZ header", "entry CS:IP                        0000:0000",
                             "-> \"Toshiba 3100  640x400 B&W\"", "ReturnStubs CB CA 0002 CA 0004",
                             "CA 0012\n", "51: ", "CopyRows", "loaderMagic 0xA55A (quiet)",
                             "    DOS calls: none\n    printed: nothing", "loaderMagic 0xA55B",
                             "int 21h AH=09h print", "replyWord 0xEEEE (left as the host set it)"})
        EXPECT_NE(o.out.find(want), std::string::npos) << want << "\n" << o.out;
    // replyCode 13 and the EntryTable's address in all three cases.
    const std::regex reply("replyCode 13, entryTablePtr [0-9A-F]{4}:0073");
    EXPECT_EQ(std::distance(std::sregex_iterator(o.out.begin(), o.out.end(), reply), std::sregex_iterator()), 3);
    // The banner is printed for 0xA55B and for any other magic, not for 0xA55A.
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '$') > 0, true);
    size_t printed = 0;
    for (size_t at = 0; (at = o.out.find("printed: \"", at)) != std::string::npos; ++at) ++printed;
    EXPECT_EQ(printed, 2u);
}

TEST_F(ToolCli, InfoShowsTheCodeAndDataExtentFromTheHeader) {
    const host::MzImage img = host::MzImage::readFile(host::configuredImagePath());
    ASSERT_TRUE(img.moduleMap().has_value()) << "the packer records the load module map";
    const host::LoadModuleMap& map = *img.moduleMap();
    EXPECT_GT(map.codeBytes, 0xDB) << "LoadEntry at 0xDB is code";
    EXPECT_LE(map.codeBytes, map.dataOffset);
    EXPECT_EQ(map.dataOffset % 16, 0) << "the data area starts on a paragraph";
    char want[160];
    std::snprintf(want, sizeof want, "Load module map\n  code                               0x0000-0x%04X (%u bytes)\n",
                  map.codeBytes - 1u, map.codeBytes);
    const Outcome o = tool("info --image " + quote(host::configuredImagePath()));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find(want), std::string::npos) << want << o.out;

    // A header without the record (another signature there).
    std::string bytes = readFile(host::configuredImagePath());
    bytes[28] = 'X';
    const fs::path p = file("no_map.drv");
    writeFile(p, bytes);
    const Outcome plain = tool("info --image " + quote(p.string()));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("Load module map                      not recorded in the header"), std::string::npos)
        << plain.out;
}

// `show` draws a frame-buffer dump exactly as `run` draws the screen it
// came from, at every scale and palette, and gives the dump back unchanged.
TEST_F(ToolCli, ShowDrawsAFrameBufferDumpAsRunDraws) {
    const fs::path s = script("s.t3100", std::string(kOpen) + "DrawLine 0 0 639 399\nDrawOval 320 200 50 30 1\n"
                                                              "DrawText \"SHOW\" 16 300\nFillRect 600 0 639 7\n");
    struct Case {
        const char* options;
    } cases[] = {{""}, {"--scale 2 --palette paper"}, {"--scale 3 --palette amber"}, {"--scale=16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto outputs = [&](const std::string& stem) {
            return " --png " + quote(file(stem + ".png").string()) + " --pbm " + quote(file(stem + ".pbm").string()) +
                   " --fb " + quote(file(stem + ".fb").string()) + " " + c.options;
        };
        const Outcome run = tool("run " + quote(s.string()) + outputs("run"));
        ASSERT_EQ(run.status, 0) << run.err;
        const Outcome show = tool("show " + quote(file("run.fb").string()) + outputs("show"));
        ASSERT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(show.out, "") << "a dump has no call results";
        for (const char* kind : {".png", ".pbm", ".fb"})
            EXPECT_TRUE(readFile(file(std::string("show") + kind)) == readFile(file(std::string("run") + kind)))
                << kind << " differs";
    }
}

// A results file as T3100DEM writes it: "T3RS", version 1, the number of
// calls, LoadEntry's AX; per call AX, DX and 14 out-bytes; the video memory.
TEST_F(ToolCli, ShowPrintsAResultsFilesCallsAndDrawsItsScreen) {
    const fs::path s = script("r.t3100", std::string(kOpen) + "DrawWideLine 20 20 600 380 9 1\n");
    ASSERT_EQ(tool("run " + quote(s.string()) + " --fb " + quote(file("r.fb").string()) + " --png " +
                   quote(file("r.png").string()) + " --scale 2")
                  .status,
              0);
    const std::string video = readFile(file("r.fb"));
    std::string results = std::string("T3RS") + '\x01' + '\0' + '\x02' + '\0' + '\x34' + '\x12';
    results += std::string("\x00\x00\xEE\xEE", 4) + std::string("\x5C\x9B\x00\xEE", 4) + std::string(10, '\xEE');
    results += std::string("\x7F\x02\x8F\x01", 4);
    for (int b = 0; b < 14; ++b) results += static_cast<char>(b);
    results += video;
    writeFile(file("r.t3r"), results);

    const Outcome o = tool("show " + quote(file("r.t3r").string()) + " --png " + quote(file("show.png").string()) +
                           " --scale 2 --fb " + quote(file("show.fb").string()));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "LoadEntry AX=1234\n"
                     "call 1: AX=0000 DX=EEEE out=9B5C EE00 EEEE EEEE EEEE EEEE EEEE\n"
                     "call 2: AX=027F DX=018F out=0100 0302 0504 0706 0908 0B0A 0D0C\n");
    EXPECT_TRUE(readFile(file("show.fb")) == video);
    EXPECT_TRUE(readFile(file("show.png")) == readFile(file("r.png")));

    // With the picture on standard output the call lines go beside it.
    const Outcome dash = tool("show " + quote(file("r.t3r").string()) + " --pbm -");
    ASSERT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out.substr(0, 11), "P4\n640 400\n");
    EXPECT_EQ(dash.err.substr(0, 18), "LoadEntry AX=1234\n");
}

TEST_F(ToolCli, ShowRefusesWhatIsNeitherADumpNorAResultsFile) {
    const std::string video(0x8000, '\0');
    const std::string head = std::string("T3RS") + '\x01' + '\0' + '\x01' + '\0' + '\0' + '\0';
    struct Case {
        const char* what;
        std::string bytes;
        std::string errHas;
    } cases[] = {
        {"empty", "", "not a results file of version 1"},
        {"a byte short of a dump", std::string(0x7FFF, '\0'), "not a results file of version 1"},
        {"a byte past a dump", std::string(0x8001, '\0'), "not a results file of version 1"},
        {"version 2", std::string("T3RS") + '\x02' + std::string(5, '\0') + video, "not a results file of version 1"},
        {"a call short", head + video, "results of 1 calls take 32796 bytes, not 32778"},
        {"a byte of video short", head + std::string(18, '\0') + video.substr(1), "not 32795"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file("bad"), c.bytes);
        const Outcome o = tool("show " + quote(file("bad").string()) + " --png " + quote(file("bad.png").string()));
        EXPECT_EQ(o.status, 3);
        EXPECT_NE(o.err.find("neither a 32,768-byte frame-buffer dump nor a results file"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(file("bad.png")));
    }
    const Outcome missing = tool("show " + quote(file("none").string()));
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find(file("none").string() + ": cannot open: No such file or directory"), std::string::npos)
        << missing.err;

    writeFile(file("v.fb"), video);
    const std::string fb = quote(file("v.fb").string());
    const struct {
        std::string args, errHas;
    } usage[] = {
        {"", "no FILE given"},
        {fb + " " + fb, "unexpected argument"},
        {fb + " --scale 0", "--scale takes a whole number from 1 to 16, not '0'"},
        {fb + " --palette green", "--palette is amber or paper, not 'green'"},
        {fb + " --png", "--png needs a value"},
        {fb + " --pbm - --fb -", "only one of --png, --pbm and --fb"},
        {fb + " --calls x", "unknown option '--calls'"},
    };
    for (const auto& u : usage) {
        SCOPED_TRACE(u.args);
        const Outcome o = tool("show " + u.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(u.errHas), std::string::npos) << o.err;
    }
}

}  // namespace
