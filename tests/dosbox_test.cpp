// T3100.DRV on a real DOS: DOSBox runs T3100DEM.EXE, which loads the driver
// with DOS's overlay load, plays call lists written by the tool and writes
// what each call gave back and the video memory. Every scene must give what
// the native build gives for the same script; the player refuses broken
// call lists, hostile calls and files that are not display drivers with its
// own message and exit status, before anything of them runs, and leaves DOS
// with the memory it found.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/call_list.hpp"
#include "host/driver_session.hpp"
#include "host/image_path.hpp"
#include "host/screen_pictures.hpp"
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

// Every entry that takes a far pointer, n + 2 times in a row for n argument
// words: the player's turns of stack placement then split each pointer
// across the wrap at 0xFFFF of its stack segment once (dos/t3100dem.S).
std::string everyPlacement() {
    struct Line {
        const char* op;
        std::string (*arguments)(int r);  // of the r-th line
    };
    const Line lines[] = {
        {"OpenDisplay", [](int r) { return std::to_string(1 + r % 3); }},
        {"OpenTables", [](int r) { return std::to_string(1 + r % 2); }},
        {"GetScreenExtents", [](int) { return std::string(); }},
        {"PlotPointList", [](int r) { return "3 points(" + std::to_string(10 + 9 * r) + ",10 3,3 -3,3)"; }},
        {"PutImage", [](int r) { return "bits(F00F 0FF0 3C3C C3C3) 4 2 " + std::to_string(20 * r) + " 20 15 3 0"; }},
        {"DrawTextZ", [](int r) { return "30 \"zero " + std::to_string(r) + "\" 8 " + std::to_string(40 + 9 * r); }},
        {"DrawTextZRel", [](int r) { return "4 \"rel" + std::to_string(r) + "\" 2 0"; }},
        {"DrawScaledTextZ",
         [](int r) { return "9 \"Z" + std::to_string(r) + "\" " + std::to_string(200 + 30 * r) + " 60 1"; }},
        {"DrawScaledTextZRel", [](int r) { return "9 \"R" + std::to_string(r) + "\" 0 12 1"; }},
        {"DrawText", [](int r) { return "\"counted " + std::to_string(r) + "\" 300 " + std::to_string(150 + 9 * r); }},
        {"DrawTextRel", [](int r) { return "\"+" + std::to_string(r) + "\" 4 0"; }},
        {"DrawScaledText",
         [](int r) { return "\"S" + std::to_string(r) + "\" " + std::to_string(20 + 40 * r) + " 300 2"; }},
        {"DrawScaledTextRel", [](int r) { return "\"T" + std::to_string(r) + "\" 0 20 1"; }},
        {"CopyRows", [](int r) { return std::to_string(10 * r) + " 20"; }},
    };
    std::string script = kOpen;
    for (const Line& l : lines) {
        const int words = drv::kEntryTable[static_cast<size_t>(drv::findEntry(l.op))].words;
        for (int r = 0; r < words + 2; ++r) script += std::string(l.op) + " " + l.arguments(r) + "\n";
    }
    return script;
}

