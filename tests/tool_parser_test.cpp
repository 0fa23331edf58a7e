// The script parser: the forms it accepts and what they become, the forms it
// refuses with the message and position of the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "driver/frame/entry_table.hpp"
#include "host/script_parser.hpp"

namespace {

using host::script::Call;
using host::script::ParamKind;
using host::script::parse;

// What one accepted line turns into: the slot, and for each script argument
// its number or its bytes (raw calls: their words).
struct Accepted {
    const char* text;
    int slot;
    std::vector<int32_t> numbers;       // numeric arguments, in order
    std::vector<uint8_t> data;          // bytes of the (single) pointer argument
    std::vector<uint16_t> words = {};   // raw calls
    bool raw = false;
};

std::vector<uint8_t> counted(const std::string& s) {
    std::vector<uint8_t> v(s.size() + 1);
    v[0] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), v.begin() + 1);
    return v;
}

std::vector<uint8_t> zeroEnded(const std::string& s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

std::vector<uint8_t> wordsLe(std::initializer_list<int> ws) {
    std::vector<uint8_t> v;
    for (const int w : ws) {
        v.push_back(static_cast<uint8_t>(w & 0xFF));
        v.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return v;
}

int slot(const char* name) { return drv::findEntry(name); }

TEST(ScriptParser, AcceptedForms) {
    const Accepted cases[] = {
        {"DrawLine 0 0 639 399", slot("DrawLine"), {0, 0, 639, 399}, {}},
        {"  DrawLine -5 0x10 -0x10 32767   # a comment", slot("DrawLine"), {-5, 16, -16, 32767}, {}},
        {"DrawLine -32768 0X7fff 0 0", slot("DrawLine"), {-32768, 32767, 0, 0}, {}},
        {"SetColor 255", slot("SetColor"), {255}, {}},
        {"SetColor 0xFF#comment at once", slot("SetColor"), {255}, {}},
        {"SetZoom 65535", slot("SetZoom"), {65535}, {}},
        {"\tSetOrigin\t1\t2\r", slot("SetOrigin"), {1, 2}, {}},
        {"DrawText \"A\\\"B\\\\\\x41\" 1 2", slot("DrawText"), {1, 2}, counted("A\"B\\A")},
        {"DrawText \"\" 0 8", slot("DrawText"), {0, 8}, counted("")},
        {"DrawText \"# not a comment\" 0 8", slot("DrawText"), {0, 8}, counted("# not a comment")},
        {"DrawTextRel \"\\xD2\\x00\" 0 8", slot("DrawTextRel"), {0, 8}, counted(std::string("\xD2\0", 2))},
        {"DrawTextZ 10 \"AB\" 3 4", slot("DrawTextZ"), {10, 3, 4}, zeroEnded("AB")},
        {"DrawScaledTextZRel -1 \"x\" 0 0 -2", slot("DrawScaledTextZRel"), {-1, 0, 0, -2}, zeroEnded("x")},
        {"DrawScaledText bytes(0 0xFF) 0 0 1", slot("DrawScaledText"), {0, 0, 1}, {0x00, 0xFF}},
        {"DrawScaledTextZ 5 bytes() 0 0 2", slot("DrawScaledTextZ"), {5, 0, 0, 2}, {}},
        {"DrawText bytes( 3 65 66 67 ) 0 8", slot("DrawText"), {0, 8}, {3, 65, 66, 67}},
        {"PlotPointList 3 points(100,100 5,0 -1 , -2)", slot("PlotPointList"), {3},
         wordsLe({100, 100, 5, 0, -1, -2})},
        {"PlotPointList 0 points(-32768,32767)", slot("PlotPointList"), {0}, wordsLe({-32768, 32767})},
        {"PlotPointList 1 bytes(1 0 2 0)", slot("PlotPointList"), {1}, {1, 0, 2, 0}},
        {"PutImage bits(F00F 0x80 a5) 2 1 0 0 0 0 0", slot("PutImage"), {2, 1, 0, 0, 0, 0, 0}, {0xF0, 0x0F, 0x80, 0xA5}},
        {"PutImage bytes(1 2) 1 2 -3 -4 65535 0 255", slot("PutImage"), {1, 2, -3, -4, 65535, 0, 255}, {1, 2}},
        // Out-pointers are the runner's: only the other arguments are written.
        {"OpenDisplay 4", slot("OpenDisplay"), {4}, {}},
        {"OpenTables 0", slot("OpenTables"), {0}, {}},
        {"GetScreenExtents", slot("GetScreenExtents"), {}, {}},
        {"CopyRows 390 20", slot("CopyRows"), {390, 20}, {}},
        {"GetColor # nothing else", slot("GetColor"), {}, {}},
        {"Call 28 0 0 0xFFFF -1", 28, {}, {}, {0, 0, 0xFFFF, 0xFFFF}, true},
        {"Call 48", 48, {}, {}, {}, true},
        {"Call 0 1 2 3 4 65535", 0, {}, {}, {1, 2, 3, 4, 65535}, true},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        const host::script::ParseResult r = parse(c.text);
        ASSERT_FALSE(r.error) << r.error->message << " at column " << r.error->at.column;
        ASSERT_EQ(r.script.calls.size(), 1u);
        const Call& call = r.script.calls[0];
        EXPECT_EQ(call.slot, c.slot);
        EXPECT_EQ(call.raw, c.raw);
        EXPECT_EQ(call.words, c.words);
        std::vector<int32_t> numbers;
        std::vector<uint8_t> data;
        int pointers = 0;
        for (const host::script::Argument& a : call.args) {
            EXPECT_FALSE(host::script::isOutPointer(a.kind));
            if (host::script::isPointer(a.kind)) {
                data = a.data;
                ++pointers;
            } else {
                numbers.push_back(a.number);
            }
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(data, c.data);
        EXPECT_LE(pointers, 1);
    }
}

TEST(ScriptParser, LinesCommentsAndPositions) {
    const host::script::ParseResult r = parse("# heading\n\n   \nSetColor 1\r\n  # indented comment\n   DrawLine 1 2 3 4");
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.script.calls.size(), 2u);
    EXPECT_EQ(r.script.calls[0].at, (host::script::Position{4, 1}));
    EXPECT_EQ(r.script.calls[1].at, (host::script::Position{6, 4}));
    EXPECT_EQ(r.script.calls[1].args[2].at, (host::script::Position{6, 17}));
    EXPECT_TRUE(parse("").script.calls.empty());
    EXPECT_FALSE(parse("").error);
}

// A UTF-8 byte-order mark before the first line is skipped, and columns
// count from after it; anywhere else it is text like any other.
TEST(ScriptParser, ByteOrderMarkAtTheStartIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    const host::script::ParseResult r = parse(bom + "SetColor 1\nGetColor\n");
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_EQ(r.script.calls.size(), 2u);
    EXPECT_EQ(r.script.calls[0].at, (host::script::Position{1, 1}));
    EXPECT_EQ(r.script.calls[0].args[0].at, (host::script::Position{1, 10}));
    EXPECT_FALSE(parse(bom).error) << "a mark alone is an empty script";
    EXPECT_FALSE(parse(bom + "# only a comment\n").error);

    const host::script::ParseResult bad = parse(bom + "SetColor x\n");
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->at, (host::script::Position{1, 10}));
    const host::script::ParseResult second = parse("SetColor 1\n" + bom + "GetColor\n");
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->at, (host::script::Position{2, 1}));
    EXPECT_EQ(second.error->message, "expected an operation name, found '\\xEF\\xBB\\xBFGetColor'");
    const host::script::ParseResult twice = parse(bom + bom + "GetColor\n");
    ASSERT_TRUE(twice.error) << "only one mark is skipped";
    EXPECT_EQ(twice.error->at, (host::script::Position{1, 1}));
}

