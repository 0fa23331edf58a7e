#include "host/script_parser.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "host/counted.hpp"
#include "host/operation_reference.hpp"

namespace host::script {

namespace {

// ---- what the operations take ------------------------------------------------

struct PointerRole {
    const char* operation;
    int argument;  // index among the arguments (a far pointer counts once)
    ParamKind kind;
};

// Far-pointer arguments whose meaning the EntryTable's kinds do not tell.
constexpr PointerRole kPointerRoles[] = {
    {"OpenDisplay", 0, ParamKind::OutScratchSeg},
    {"OpenDisplay", 2, ParamKind::OutOpenStatus},
    {"OpenTables", 0, ParamKind::OutScratchSeg},
    {"OpenTables", 2, ParamKind::OutOpenStatus},
    {"GetScreenExtents", 0, ParamKind::OutMaxX},
    {"GetScreenExtents", 1, ParamKind::OutMaxY},
    {"CopyRows", 2, ParamKind::OutRowDescriptor},
    {"PlotPointList", 1, ParamKind::Points},
    {"PutImage", 0, ParamKind::Bitmap},
    {"DrawText", 0, ParamKind::CountedText},
    {"DrawTextRel", 0, ParamKind::CountedText},
    {"DrawScaledText", 0, ParamKind::CountedText},
    {"DrawScaledTextRel", 0, ParamKind::CountedText},
    {"DrawTextZ", 1, ParamKind::ZeroText},
    {"DrawTextZRel", 1, ParamKind::ZeroText},
    {"DrawScaledTextZ", 1, ParamKind::ZeroText},
    {"DrawScaledTextZRel", 1, ParamKind::ZeroText},
};

constexpr ParamKind pointerKind(std::string_view operation, int argument) {
    for (const PointerRole& r : kPointerRoles)
        if (r.argument == argument && operation == r.operation) return r.kind;
    return ParamKind::Data;
}

// ---- tokens of one line ------------------------------------------------------

enum class TokenKind { Number, String, Bytes, Points, Bits };

// One token of the line being read; tokens are kept from line to line so
// that their buffers are reused.
struct Token {
    TokenKind kind = TokenKind::Number;
    Position at;
    int64_t number = 0;          // Number
    std::string_view written;    // Number: its text (in the line) when it does not fit 64 bits
    std::vector<uint8_t> bytes;  // String, Bytes, Points, Bits
    std::vector<int> columns;    // String: the column each byte was written at
};

// How messages show a number: its value, or as written when it does not
// fit 64 bits. Made only for a message, since most numbers never need it.
std::string shownNumber(int64_t value, std::string_view written) {
    return written.empty() ? std::to_string(value) : printableToken(written);
}

// A number as read: its value, exact when it fits 64 bits, and its text
// when it does not.
struct Number {
    int64_t value = 0;
    std::string_view written;
    std::string shown() const { return shownNumber(value, written); }
};

struct Fault {
    Error error;
};

// What each byte is to the reader, looked up rather than compared.
enum CharClass : uint8_t { kBlank = 1, kLetter = 2, kDigit = 4, kEndsLexeme = 8 };  // ends: blank or '#'
constexpr std::array<uint8_t, 256> kCharClasses = [] {
    std::array<uint8_t, 256> t{};
    for (const char c : {' ', '\t', '\r', '\v', '\f'}) t[static_cast<uint8_t>(c)] = kBlank | kEndsLexeme;
    t['#'] = kEndsLexeme;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = kLetter;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = kLetter;
    t['_'] = kLetter;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = kDigit;
    return t;
}();
bool isOfClass(char c, uint8_t classes) { return (kCharClasses[static_cast<uint8_t>(c)] & classes) != 0; }
bool isSpace(char c) { return isOfClass(c, kBlank); }
bool isLetter(char c) { return isOfClass(c, kLetter); }
bool isDigit(char c) { return isOfClass(c, kDigit); }
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
constexpr size_t kMaxCountedBytes = 255;  // what a length byte counts

std::string range(int64_t lo, int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// Reads one line; every fault is thrown as a Fault carrying its position.
class LineReader {
public:
    LineReader(std::string_view text, int line) : s_(text), line_(line) {}

    Position here() const { return {line_, static_cast<int>(i_) + 1}; }
    bool atEnd() const { return i_ >= s_.size() || s_[i_] == '#'; }

    void skipSpace() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }

    [[noreturn]] void fail(Position at, std::string message) const { throw Fault{{at, std::move(message)}}; }

    std::string_view word() {
        const size_t from = i_;
        while (i_ < s_.size() && isOfClass(s_[i_], kLetter | kDigit)) ++i_;
        return s_.substr(from, i_ - from);
    }

    // The text up to the next separator, for messages.
    std::string_view lexeme() const {
        size_t j = i_;
        while (j < s_.size() && !isOfClass(s_[j], kEndsLexeme)) ++j;
        return s_.substr(i_, j - i_);
    }

    // A decimal or 0x-hexadecimal integer with an optional minus sign,
    // ending at a separator (or at `also`, inside a list).
    Number integer(const char* also = "") {
        if (std::optional<int64_t> v = plainDecimal(also)) return {*v, {}};
        const Position at = here();
        const std::string_view text = lexemeUntil(also);
        size_t j = 0;
        bool negative = false;
        if (j < text.size() && text[j] == '-') {
            negative = true;
            ++j;
        }
        int base = 10;
        if (j + 1 < text.size() && text[j] == '0' && (text[j + 1] == 'x' || text[j + 1] == 'X')) {
            base = 16;
            j += 2;
        }
        if (j >= text.size()) fail(at, "malformed number '" + printableToken(text) + "'");
        uint64_t value = 0;
        bool fits = true;
        for (; j < text.size(); ++j) {
            const int d = base == 16 ? hexValue(text[j]) : (isDigit(text[j]) ? text[j] - '0' : -1);
            if (d < 0) fail(at, "malformed number '" + printableToken(text) + "'");
            if (value > (kLargest - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) fits = false;
            if (fits) value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
        i_ += text.size();
        if (!fits) return {negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max(), text};
        const auto v = static_cast<int64_t>(value);
        return {negative ? -v : v, {}};
    }

    // The next token into t, whose buffers are reused.
    void next(Token& t) {
        t.kind = TokenKind::Number;
        t.at = here();
        t.number = 0;
        t.written = {};
        t.bytes.clear();
        t.columns.clear();
        const char c = s_[i_];
        if (c == '"') {
            t.kind = TokenKind::String;
            stringLiteral(t);
        } else if (const std::optional<int64_t> v = plainDecimal(""); v) {
            t.number = *v;
        } else if (c == '-' || isDigit(c)) {
            const Number n = integer();
            t.number = n.value;
            t.written = n.written;
        } else if (isLetter(c)) {
            const std::string_view name = word();
            if (i_ >= s_.size() || s_[i_] != '(')
                fail(t.at, "expected a number, a string, bytes(...), points(...) or bits(...), found '" + printableToken(name) + "'");
            ++i_;
            if (name == "bytes") {
                t.kind = TokenKind::Bytes;
                list(t.at, name, [&] {
                    const Position at = here();
                    const Number v = integer(")");
                    if (v.value < 0 || v.value > 0xFF) fail(at, "byte " + v.shown() + " is out of range 0..255");
                    t.bytes.push_back(static_cast<uint8_t>(v.value));
                });
            } else if (name == "points") {
                t.kind = TokenKind::Points;
                list(t.at, name, [&] { point(t.bytes); });
            } else if (name == "bits") {
                t.kind = TokenKind::Bits;
                list(t.at, name, [&] { hexBytes(t.bytes); });
            } else {
                fail(t.at, "unknown data form '" + printableToken(name) + "(': use bytes(...), points(...) or bits(...)");
            }
        } else {
            fail(t.at, "expected a number, a string, bytes(...), points(...) or bits(...), found '" +
                           printableToken(lexeme()) + "'");
        }
        if (i_ < s_.size() && !isOfClass(s_[i_], kEndsLexeme))
            fail(here(), "expected a blank between arguments, found '" + printableToken(lexeme()) + "'");
    }

private:
    // The common case in one pass: up to 18 decimal digits, which always
    // fit, with an optional minus, ending at a separator. Anything else
    // is left to the general reading and its messages.
    std::optional<int64_t> plainDecimal(const char* also) {
        size_t j = i_;
        const bool negative = j < s_.size() && s_[j] == '-';
        j += negative ? 1 : 0;
        const size_t first = j, last = std::min(s_.size(), first + 18);
        uint64_t value = 0;
        for (; j < last && isDigit(s_[j]); ++j) value = value * 10 + static_cast<uint64_t>(s_[j] - '0');
        if (j == first) return std::nullopt;
        if (j < s_.size() && !isOfClass(s_[j], kEndsLexeme) && (*also == 0 || !isOneOf(s_[j], also))) return std::nullopt;
        i_ = j;
        const auto v = static_cast<int64_t>(value);
        return negative ? -v : v;
    }

    static bool isOneOf(char c, const char* set) {
        for (; *set != 0; ++set)
            if (c == *set) return true;
        return false;
    }
    std::string_view lexemeUntil(const char* also) const {
        size_t j = i_;
        while (j < s_.size() && !isOfClass(s_[j], kEndsLexeme) && !isOneOf(s_[j], also)) ++j;
        return s_.substr(i_, j - i_);
    }

    // "..." with the escapes \\, \" and \xNN, each byte with its column.
    void stringLiteral(Token& t) {
        const Position open = here();
        std::vector<uint8_t>& bytes = t.bytes;
        ++i_;
        while (true) {
            if (i_ >= s_.size()) fail(open, "unterminated string");
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return;
            }
            t.columns.push_back(here().column);
            if (c != '\\') {
                bytes.push_back(static_cast<uint8_t>(c));
                ++i_;
                continue;
            }
            const Position esc = here();
            if (i_ + 1 >= s_.size()) fail(open, "unterminated string");
            const char e = s_[i_ + 1];
            if (e == '\\' || e == '"') {
                bytes.push_back(static_cast<uint8_t>(e));
                i_ += 2;
            } else if (e == 'x') {
                const int hi = i_ + 2 < s_.size() ? hexValue(s_[i_ + 2]) : -1;
                const int lo = i_ + 3 < s_.size() ? hexValue(s_[i_ + 3]) : -1;
                if (hi < 0 || lo < 0) fail(esc, "\\x takes two hexadecimal digits");
                bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
                i_ += 4;
            } else {
                fail(esc, "unknown escape '\\" + printableToken(std::string_view(&e, 1)) + "' (use \\\\, \\\" or \\xNN)");
            }
        }
    }

    // Items separated by blanks up to ')'.
    template <class Item>
    void list(Position open, std::string_view name, Item item) {
        // Items hold no ')' of their own, so an unclosed list shows before
        // any of its items is read.
        const size_t close = s_.find_first_of(")#", i_);
        if (close == std::string_view::npos || s_[close] != ')') fail(open, "unterminated " + std::string(name) + "(: missing ')'");
        while (true) {
            skipSpace();
            if (s_[i_] == ')') {
                ++i_;
                return;
            }
            item();
        }
    }

    // x,y with optional blanks around the comma, as two signed 16-bit words.
    void point(std::vector<uint8_t>& out) {
        int64_t xy[2];
        for (int k = 0; k < 2; ++k) {
            if (k == 1) {
                skipSpace();
                if (i_ >= s_.size() || s_[i_] != ',') fail(here(), "expected ',' between the x and y of a point");
                ++i_;
                skipSpace();
            }
            const Position at = here();
            if (i_ >= s_.size() || (s_[i_] != '-' && !isDigit(s_[i_])))
                fail(at, k == 0 ? "expected a point x,y" : "expected the y of a point");
            const Number n = integer(",)");
            xy[k] = n.value;
            if (xy[k] < -32768 || xy[k] > 32767)
                fail(at, "coordinate " + n.shown() + " is out of range " + range(-32768, 32767));
        }
        for (const int64_t v : xy) {
            const auto w = static_cast<uint16_t>(v);
            out.push_back(static_cast<uint8_t>(w));
            out.push_back(static_cast<uint8_t>(w >> 8));
        }
    }

    // A run of hexadecimal digit pairs, first pair first.
    void hexBytes(std::vector<uint8_t>& out) {
        const Position at = here();
        const std::string_view text = lexemeUntil(")");
        size_t j = 0;
        if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) j = 2;
        if (j >= text.size()) fail(at, "expected hexadecimal digits, found '" + printableToken(text) + "'");
        for (size_t k = j; k < text.size(); ++k)
            if (hexValue(text[k]) < 0) fail(at, "expected hexadecimal digits, found '" + printableToken(text) + "'");
        if ((text.size() - j) % 2 != 0) fail(at, "odd number of hexadecimal digits in '" + printableToken(text) + "'");
        for (; j < text.size(); j += 2) out.push_back(static_cast<uint8_t>(hexValue(text[j]) * 16 + hexValue(text[j + 1])));
        i_ += text.size();
    }

    std::string_view s_;
    int line_;
    size_t i_ = 0;
};

// ---- matching tokens to arguments ----------------------------------------------

const char* tokenName(TokenKind k) {
    switch (k) {
    case TokenKind::Number: return "a number";
    case TokenKind::String: return "a string";
    case TokenKind::Bytes: return "bytes(...)";
    case TokenKind::Points: return "points(...)";
    case TokenKind::Bits: return "bits(...)";
    }
    return "?";
}

const char* accepted(ParamKind k) {
    switch (k) {
    case ParamKind::CountedText:
    case ParamKind::ZeroText: return "a string or bytes(...)";
    case ParamKind::Points: return "points(...) or bytes(...)";
    case ParamKind::Bitmap: return "bits(...) or bytes(...)";
    default: return "bytes(...), bits(...), points(...) or a string";
    }
}

// Fills `a` (its buffer reused) from the token t for the argument `index`.
void argumentFrom(const drv::EntryInfo& e, int index, ParamKind kind, const Token& t, const LineReader& r, Argument& a) {
    a.kind = kind;
    a.at = t.at;
    a.number = 0;
    a.data.clear();
    const auto which = [&] {
        return "argument " + std::to_string(index + 1) + " (" + ops::operations()[e.slot].arguments[static_cast<size_t>(index)].name +
               ") of " + e.name;
    };
    if (!isPointer(kind)) {
        if (t.kind != TokenKind::Number)
            r.fail(t.at, which() + " is " + describe(kind) + ", not " + tokenName(t.kind));
        const int64_t lo = kind == ParamKind::Signed ? -32768 : 0;
        const int64_t hi = kind == ParamKind::Signed ? 32767 : kind == ParamKind::Byte ? 255 : 65535;
        if (t.number < lo || t.number > hi)
            r.fail(t.at, "value " + shownNumber(t.number, t.written) + " does not fit " + which() + " (" + describe(kind) +
                             ", " + range(lo, hi) + ")");
        a.number = static_cast<int32_t>(t.number);
        return;
    }
    const bool fits = t.kind == TokenKind::Bytes || kind == ParamKind::Data ||
                      (t.kind == TokenKind::String && (kind == ParamKind::CountedText || kind == ParamKind::ZeroText)) ||
                      (t.kind == TokenKind::Points && kind == ParamKind::Points) ||
                      (t.kind == TokenKind::Bits && kind == ParamKind::Bitmap);
    if (!fits || t.kind == TokenKind::Number)
        r.fail(t.at, which() + " points to " + describe(kind) + ": write " + accepted(kind) + ", not " +
                         tokenName(t.kind));
    if (t.kind == TokenKind::String && kind == ParamKind::CountedText) {
        if (t.bytes.size() > kMaxCountedBytes)
            r.fail({t.at.line, t.columns[kMaxCountedBytes]},
                   "a length-prefixed string holds at most 255 characters, this one has " +
                       std::to_string(t.bytes.size()));
        a.data.push_back(static_cast<uint8_t>(t.bytes.size()));
        a.data.insert(a.data.end(), t.bytes.begin(), t.bytes.end());
    } else if (t.kind == TokenKind::String && kind == ParamKind::ZeroText) {
        const auto zero = std::find(t.bytes.begin(), t.bytes.end(), uint8_t{0});
        if (zero != t.bytes.end())
            r.fail({t.at.line, t.columns[static_cast<size_t>(zero - t.bytes.begin())]},
                   "a zero byte would end this zero-terminated string early; write the text before it, or "
                   "bytes(...) for raw bytes");
        a.data.assign(t.bytes.begin(), t.bytes.end());
        a.data.push_back(0);
    } else {
        a.data.assign(t.bytes.begin(), t.bytes.end());
    }
}

void rawCall(Position at, const LineReader& r, std::span<const Token> tokens, Call& c) {
    c.at = at;
    c.raw = true;
    c.args.clear();
    c.words.clear();
    if (tokens.empty()) r.fail(r.here(), "Call takes a slot number 0..51 and the slot's words");
    const Token& s = tokens[0];
    if (s.kind != TokenKind::Number) r.fail(s.at, std::string("the slot of Call is a number, not ") + tokenName(s.kind));
    if (s.number < 0 || s.number >= drv::kEntryCount)
        r.fail(s.at, "slot " + shownNumber(s.number, s.written) + " does not exist (" + range(0, drv::kEntryCount - 1) + ")");
    c.slot = static_cast<int>(s.number);
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(c.slot)];
    for (size_t k = 1; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Number)
            r.fail(t.at, std::string("Call takes raw words only, not ") + tokenName(t.kind));
        if (t.number < -32768 || t.number > 65535)
            r.fail(t.at, "word " + shownNumber(t.number, t.written) + " does not fit 16 bits (" + range(-32768, 65535) + ")");
        if (c.words.size() == e.words)
            r.fail(t.at, "slot " + std::to_string(c.slot) + " (" + e.name + ") takes " + counted(e.words, "word") +
                             ", found " + std::to_string(tokens.size() - 1));
        c.words.push_back(static_cast<uint16_t>(t.number));
    }
    if (c.words.size() != e.words)
        r.fail(r.here(), "slot " + std::to_string(c.slot) + " (" + e.name + ") takes " + counted(e.words, "word") +
                             ", found " + std::to_string(c.words.size()));
}

