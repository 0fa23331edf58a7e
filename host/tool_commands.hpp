// The t3100 command-line tool: its commands and what they share.
#pragma once
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cpu.hpp"
#include "host/packed_calls.hpp"
#include "host/screen_pictures.hpp"
#include "host/script_parser.hpp"

namespace tool {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDifference = 1;  // --compare found the builds apart
inline constexpr int kExitUsage = 2;       // bad command line or bad script
inline constexpr int kExitFailure = 3;     // image unreadable, a call faulted, a file not written

using Args = std::vector<std::string>;

int runCommand(const Args& args);
int demoCommand(const Args& args);
int infoCommand(const Args& args);
int showCommand(const Args& args);

// A whole number from 1 up, digits only.
std::optional<uint64_t> positiveNumber(const std::string& value);
// --scale's and --palette's values; false after printing the fault as the
// command's.
bool parseScale(const char* command, const std::string& value, int* scale);
bool parsePalette(const char* command, const std::string& value, host::Palette* palette);

// The screen's files an option names, "" for none.
struct Pictures {
    std::string png, pbm, fb;
    int scale = 1;
    host::Palette palette = host::Palette::Amber;
};
using OutputFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;  // path, bytes
// Every file encoded, before the first is written; throws when libpng fails.
OutputFiles encodePictures(std::span<const uint8_t> videoMemory, const Pictures& pictures);
// Each file whole, "-" standard output; throws std::runtime_error.
void writeOutputs(const OutputFiles& files);
int opsCommand(const Args& args);

// Prints "t3100 COMMAND: message" and where to find help on standard error;
// returns kExitUsage.
int usageFault(const char* command, const std::string& message);
// "unknown option '--pgn'", with the nearest of `known` when one is near.
std::string unknownOption(const std::string& option, std::initializer_list<std::string_view> known);
// Writes text to standard output; a failed write is reported (kExitFailure).
int writeStandardOutput(const std::string& text);

// A file option's value into `into`: false after printing the fault when
// the value is empty or the option was given before.
bool takePath(const char* command, const std::string& option, const std::string& value, std::string* into);

struct NamedFile {
    std::string what;  // "--png", "the script"
    std::string path;  // "" or "-": none
};
// The first output that is one of the inputs (the same file by device and
// inode, followed through links; only regular files count, since a device
// or a pipe is not overwritten), told as a message; nullopt when none is.
std::optional<std::string> outputOverwritingInput(const std::vector<NamedFile>& outputs,
                                                  const std::vector<NamedFile>& inputs);

// The demo's scene, a script (examples/demo.t3100, built in).
extern const char kDemoScene[];
inline constexpr const char* kDemoSceneName = "demo.t3100";

// What the largest image call within the driver's limits was measured to
// take at most, in millions of instructions (rounded up): a filled 45-degree wide line of width
// 32,767 with caps from corner to corner of the largest window at zoom 52
// (0..32759 x 0..20799), 32,767 parallel lines of 400 rows. The default
// bound leaves over four times that.
inline constexpr unsigned kLargestCallMillions = 60;

// Options of `run` and `demo`.
struct RunOptions {
    std::string script;  // run only; "-" reads standard input
    bool native = false, compare = false, trace = false;
    std::string png, pbm, fb, calls;
    int scale = 1;
    host::Palette palette = host::Palette::Amber;
    std::string image;
    uint64_t maxInstructions = host::Cpu::kDefaultInstructionLimit;
    // --clocks: each image call's instructions, 80286 clocks and time at
    // `mhz`, and their total; the wait states of the bus model.
    bool clocks = false;
    double mhz = 8;
    unsigned mainWaitStates = 0, videoWaitStates = 0;
    bool clockModelGiven = false;  // --mhz or --wait-states given
};

// Parses the options after the command name; returns false after printing
// the fault (or the help, with *help set).
bool parseRunOptions(const Args& args, bool wantScript, RunOptions* out, bool* help);

// Runs a script read whole under the options; returns the exit status.
int runScript(const std::string& name, const host::script::PackedScript& script, const RunOptions& options);

}  // namespace tool