// Kinds the runner supplies never appear among the script's arguments, and
// the text, point and bitmap pointers are where the operations read them.
TEST(ScriptParser, ArgumentKindsOfTheEntries) {
    struct Expect {
        const char* name;
        std::vector<ParamKind> params;
    };
    const Expect cases[] = {
        {"OpenDisplay", {ParamKind::OutScratchSeg, ParamKind::Unsigned, ParamKind::OutOpenStatus}},
        {"GetScreenExtents", {ParamKind::OutMaxX, ParamKind::OutMaxY}},
        {"CopyRows", {ParamKind::Unsigned, ParamKind::Unsigned, ParamKind::OutRowDescriptor}},
        {"PlotPointList", {ParamKind::Signed, ParamKind::Points}},
        {"DrawTextZ", {ParamKind::Signed, ParamKind::ZeroText, ParamKind::Signed, ParamKind::Signed}},
        {"DrawScaledTextRel", {ParamKind::CountedText, ParamKind::Signed, ParamKind::Signed, ParamKind::Signed}},
        {"PutImage",
         {ParamKind::Bitmap, ParamKind::Signed, ParamKind::Signed, ParamKind::Signed, ParamKind::Signed,
          ParamKind::Unsigned, ParamKind::Unsigned, ParamKind::Byte}},
        {"DrawOval", {ParamKind::Signed, ParamKind::Signed, ParamKind::Signed, ParamKind::Signed, ParamKind::Byte}},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::script::paramsOf(drv::kEntryTable[static_cast<size_t>(slot(c.name))]), c.params);
    }
    // Every far pointer of the EntryTable has a known meaning.
    for (const drv::EntryInfo& e : drv::kEntryTable)
        for (const ParamKind k : host::script::paramsOf(e)) EXPECT_NE(k, ParamKind::Data) << e.name;
}