void operationCall(int slot, Position at, const LineReader& r, std::span<const Token> tokens, Call& c) {
    const drv::EntryInfo& e = drv::kEntryTable[static_cast<size_t>(slot)];
    const std::vector<ParamKind>& params = paramsOf(e);
    size_t wanted = 0;
    for (const ParamKind k : params) wanted += isOutPointer(k) ? 0 : 1;
    if (tokens.size() != wanted) {
        const std::string counts = " takes " + std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") +
                                   (wanted ? " (" + ops::scriptArguments(ops::operations()[e.slot]) + ")" : "") + ", found " +
                                   std::to_string(tokens.size());
        r.fail(tokens.size() > wanted ? tokens[wanted].at : r.here(), e.name + counts);
    }

    c.slot = slot;
    c.at = at;
    c.raw = false;
    c.words.clear();
    c.args.resize(wanted);
    uint32_t dataBytes = 0;
    size_t next = 0;
    for (size_t k = 0; k < params.size(); ++k) {
        if (isOutPointer(params[k])) continue;
        Argument& a = c.args[next];
        argumentFrom(e, static_cast<int>(k), params[k], tokens[next], r, a);
        ++next;
        dataBytes += static_cast<uint32_t>(a.data.size());
    }
    if (dataBytes > kDataCapacity)
        r.fail(at, std::string(e.name) + "'s data takes " + std::to_string(dataBytes) + " bytes, more than the " +
                       std::to_string(kDataCapacity) + " bytes of host memory for it");
}