std::vector<Scene> scenes() {
    const fs::path examples = T3100_EXAMPLES_DIR;
    return {
        {"DEMO", readText(examples / "demo.t3100")},
        {"HELLO", readText(examples / "hello.t3100")},
        {"SHAPES", readText(examples / "shapes.t3100")},
        {"LINES", kOpen + "DrawLine 0 0 639 399\nDrawLineRel -300 -20\nDrawDottedLine 5 390 630 10\n"
                          "SetXorMode\nDrawTripleLine 10 300 600 120\nDrawTripleLineRel 0 -100\nSetOrMode\n"
                          "PlotPointList 4 points(320,200 3,3 -3,3 6,-9)\nPlotPointList 1 points(330,210 4,4)\n"
                          "DrawGridOffset 16 4 6\n"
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
                           "SetColor 0\nGetColor\nSetOrigin 3 5\nSaveState\nSetOrigin 0 0\nSetZoom 3\nRestoreState\n"
                           "GetZoom\nInvertRect 0 0 7 7\n"
                           "CloseTables\nOpenTables 1\nCall 9\n"},
        {"WRAP", everyPlacement()},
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

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// An MZ file's header size and image size fields set for `moduleBytes` bytes
// after the header, the file padded with zeros to hold them.
std::vector<uint8_t> withModuleBytes(std::vector<uint8_t> mz, uint32_t moduleBytes) {
    const uint32_t fileBytes = get16(mz, 8) * 16u + moduleBytes;
    put16(mz, 2, static_cast<uint16_t>(fileBytes % 512));
    put16(mz, 4, static_cast<uint16_t>((fileBytes + 511) / 512));
    mz.resize(fileBytes, 0);
    return mz;
}

// A driver of 128 bytes whose DriverHeader has the right shape and whose
// LoadEntry answers the handshake with `reply` and an EntryTable at 0000:0000.
std::vector<uint8_t> answeringDriver(uint16_t reply) {
    std::vector<uint8_t> module(128, 0);
    const uint8_t head[] = {0xE9, 0x5D, 0x00,                // jmp 0x60
                            0x50, 0x00, 0x00, 0x00,          // DeviceName at 0000:0050, relocated
                            'T',  'E',  'S',  'T', '\r', '\n', '$'};
    std::copy(std::begin(head), std::end(head), module.begin());
    module[0x50] = 'N';
    const uint8_t code[] = {0x55,                                      // push bp
                            0x89, 0xE5,                                // mov bp, sp
                            0xC4, 0x7E, 0x06,                          // les di, [bp+6]
                            0x26, 0xC7, 0x05, static_cast<uint8_t>(reply), static_cast<uint8_t>(reply >> 8),
                            0x26, 0xC7, 0x45, 0x02, 0x00, 0x00,        // mov word es:[di+2], 0
                            0x26, 0xC7, 0x45, 0x04, 0x00, 0x00,        // mov word es:[di+4], 0
                            0xB8, 0x10, 0x00,                          // mov ax, 16
                            0x5D,                                      // pop bp
                            0xCA, 0x04, 0x00};                         // retf 4
    std::copy(std::begin(code), std::end(code), module.begin() + 0x60);
    std::vector<uint8_t> mz(32, 0);
    mz[0] = 'M';
    mz[1] = 'Z';
    put16(mz, 6, 1);       // one relocation
    put16(mz, 8, 2);       // header paragraphs
    put16(mz, 12, 0xFFFF);
    put16(mz, 24, 28);     // the relocation table, its one entry: 0000:0005
    put16(mz, 28, 5);
    mz.insert(mz.end(), module.begin(), module.end());
    return withModuleBytes(mz, static_cast<uint32_t>(module.size()));
}

struct HostileDriver {
    const char* folder;  // 8.3: the player runs from there, beside this driver
    std::vector<uint8_t> bytes;
    const char* reason;  // after "not a display driver: ", or the whole message
};

std::vector<HostileDriver> hostileDrivers(const std::vector<uint8_t>& good) {
    const size_t headerBytes = get16(good, 8) * 16u;
    const size_t firstRelocation = get16(good, 24);
    const auto changed = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    std::string text;
    while (text.size() < 2000) text += "This is a text file, not a display driver.\r\n";
    const uint32_t moduleBytes = static_cast<uint32_t>(good.size() - headerBytes);
    const size_t bannerEnd = headerBytes + std::string(good.begin() + static_cast<long>(headerBytes), good.end()).find("\r\n$") + 2;
    return {
        {"TRUNC10", {good.begin(), good.begin() + 10}, "shorter than an MZ header"},
        {"HEAD100", {good.begin(), good.begin() + static_cast<long>(headerBytes) + 100},
         "the MZ header's sizes do not fit the file"},
        {"HALF", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, "the MZ header's sizes do not fit the file"},
        {"TEXTFILE", {text.begin(), text.end()}, "no MZ signature"},
        {"XXSIG", changed([](auto& b) { b[0] = b[1] = 'X'; }), "no MZ signature"},
        {"ZEROCODE", changed([&](auto& b) { std::fill(b.begin() + static_cast<long>(headerBytes), b.end(), 0); }),
         "no near jump into the load module at its start"},
        {"BIG118", withModuleBytes(good, 118 * 1024), "a load module larger than 64 KB"},
        {"BIG700", withModuleBytes(good, 700 * 1024), "a load module larger than 64 KB"},
        {"HDRFFFF", changed([](auto& b) { put16(b, 8, 0xFFFF); }), "the MZ header's sizes do not fit the file"},
        {"RELHIGH", changed([&](auto& b) { put16(b, firstRelocation, 0xFFFF), put16(b, firstRelocation + 2, 0xF000); }),
         "a relocation outside the load module"},
        {"RELEND", changed([&](auto& b) { put16(b, firstRelocation, static_cast<uint16_t>(moduleBytes - 1)),
                                          put16(b, firstRelocation + 2, 0); }),
         "a relocation outside the load module"},
        {"RELTABLE", changed([](auto& b) { put16(b, 24, 0xFFF0); }), "a relocation table outside the MZ header"},
        {"NAMEOUT", changed([&](auto& b) { put16(b, headerBytes + 3, 0xFFF0); }), "a device name outside the load module"},
        {"NOBANNER", changed([&](auto& b) { b[bannerEnd] = ' '; }), "no banner ending in CR, LF and a dollar sign"},
        {"TABLE00", answeringDriver(13), nullptr},
        {"NOREPLY", answeringDriver(12), nullptr},
    };
}

// A call the tool would not write: its slot, its words in push order and
// which of them the player replaces by the host data block's segment.
struct RawCall {
    uint8_t slot;
    std::vector<uint16_t> words;
    uint16_t segmentMask = 0;
};

struct HostileList {
    const char* name;
    std::string script;  // played first
    RawCall refused;
    const char* message;
};

// The call list of `script` with `last` after its calls.
std::vector<uint8_t> listEndingWith(const std::string& script, const RawCall& last) {
    std::vector<uint8_t> b = host::encodeCallList(host::script::parse(script).script.calls);
    put16(b, 6, static_cast<uint16_t>(get16(b, 6) + 1));
    b.push_back(last.slot);
    b.push_back(static_cast<uint8_t>(last.words.size()));
    b.push_back(static_cast<uint8_t>(last.segmentMask));
    b.push_back(static_cast<uint8_t>(last.segmentMask >> 8));
    for (const uint16_t w : last.words) b.push_back(static_cast<uint8_t>(w)), b.push_back(static_cast<uint8_t>(w >> 8));
    b.push_back(0);  // no data
    b.push_back(0);
    return b;
}

// Calls the player refuses before making them (exit status 2). The last two
// open the display, or only the tables, and fill the screen first.
std::vector<HostileList> hostileLists() {
    return {
        {"FEWER", "", {28, {1, 2, 3}}, "call 1 (DrawLine): the list gives 3, the operation takes 4 words"},
        {"MORE", "", {7, {5}}, "call 1 (GetColor): the list gives 1, the operation takes 0 words"},
        {"PTRVEC", "", {37, {0, 0, 10, 20}}, "call 1 (DrawText): a far pointer outside the host data block"},
        {"PTRDESC", "", {51, {10, 20, 0x1234, 0}}, "call 1 (CopyRows): a far pointer outside the host data block"},
        {"PTROPEN", "", {0, {0, 0x10, 2, 0x1234, 0x12}, 0x0001},
         "call 1 (OpenDisplay): a far pointer outside the host data block"},
        {"CLOSE", "OpenDisplay 2\nFillRect 0 0 639 399\n", {7, {5}},
         "call 3 (GetColor): the list gives 1, the operation takes 0 words"},
        {"NOCLOSE", "OpenTables 1\nFillRect 0 0 639 399\n", {7, {5}},
         "call 3 (GetColor): the list gives 1, the operation takes 0 words"},
    };
}

// A .COM program that says whether the screen at B800:0000 holds text (an
// attribute byte of 07h at offset 1, as setting text mode leaves it) or the
// filled graphics screen.
std::vector<uint8_t> screenProbe() {
    return {0xB8, 0x00, 0xB8,                    // mov ax, 0xB800
            0x8E, 0xC0,                          // mov es, ax
            0xBA, 0x18, 0x01,                    // mov dx, text
            0x26, 0x80, 0x3E, 0x01, 0x00, 0x07,  // cmp byte es:[1], 7
            0x74, 0x03,                          // je print
            0xBA, 0x1D, 0x01,                    // mov dx, graphics
            0xB4, 0x09,                          // print: mov ah, 9
            0xCD, 0x21,                          // int 21h
            0xC3,                                // ret
            'T', 'E', 'X', 'T', '$', 'G', 'R', 'A', 'P', 'H', 'I', 'C', 'S', '$'};
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The driver packed again by the build's packer with its load module
// lengthened by zeros (words that start at zero, taken into the file), so
// that a file with the tight header (the fields, the map, the table) would
// end on the floppy's cluster boundaries (two sectors) and between them on
// a sector boundary. Each lies with the player in its own folder of `floppy`;
// returns the folders.
std::vector<std::string> addLengthenedDrivers(const fs::path& work, const fs::path& floppy) {
    std::vector<uint8_t> info = readBytes(T3100_IMAGE_INFO);
    const auto word = [&](size_t i) {
        return static_cast<uint32_t>(info[4 * i] | info[4 * i + 1] << 8 | info[4 * i + 2] << 16 | info[4 * i + 3] << 24);
    };
    const auto setWord = [&](size_t i, uint32_t v) {
        for (size_t b = 0; b < 4; ++b) info[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    const uint32_t relocations = word(2);
    const size_t fileEndWord = 3 + relocations + 2;
    if (info.size() < 4 * (fileEndWord + 1)) throw std::runtime_error("the image's information has no file end");
    const uint32_t header = (36 + 4 * relocations + 15) / 16 * 16;
    const uint32_t firstCluster = (header + word(fileEndWord)) / 1024 * 1024 + 1024;
    std::vector<std::string> folders;
    for (const uint32_t fileBytes : {firstCluster, firstCluster + 512, firstCluster + 1024}) {
        const std::string folder = "LEN" + std::to_string(fileBytes);
        const fs::path dir = work / folder;
        fs::create_directories(dir);
        const uint32_t moduleBytes = fileBytes - header;
        setWord(1, std::max(word(1), moduleBytes));  // the image's end
        setWord(fileEndWord, moduleBytes);
        writeBytes(dir / "T3100.info", info);
        run(std::string(T3100_MZPACK) + " " + T3100_IMAGE_BIN + " " + (dir / "T3100.info").string() + " " +
            (dir / "T3100.DRV").string() + " " + (dir / "layout.hpp").string());
        fs::remove(dir / "T3100.info");
        fs::remove(dir / "layout.hpp");
        fs::copy_file(T3100_DEMO_EXE, dir / "T3100DEM.EXE");
        run(std::string(T3100_MCOPY) + " -i " + floppy.string() + " -s " + dir.string() + " ::");
        folders.push_back(folder);
    }
    return folders;
}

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
        batch += "T3100DEM /? > USAGE.OUT\r\n" + statusLines("USAGE");

        // Hostile drivers and call lists, between two looks at DOS's free memory.
        batch += "MEM > MEMBEFOR.OUT\r\n";
        writeBytes(dir_ / "c" / "GOOD.T3C", good);
        const std::string image = readText(host::configuredImagePath());
        for (const HostileDriver& d : hostileDrivers({image.begin(), image.end()})) {
            const std::string f = d.folder;
            fs::create_directories(dir_ / "c" / f);
            fs::copy_file(T3100_DEMO_EXE, dir_ / "c" / f / "T3100DEM.EXE");
            writeBytes(dir_ / "c" / f / "T3100.DRV", d.bytes);
            batch += f + "\\T3100DEM GOOD.T3C " + f + ".T3R > " + f + ".OUT\r\n" + statusLines(f);
        }
        writeBytes(dir_ / "c" / "PROBE.COM", screenProbe());
        for (const HostileList& l : hostileLists()) {
            const std::string n = l.name;
            writeBytes(dir_ / "c" / (n + ".T3C"), listEndingWith(l.script, l.refused));
            batch += "T3100DEM " + n + ".T3C " + n + ".T3R > " + n + ".OUT\r\n" + statusLines(n) + "PROBE > " + n +
                     ".SCR\r\n";
        }
        writeBytes(dir_ / "c" / "SAME.T3C", good);
        batch += "T3100DEM SAME.T3C C:\\SAME.T3C > SAME.OUT\r\n" + statusLines("SAME");
        batch += "MEM > MEMAFTER.OUT\r\n";
        // The floppy image attached as drive A: the player runs from it, with
        // the driver and the call list it holds.
        fs::copy_file(T3100_FLOPPY_IMAGE, dir_ / "T3100.IMA");
        batch += "IMGMOUNT A " + (dir_ / "T3100.IMA").string() + " -t floppy > NUL\r\n"
                 "A:\\T3100DEM A:\\HELLO.T3C C:\\FLOPPY.T3R > FLOPPY.OUT\r\n" + statusLines("FLOPPY");
        try {
            lengthened_ = addLengthenedDrivers(dir_ / "lengthened", dir_ / "T3100.IMA");
        } catch (const std::exception& e) {
            setupFault_ = e.what();
            return;
        }
        for (const std::string& f : lengthened_)
            batch += "A:\\" + f + "\\T3100DEM A:\\HELLO.T3C C:\\" + f + ".T3R > " + f + ".OUT\r\n" + statusLines(f);
        batch += "EXIT\r\n";
        std::ofstream(dir_ / "c" / "PLAYALL.BAT", std::ios::binary) << "@ECHO OFF\r\n" + batch;

        if (std::system("command -v dosbox > /dev/null 2>&1") != 0) {
            setupFault_ = "dosbox is not installed: install the Debian package dosbox (scripts/setup-deps.sh test does)";
            return;
        }
        // A DOSBox that ignores SIGTERM is killed 5 s after the timeout.
        const std::string run = "cd " + dir_.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                                (dir_ / "home").string() + " timeout --kill-after=5 " +
                                std::to_string(kDosBoxSeconds) + " dosbox -conf dosbox.conf -c \"mount c " +
                                (dir_ / "c").string() + "\" -c c: -c PLAYALL.BAT > dosbox.log 2>&1";
        const int status = std::system(run.c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (code == 124 || code == 137)
            setupFault_ = "dosbox did not end within " + std::to_string(kDosBoxSeconds) + " s and was " +
                          (code == 137 ? "killed with SIGKILL" : "stopped") + "; see " + (dir_ / "dosbox.log").string();
        else if (code != 0)
            setupFault_ = "dosbox ended with status " + std::to_string(code) + "; see " + (dir_ / "dosbox.log").string();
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

    static constexpr int kDosBoxSeconds = 60;
    static inline fs::path dir_;
    static inline std::string setupFault_;
    static inline std::vector<std::string> lengthened_;  // folders on A:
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

TEST_F(DosBox, FilesThatAreNotDisplayDriversAreRefusedBeforeAnyCall) {
    const std::string image = readText(host::configuredImagePath());
    for (const HostileDriver& d : hostileDrivers({image.begin(), image.end()})) {
        SCOPED_TRACE(d.folder);
        const std::string said = readText(file(std::string(d.folder) + ".OUT"));
        const std::string want = d.reason != nullptr ? std::string("T3100DEM: not a display driver: ") + d.reason + " (C:\\" +
                                                           d.folder + "\\T3100.DRV)\r\n"
                                                     : "T3100DEM: the driver did not answer the handshake\r\n";
        EXPECT_EQ(said, want);
        EXPECT_EQ(exitStatus(d.folder), 3);
        EXPECT_FALSE(fs::exists(file(std::string(d.folder) + ".T3R"))) << "the player went on to the call list";
    }
}

TEST_F(DosBox, HostileCallsAreRefusedAndAnOpenDisplayIsClosed) {
    for (const HostileList& l : hostileLists()) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(readText(file(std::string(l.name) + ".OUT")), std::string("T3100DEM: ") + l.message + "\r\n");
        EXPECT_EQ(exitStatus(l.name), 2);
    }
    // The display opened by the list is closed on the way out (text mode is
    // set again); one whose tables alone were opened is left as it is.
    EXPECT_EQ(readText(file("CLOSE.SCR")), "TEXT");
    EXPECT_EQ(readText(file("NOCLOSE.SCR")), "GRAPHICS");
}

TEST_F(DosBox, TheResultsFileMayNotBeTheCallList) {
    EXPECT_EQ(readText(file("SAME.OUT")), "T3100DEM: the results file is the call list: C:\\SAME.T3C\r\n");
    EXPECT_EQ(exitStatus("SAME"), 1);
    const std::string list = readText(file("SAME.T3C"));
    EXPECT_TRUE(list == readText(file("GOOD.T3C"))) << "the call list was overwritten: " << list.size() << " bytes now";
}

// The player on the floppy image plays its HELLO.T3C as the native build
// plays examples/hello.t3100, and `t3100 show` turns the results file it
// wrote into that picture, printing a line for LoadEntry and each call.
TEST_F(DosBox, TheFloppyImagePlaysAndShowDrawsItsResults) {
    EXPECT_EQ(readText(file("FLOPPY.OUT")), "");
    EXPECT_EQ(exitStatus("FLOPPY"), 0);
    const std::string pbm = (dir_ / "floppy.pbm").string(), lines = (dir_ / "floppy.txt").string();
    const std::string show = std::string(T3100_TOOL) + " show " + file("FLOPPY.T3R").string() + " --pbm " + pbm + " > " + lines;
    ASSERT_EQ(std::system(show.c_str()), 0) << show;

    const host::script::ParseResult parsed = host::script::parse(readText(fs::path(T3100_EXAMPLES_DIR) / "hello.t3100"));
    host::DriverSession native(host::Build::Native);
    for (const host::script::Call& c : parsed.script.calls) native.run(c);
    const std::vector<uint8_t> want = host::encodePbm(native.videoMemory());
    EXPECT_TRUE(readText(pbm) == std::string(want.begin(), want.end())) << "show's picture is not the native build's";
    const std::string printed = readText(lines);
    EXPECT_EQ(static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n')), parsed.script.calls.size() + 1)
        << printed;
    EXPECT_EQ(printed.rfind("LoadEntry AX=", 0), 0u) << printed;
}

// The driver packed at lengths whose files, with the tight header, would
// end on a cluster or a sector boundary of the floppy: each plays
// HELLO.T3C from A: as the native build plays examples/hello.t3100.
TEST_F(DosBox, DriversOfEveryLengthPlayFromTheFloppy) {
    ASSERT_EQ(lengthened_.size(), 3u);
    const host::script::ParseResult parsed = host::script::parse(readText(fs::path(T3100_EXAMPLES_DIR) / "hello.t3100"));
    host::DriverSession native(host::Build::Native);
    for (const host::script::Call& c : parsed.script.calls) native.run(c);
    const std::span<const uint8_t> video = native.videoMemory();
    for (const std::string& f : lengthened_) {
        SCOPED_TRACE(f + ": a file of " + std::to_string(fs::file_size(dir_ / "lengthened" / f / "T3100.DRV")) +
                     " bytes");
        EXPECT_EQ(readText(file(f + ".OUT")), "");
        EXPECT_EQ(exitStatus(f), 0);
        const std::string bytes = readText(file(f + ".T3R"));
        std::string fault;
        const std::optional<host::PlayedList> played = host::decodeResults(
            {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &fault);
        if (!played) {
            ADD_FAILURE() << fault;
            continue;
        }
        EXPECT_EQ(played->calls.size(), parsed.script.calls.size());
        EXPECT_TRUE(std::equal(played->video.begin(), played->video.end(), video.begin(), video.end()))
            << "the screen is not the native build's";
    }
}

TEST_F(DosBox, RefusalsLeaveDosItsMemory) {
    const std::string before = readText(file("MEMBEFOR.OUT")), after = readText(file("MEMAFTER.OUT"));
    EXPECT_NE(before.find("free conventional memory"), std::string::npos) << before;
    EXPECT_EQ(after, before);
}

}  // namespace
