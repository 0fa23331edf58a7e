// Driver scripts: one host call per line, read into calls that a session can
// make on either build of the driver.
//
//   # comment
//   OpenDisplay 2                 out-pointers are supplied by the runner
//   DrawLine 0 0 639 399          arguments in the host's call order
//   DrawText "Hello" 10 20        far pointers written as the data they point to
//   PlotPointList 3 points(100,100 5,0 0,5)
//   PutImage bits(F0F0 0F0F) 2 2 0 0 0 0 0
//   DrawScaledText bytes(0 0xFF) 0 0 1
//   Call 28 0 0 10 10             raw words, pushed as they stand
//
// The parser accepts any text and never throws on a bad script: the result
// names the first fault with its line and column.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/frame/entry_table.hpp"

namespace host::script {

// What one argument of an operation is, as a script sees it.
enum class ParamKind : uint8_t {
    Signed,       // signed 16-bit word
    Unsigned,     // unsigned 16-bit word
    Byte,         // byte in the low half of a word
    CountedText,  // far pointer to a length-prefixed string
    ZeroText,     // far pointer to a zero-terminated string
    Points,       // far pointer to a point list
    Bitmap,       // far pointer to a one-bit image
    Data,         // far pointer to bytes of no known layout
    // Far pointers the runner supplies itself; absent from the script.
    OutScratchSeg,     // word: the ScratchBuffer's segment
    OutOpenStatus,     // byte: the open operations' status
    OutMaxX,           // word
    OutMaxY,           // word
    OutRowDescriptor,  // three words: offset, segment, bytes per row
};

constexpr bool isPointer(ParamKind k) { return k >= ParamKind::CountedText; }
constexpr bool isOutPointer(ParamKind k) { return k >= ParamKind::OutScratchSeg; }
// "signed", "text", "points" ...: for messages.
const char* describe(ParamKind k);

// The arguments of an entry of the EntryTable in call order (one per
// argument, a far pointer counting once), worked out once per slot.
const std::vector<ParamKind>& paramsOf(const drv::EntryInfo& entry);
// Whether any argument of the entry is an out-pointer the runner supplies.
bool hasOutPointers(const drv::EntryInfo& entry);

struct Position {
    int line = 0;    // from 1
    int column = 0;  // from 1, in bytes
    bool operator==(const Position&) const = default;
};

// One argument given in the script: a number, or the bytes a far pointer
// will point to, already laid out as the operation reads them.
struct Argument {
    ParamKind kind;
    Position at;
    int32_t number = 0;
    std::vector<uint8_t> data;
};

struct Call {
    int slot = -1;
    Position at;                  // of the operation's name
    bool raw = false;             // written as `Call SLOT WORD...`
    std::vector<Argument> args;   // script arguments (out-pointers left out)
    std::vector<uint16_t> words;  // raw calls only
};

struct Error {
    Position at;
    std::string message;
};

struct Script {
    std::vector<Call> calls;
};

struct ParseResult {
    Script script;
    std::optional<Error> error;  // set: the script is refused, calls empty
};

// Bytes of host memory one call's data may take.
inline constexpr uint32_t kDataCapacity = 0xFF00;

// Bounds on what one script may hold, whatever feeds it.
inline constexpr size_t kMaxLineBytes = size_t{1} << 20;     // 1 MiB
inline constexpr size_t kMaxScriptBytes = size_t{16} << 20;  // 16 MiB, line ends included

ParseResult parse(std::string_view text);

// Fills `line` with the next line (without its '\n'), cut after `cap` bytes;
// false at the end of the script.
using LineSource = std::function<bool(std::string& line, size_t cap)>;
// Calls read one line at a time, stopping at the first fault; room is made
// for `expectedCalls` calls at the start.
ParseResult parseLines(const LineSource& next, size_t expectedCalls = 0);

// Receives each call as its line is read. The call is the reader's own and
// is overwritten by the next line's, so a sink that keeps it copies it.
using CallSink = std::function<void(const Call&)>;
// The same reading without a list of calls: each call goes to `sink` as it
// is read, until the first fault, which is returned (the sink has then had
// the calls of the lines before it).
std::optional<Error> readCalls(const LineSource& next, const CallSink& sink);
std::optional<Error> readCalls(std::string_view text, const CallSink& sink);

// Text as messages show it: backslash, controls and bytes past ASCII
// escaped (\\, \n, \r, \t, \xNN), and `quote` too when given.
std::string printable(std::string_view text, char quote = 0);

// A token as a message shows it: printable, and cut after its first
// kShownTokenBytes bytes with "…", so that a huge token does not fill the
// terminal.
inline constexpr size_t kShownTokenBytes = 40;
std::string printableToken(std::string_view text, char quote = 0);

// "FILE:LINE:COL: message"
std::string format(const std::string& file, const Error& error);

}  // namespace host::script