// Operation names hashed into a table built at compile time; the first
// slot of a name is the one found.
constexpr std::array<std::string_view, drv::kEntryCount> kEntryNames = [] {
    std::array<std::string_view, drv::kEntryCount> names{};
    for (const drv::EntryInfo& e : drv::kEntryTable) names[e.slot] = e.name;
    return names;
}();
// A few bytes and the length, not a walk over every byte: names differ
// enough there (the table is checked below to hold them close to their
// places).
constexpr uint32_t nameHash(std::string_view name) {
    if (name.empty()) return 0;
    const auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(name[i])); };
    const size_t n = name.size();
    return static_cast<uint32_t>(n) * 97u + at(0) * 7u + at(n - 1) * 31u + at(n / 2) * 3u + at((n * 3) / 4) * 13u;
}
constexpr size_t kNameTableSize = 256;  // a power of two, well over the slots
static_assert(kNameTableSize >= 2 * drv::kEntryCount);
constexpr std::array<int8_t, kNameTableSize> kSlotsByName = [] {
    std::array<int8_t, kNameTableSize> table{};
    table.fill(-1);
    for (const drv::EntryInfo& e : drv::kEntryTable) {
        if (drv::findEntry(e.name) != e.slot) continue;
        size_t i = nameHash(e.name) & (kNameTableSize - 1);
        while (table[i] >= 0) i = (i + 1) & (kNameTableSize - 1);
        table[i] = static_cast<int8_t>(e.slot);
    }
    return table;
}();