struct Refused {
    std::string text;
    int line, column;
    std::string message;
};

TEST(ScriptParser, RefusedForms) {
    const std::string longText(300, 'a');
    const std::string hugeText(host::script::kDataCapacity, 'b');
    const Refused cases[] = {
        {"DrawLin 0 0 1 1", 1, 1, "unknown operation 'DrawLin': did you mean DrawLine?"},
        {"Draw-Line 0 0 1 1", 1, 1, "unknown operation 'Draw-Line': did you mean DrawLine?"},
        {"drawline 0 0 1 1", 1, 1, "unknown operation 'drawline': did you mean DrawLine?"},
        {"123 DrawLine", 1, 1, "expected an operation name, found '123'"},
        {"  \"x\"", 1, 3, "expected an operation name, found '\"x\"'"},
        {"DrawLine 0 0 1", 1, 15, "DrawLine takes 4 arguments (x1 y1 x2 y2), found 3"},
        {"DrawLine 0 0 1 # one short", 1, 16, "DrawLine takes 4 arguments (x1 y1 x2 y2), found 3"},
        {"DrawLine 0 0 1 1 1", 1, 18, "DrawLine takes 4 arguments (x1 y1 x2 y2), found 5"},
        {"GetColor 1", 1, 10, "GetColor takes 0 arguments, found 1"},
        {"OpenDisplay", 1, 12, "OpenDisplay takes 1 argument (maxZoom), found 0"},
        {"CopyRows 1 2 3", 1, 14, "CopyRows takes 2 arguments (firstRow rowCount), found 3"},
        {"DrawLine 0 0 32768 1", 1, 14, "value 32768 does not fit argument 3 (x2) of DrawLine (signed, -32768..32767)"},
        {"DrawLine 0 -32769 0 1", 1, 12, "value -32769 does not fit argument 2 (y1) of DrawLine (signed, -32768..32767)"},
        {"DrawLine 0 0xFFFF 0 1", 1, 12, "value 65535 does not fit argument 2 (y1) of DrawLine (signed, -32768..32767)"},
        {"SetColor 256", 1, 10, "value 256 does not fit argument 1 (index) of SetColor (byte, 0..255)"},
        {"SetColor -1", 1, 10, "value -1 does not fit argument 1 (index) of SetColor (byte, 0..255)"},
        {"SetZoom -1", 1, 9, "value -1 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"SetZoom 65536", 1, 9, "value 65536 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        // Past what the value is kept in: shown as written, not wrapped.
        {"SetZoom 99999999999999999999", 1, 9,
         "value 99999999999999999999 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"SetZoom -0x10000000000000000", 1, 9,
         "value -0x10000000000000000 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"SetZoom 5000000000", 1, 9, "value 5000000000 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"SetZoom 9223372036854775807", 1, 9,
         "value 9223372036854775807 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"SetZoom 9223372036854775808", 1, 9,
         "value 9223372036854775808 does not fit argument 1 (zoom) of SetZoom (unsigned, 0..65535)"},
        {"Call 8 18446744073709551617", 1, 8, "word 18446744073709551617 does not fit 16 bits (-32768..65535)"},
        {"Call 99999999999999999999999", 1, 6, "slot 99999999999999999999999 does not exist (0..51)"},
        {"PlotPointList 1 points(1,-99999999999999999999)", 1, 26,
         "coordinate -99999999999999999999 is out of range -32768..32767"},
        {"DrawScaledText bytes(0 0x1FFFFFFFFFFFFFFFF) 0 0 1", 1, 24, "byte 0x1FFFFFFFFFFFFFFFF is out of range 0..255"},
        {"DrawLine 0x 0 0 0", 1, 10, "malformed number '0x'"},
        {"DrawLine 12a 0 0 0", 1, 10, "malformed number '12a'"},
        {"DrawLine - 0 0 0", 1, 10, "malformed number '-'"},
        {"DrawLine 0 0 0 0\"x\"", 1, 16, "malformed number '0\"x\"'"},
        {"DrawLine foo 0 0 0", 1, 10,
         "expected a number, a string, bytes(...), points(...) or bits(...), found 'foo'"},
        {"DrawLine 0 0 0 ,", 1, 16, "expected a number, a string, bytes(...), points(...) or bits(...), found ','"},
        {"DrawLine blob(1) 0 0 0", 1, 10, "unknown data form 'blob(': use bytes(...), points(...) or bits(...)"},
        {"DrawText \"abc 1 2", 1, 10, "unterminated string"},
        {"DrawText \"abc\\\" 1 2", 1, 10, "unterminated string"},
        {"DrawText \"abc\\", 1, 10, "unterminated string"},
        {"DrawText \"a\\q\" 1 2", 1, 12, "unknown escape '\\q' (use \\\\, \\\" or \\xNN)"},
        {"DrawText \"\\x4\" 1 2", 1, 11, "\\x takes two hexadecimal digits"},
        {"DrawText \"\\xG0\" 1 2", 1, 11, "\\x takes two hexadecimal digits"},
        {"DrawText \"a\"1 2", 1, 13, "expected a blank between arguments, found '1'"},
        {"DrawText bytes(1 65)x 1 2", 1, 21, "expected a blank between arguments, found 'x'"},
        // At the first character past what the length byte counts.
        {"DrawText \"" + longText + "\" 0 8", 1, 10 + 1 + 255,
         "a length-prefixed string holds at most 255 characters, this one has 300"},
        {"DrawText \"\\x41" + std::string(255, 'c') + "\" 0 8", 1, 10 + 4 + 255,
         "a length-prefixed string holds at most 255 characters, this one has 256"},
        {"DrawTextZ 1 \"" + hugeText + "\" 0 8", 1, 1,
         "DrawTextZ's data takes 65281 bytes, more than the 65280 bytes of host memory for it"},
        {"DrawText 5 1 2", 1, 10, "argument 1 (text) of DrawText points to text: write a string or bytes(...), not a number"},
        {"DrawText points(1,1) 1 2", 1, 10,
         "argument 1 (text) of DrawText points to text: write a string or bytes(...), not points(...)"},
        {"DrawLine \"a\" 0 0 0", 1, 10, "argument 1 (x1) of DrawLine is signed, not a string"},
        {"DrawOval 0 0 1 1 bytes(1)", 1, 18, "argument 5 (style) of DrawOval is byte, not bytes(...)"},
        {"PlotPointList 1 \"ab\"", 1, 17,
         "argument 2 (points) of PlotPointList points to points: write points(...) or bytes(...), not a string"},
        {"PutImage points(1,1) 1 1 0 0 0 0 0", 1, 10,
         "argument 1 (bitmap) of PutImage points to bitmap: write bits(...) or bytes(...), not points(...)"},
        {"PlotPointList 1 points(1,2 3)", 1, 29, "expected ',' between the x and y of a point"},
        {"PlotPointList 1 points(1,)", 1, 26, "expected the y of a point"},
        {"PlotPointList 1 points(x)", 1, 24, "expected a point x,y"},
        {"PlotPointList 1 points(1,40000)", 1, 26, "coordinate 40000 is out of range -32768..32767"},
        {"PlotPointList 1 points(1,2", 1, 17, "unterminated points(: missing ')'"},
        {"DrawScaledText bytes(0 256) 0 0 1", 1, 24, "byte 256 is out of range 0..255"},
        {"DrawScaledText bytes(0 -1) 0 0 1", 1, 24, "byte -1 is out of range 0..255"},
        {"DrawScaledText bytes(0 0 0 0 1", 1, 16, "unterminated bytes(: missing ')'"},
        {"DrawScaledText bytes(0 0 # ) 0 0 1", 1, 16, "unterminated bytes(: missing ')'"},
        // An unclosed list is named at its opening, whatever its items hold.
        {"PutImage bits(F00F 0FF0 2 2 0 0 0 0 0", 1, 10, "unterminated bits(: missing ')'"},
        {"DrawScaledText bytes(0 300 1 0 0 1", 1, 16, "unterminated bytes(: missing ')'"},
        {"PlotPointList 1 points(1,2 3", 1, 17, "unterminated points(: missing ')'"},
        {"PlotPointList 1 points(1,2 3,4 # )", 1, 17, "unterminated points(: missing ')'"},
        // A zero byte in a zero-terminated string, at its column.
        {"DrawTextZ 1 \"ab\\x00cd\" 0 8", 1, 16,
         "a zero byte would end this zero-terminated string early; write the text before it, or bytes(...) for raw bytes"},
        {std::string("DrawTextZ 1 \"a\0b\" 0 8", 21), 1, 15,
         "a zero byte would end this zero-terminated string early; write the text before it, or bytes(...) for raw bytes"},
        {"DrawScaledTextZRel 1 \"\\x00\" 0 0 1", 1, 23,
         "a zero byte would end this zero-terminated string early; write the text before it, or bytes(...) for raw bytes"},
        // Control bytes and bytes past ASCII are shown escaped.
        {"SetColor \x01", 1, 10,
         "expected a number, a string, bytes(...), points(...) or bits(...), found '\\x01'"},
        {"Dr\xC3\xA9w 1", 1, 1, "unknown operation 'Dr\\xC3\\xA9w'"},
        {"DrawText \"a\\\x7F\" 1 2", 1, 12, "unknown escape '\\\\x7F' (use \\\\, \\\" or \\xNN)"},
        {"DrawLine 1\t1\x1B[2J 0 0", 1, 12, "malformed number '1\\x1B[2J'"},
        {"PutImage bits(F0\xFF) 1 1 0 0 0 0 0", 1, 15, "expected hexadecimal digits, found 'F0\\xFF'"},
        {"PutImage bits(F0F) 1 1 0 0 0 0 0", 1, 15, "odd number of hexadecimal digits in 'F0F'"},
        {"PutImage bits(F0 XY) 1 1 0 0 0 0 0", 1, 18, "expected hexadecimal digits, found 'XY'"},
        {"PutImage bits(0x) 1 1 0 0 0 0 0", 1, 15, "expected hexadecimal digits, found '0x'"},
        {"Call", 1, 5, "Call takes a slot number 0..51 and the slot's words"},
        {"Call 52", 1, 6, "slot 52 does not exist (0..51)"},
        {"Call -1", 1, 6, "slot -1 does not exist (0..51)"},
        {"Call \"x\"", 1, 6, "the slot of Call is a number, not a string"},
        {"Call 28 1 2 3", 1, 14, "slot 28 (DrawLine) takes 4 words, found 3"},
        {"Call 28 1 2 3 4 5", 1, 17, "slot 28 (DrawLine) takes 4 words, found 5"},
        {"Call 8 70000", 1, 8, "word 70000 does not fit 16 bits (-32768..65535)"},
        {"Call 8 -32769", 1, 8, "word -32769 does not fit 16 bits (-32768..65535)"},
        {"Call 8 \"x\"", 1, 8, "Call takes raw words only, not a string"},
        {"Call 8 1 2", 1, 10, "slot 8 (SetColor) takes 1 word, found 2"},
        {"Call 8", 1, 7, "slot 8 (SetColor) takes 1 word, found 0"},
        // The first fault counts, and a later line's fault refuses the whole script.
        {"SetColor 1\nDrawLine 0 0\nSetColor x", 2, 13,
         "DrawLine takes 4 arguments (x1 y1 x2 y2), found 2"},
        {"SetColor 1\n\n# fine so far\nSetColor x", 4, 10,
         "expected a number, a string, bytes(...), points(...) or bits(...), found 'x'"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text.size() > 80 ? c.text.substr(0, 80) + "..." : c.text);
        const host::script::ParseResult r = parse(c.text);
        ASSERT_TRUE(r.error) << "accepted";
        EXPECT_EQ(r.error->message, c.message);
        EXPECT_EQ(r.error->at.line, c.line);
        EXPECT_EQ(r.error->at.column, c.column);
        EXPECT_TRUE(r.script.calls.empty()) << "a refused script keeps no calls";
    }
}

TEST(ScriptParser, LinesAndScriptsAreBounded) {
    using host::script::kMaxLineBytes;
    using host::script::kMaxScriptBytes;
    const std::string longest(kMaxLineBytes, ' ');
    EXPECT_FALSE(parse(longest + "\nSetColor 1").error) << "a line of the largest length";
    const host::script::ParseResult tooLong = parse("SetColor 1\n" + longest + " \nSetColor 1");
    ASSERT_TRUE(tooLong.error);
    EXPECT_EQ(tooLong.error->at, (host::script::Position{2, static_cast<int>(kMaxLineBytes) + 1}));
    EXPECT_EQ(tooLong.error->message, "line longer than 1048576 bytes");

    // Lines of the largest length with their line ends, up to the script's bound.
    const std::string line(kMaxLineBytes - 1, ' ');
    std::string whole;
    for (size_t n = 0; n < kMaxScriptBytes / kMaxLineBytes; ++n) whole += line + "\n";
    ASSERT_EQ(whole.size(), kMaxScriptBytes);
    EXPECT_FALSE(parse(whole).error);
    const host::script::ParseResult over = parse(whole + "SetColor 1");
    ASSERT_TRUE(over.error);
    EXPECT_EQ(over.error->at, (host::script::Position{17, 1}));
    EXPECT_EQ(over.error->message, "the script goes on past 16777216 bytes");
}

// Lines fed one at a time give the same calls and faults as the whole text.
TEST(ScriptParser, LineByLineReadingMatchesTheWholeText) {
    const std::string texts[] = {"SetColor 1\n\nDrawLine 0 0 9 9\n", "SetColor 1\nDrawLine 0 0 9\nGetColor",
                                 "GetColor", "\xEF\xBB\xBFGetColor\nSetColor x\n"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        size_t at = 0;
        std::vector<size_t> caps;
        const host::script::ParseResult fed = host::script::parseLines([&](std::string& line, size_t cap) {
            caps.push_back(cap);
            if (at > text.size()) return false;
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            line = text.substr(at, end - at);
            at = end + 1;
            return true;
        });
        const host::script::ParseResult whole = parse(text);
        EXPECT_EQ(fed.error.has_value(), whole.error.has_value());
        if (fed.error && whole.error) {
            EXPECT_EQ(fed.error->at, whole.error->at);
            EXPECT_EQ(fed.error->message, whole.error->message);
        }
        ASSERT_EQ(fed.script.calls.size(), whole.script.calls.size());
        for (size_t k = 0; k < fed.script.calls.size(); ++k) EXPECT_EQ(fed.script.calls[k].slot, whole.script.calls[k].slot);
        for (const size_t cap : caps) EXPECT_EQ(cap, host::script::kMaxLineBytes + 1) << "a line is read one byte past the bound";
    }
}

TEST(ScriptParser, FormatsErrorsAsFileLineColumn) {
    const host::script::ParseResult r = parse("SetColor 1\n  SetColor 300");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(host::script::format("a.t3100", *r.error),
              "a.t3100:2:12: value 300 does not fit argument 1 (index) of SetColor (byte, 0..255)");
}

// Whatever the bytes, the parser returns, and a fault's position lies within
// the text (a column may stand one past the end of its line).
TEST(ScriptParser, ArbitraryBytesGiveAPositionInsideTheText) {
    std::mt19937 rng(3100);
    const std::string alphabet = "DrawLine SetColor Call bytes(points(bits() \"\\x0123456789-,#\n\t FFab";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i)
            text += rng() % 8 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        const host::script::ParseResult r = parse(text);
        if (!r.error) continue;
        std::vector<size_t> lineLengths{0};
        for (const char ch : text) {
            if (ch == '\n')
                lineLengths.push_back(0);
            else
                ++lineLengths.back();
        }
        ASSERT_GE(r.error->at.line, 1) << text;
        ASSERT_LE(static_cast<size_t>(r.error->at.line), lineLengths.size()) << text;
        EXPECT_GE(r.error->at.column, 1) << text;
        EXPECT_LE(static_cast<size_t>(r.error->at.column), lineLengths[static_cast<size_t>(r.error->at.line - 1)] + 1)
            << text;
        EXPECT_FALSE(r.error->message.empty());
    }
}

}  // namespace