// The longest search of a name in the table.
constexpr size_t longestProbe() {
    size_t longest = 0;
    for (const drv::EntryInfo& e : drv::kEntryTable) {
        size_t probes = 1;
        for (size_t i = nameHash(e.name) & (kNameTableSize - 1); kEntryNames[static_cast<size_t>(kSlotsByName[i])] != e.name;
             i = (i + 1) & (kNameTableSize - 1))
            ++probes;
        longest = probes > longest ? probes : longest;
    }
    return longest;
}
static_assert(longestProbe() <= 3, "operation names crowd one place of the table: change nameHash");

// The slot of the operation of that name, or -1.
int slotNamed(std::string_view name) {
    for (size_t i = nameHash(name) & (kNameTableSize - 1); kSlotsByName[i] >= 0; i = (i + 1) & (kNameTableSize - 1))
        if (name == kEntryNames[static_cast<size_t>(kSlotsByName[i])]) return kSlotsByName[i];
    return -1;
}

std::string unknownOperation(std::string_view name) {
    std::string message = "unknown operation '" + printableToken(name) + "'";
    if (const std::optional<std::string> near = ops::nearestOperation(name)) message += ": did you mean " + *near + "?";
    return message;
}

// Reads lines into one call, keeping the tokens' and the call's buffers
// from line to line.
class LineParser {
public:
    // False for a line without a call (blank or comment); faults thrown.
    bool parse(std::string_view text, int line, Call& c) {
        LineReader r(text, line);
        r.skipSpace();
        if (r.atEnd()) return false;
        const Position at = r.here();
        if (!isLetter(text[static_cast<size_t>(at.column - 1)]))
            r.fail(at, "expected an operation name, found '" + printableToken(r.lexeme()) + "'");
        const std::string_view name = r.word();
        if (const std::string_view rest = r.lexeme(); !rest.empty())
            r.fail(at, unknownOperation(std::string(name) + std::string(rest)));
        const bool raw = name == "Call";
        const int slot = raw ? -1 : slotNamed(name);
        if (!raw && slot < 0) r.fail(at, unknownOperation(name));
        size_t count = 0;
        while (true) {
            r.skipSpace();
            if (r.atEnd()) break;
            if (count == tokens_.size()) tokens_.emplace_back();
            r.next(tokens_[count++]);
        }
        const std::span<const Token> tokens(tokens_.data(), count);
        if (raw)
            rawCall(at, r, tokens, c);
        else
            operationCall(slot, at, r, tokens, c);
        return true;
    }

private:
    std::vector<Token> tokens_;
};

}  // namespace

const char* describe(ParamKind k) {
    switch (k) {
    case ParamKind::Signed: return "signed";
    case ParamKind::Unsigned: return "unsigned";
    case ParamKind::Byte: return "byte";
    case ParamKind::CountedText:
    case ParamKind::ZeroText: return "text";
    case ParamKind::Points: return "points";
    case ParamKind::Bitmap: return "bitmap";
    case ParamKind::Data: return "data";
    case ParamKind::OutScratchSeg: return "scratchSegOut";
    case ParamKind::OutOpenStatus: return "openStatus";
    case ParamKind::OutMaxX: return "maxXOut";
    case ParamKind::OutMaxY: return "maxYOut";
    case ParamKind::OutRowDescriptor: return "descriptor";
    }
    return "?";
}

namespace {

std::vector<ParamKind> paramsFromKinds(const drv::EntryInfo& entry) {
    std::vector<ParamKind> params;
    for (int i = 0; entry.kinds[i] != 0; ++i) {
        const int argument = static_cast<int>(params.size());
        switch (entry.kinds[i]) {
        case 's': params.push_back(ParamKind::Signed); break;
        case 'u': params.push_back(ParamKind::Unsigned); break;
        case 'b': params.push_back(ParamKind::Byte); break;
        default: params.push_back(pointerKind(entry.name, argument)); break;
        }
    }
    return params;
}

}  // namespace

const std::vector<ParamKind>& paramsOf(const drv::EntryInfo& entry) {
    static const std::array<std::vector<ParamKind>, drv::kEntryCount> bySlot = [] {
        std::array<std::vector<ParamKind>, drv::kEntryCount> t;
        for (const drv::EntryInfo& e : drv::kEntryTable) t[e.slot] = paramsFromKinds(e);
        return t;
    }();
    return bySlot[entry.slot];
}

namespace {

// Whether an entry's far pointers (kind 'P', argument index counting each
// argument once) include one the runner supplies.
constexpr bool outPointersIn(const drv::EntryInfo& e) {
    for (int i = 0; e.kinds[i] != 0; ++i)
        if (e.kinds[i] == 'P' && isOutPointer(pointerKind(e.name, i))) return true;
    return false;
}

constexpr std::array<bool, drv::kEntryCount> kHasOutPointers = [] {
    std::array<bool, drv::kEntryCount> t{};
    for (const drv::EntryInfo& e : drv::kEntryTable) t[e.slot] = outPointersIn(e);
    return t;
}();

}  // namespace

bool hasOutPointers(const drv::EntryInfo& entry) { return kHasOutPointers[entry.slot]; }

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The script's bounds and the parsing of each line, for both ways of
// reading a script.
class ScriptReader {
public:
    explicit ScriptReader(const CallSink& sink) : sink_(sink) {}

    // Throws a Fault at the line's first fault.
    void line(std::string_view text, int line) {
        total_ += text.size() + 1;
        if (text.size() > kMaxLineBytes)
            throw Fault{{{line, static_cast<int>(kMaxLineBytes) + 1},
                         "line longer than " + std::to_string(kMaxLineBytes) + " bytes"}};
        if (total_ > kMaxScriptBytes)
            throw Fault{{{line, 1}, "the script goes on past " + std::to_string(kMaxScriptBytes) + " bytes"}};
        // A byte-order mark that an editor put before the first line is no
        // part of it; columns count from after it.
        if (line == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        if (parser_.parse(text, line, call_)) sink_(call_);
    }

private:
    const CallSink& sink_;
    LineParser parser_;
    Call call_;
    size_t total_ = 0;
};

}  // namespace

std::optional<Error> readCalls(const LineSource& next, const CallSink& sink) {
    ScriptReader reader(sink);
    std::string text;
    try {
        for (int line = 1; next(text, kMaxLineBytes + 1); ++line) reader.line(text, line);
    } catch (const Fault& f) {
        return f.error;
    }
    return std::nullopt;
}

std::optional<Error> readCalls(std::string_view text, const CallSink& sink) {
    ScriptReader reader(sink);
    try {
        // No line after the last line end.
        for (size_t from = 0, line = 1; from < text.size(); ++line) {
            size_t end = text.find('\n', from);
            if (end == std::string_view::npos) end = text.size();
            reader.line(text.substr(from, end - from), static_cast<int>(line));
            from = end + 1;
        }
    } catch (const Fault& f) {
        return f.error;
    }
    return std::nullopt;
}

namespace {

ParseResult collected(const auto& read, size_t expectedCalls) {
    ParseResult result;
    result.script.calls.reserve(expectedCalls);
    result.error = read([&](const Call& c) { result.script.calls.push_back(c); });
    if (result.error) result.script.calls.clear();
    return result;
}

}  // namespace

ParseResult parseLines(const LineSource& next, size_t expectedCalls) {
    return collected([&](const CallSink& sink) { return readCalls(next, sink); }, expectedCalls);
}

ParseResult parse(std::string_view text) {
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    return collected([&](const CallSink& sink) { return readCalls(text, sink); }, std::min<size_t>(lines, 0x10000));
}

std::string printable(std::string_view text, char quote) {
    std::string s;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || (quote != 0 && c == quote)) {
            s += '\\';
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (u < 0x20 || u >= 0x7F) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            s += "\\x";
            s += kDigits[u >> 4];
            s += kDigits[u & 15];
        } else {
            s += c;
        }
    }
    return s;
}

std::string printableToken(std::string_view text, char quote) {
    if (text.size() <= kShownTokenBytes) return printable(text, quote);
    return printable(text.substr(0, kShownTokenBytes), quote) + "\u2026";
}

std::string format(const std::string& file, const Error& error) {
    return file + ":" + std::to_string(error.at.line) + ":" + std::to_string(error.at.column) + ": " + error.message;
}

}  // namespace host::script
