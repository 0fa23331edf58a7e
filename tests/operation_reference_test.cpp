// The operations' reference: every slot's arguments named and agreeing with
// what the script reader makes of them, argument-count errors naming them,
// the nearest name for a misspelling, long tokens cut in messages.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "driver/frame/entry_table.hpp"
#include "host/operation_reference.hpp"
#include "host/script_parser.hpp"

namespace {

using host::ops::OperationDoc;
using host::script::isOutPointer;

bool isCamelCase(const std::string& name) {
    if (name.empty() || !std::islower(static_cast<unsigned char>(name[0]))) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The reference and the EntryTable are one list: same slots, names, kinds
// and results; the pointers the driver writes are exactly those the script
// reader supplies itself.
TEST(OperationReference, MatchesTheEntryTableAndTheScriptReader) {
    ASSERT_EQ(host::ops::operations().size(), static_cast<size_t>(drv::kEntryCount));
    for (const drv::EntryInfo& e : drv::kEntryTable) {
        const OperationDoc& op = host::ops::operations()[e.slot];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(op.slot, e.slot);
        EXPECT_STREQ(op.name, e.name);
        EXPECT_STREQ(op.kinds, e.kinds);
        EXPECT_NE(op.summary[0], 0);
        EXPECT_NE(op.position[0], 0);
        EXPECT_EQ(op.returns[0] == 0, e.result == drv::ResultKind::None) << "a result is described when there is one";
        const std::vector<host::script::ParamKind>& params = host::script::paramsOf(e);
        ASSERT_EQ(op.arguments.size(), params.size());
        std::set<std::string> names;
        for (size_t i = 0; i < params.size(); ++i) {
            const host::ops::ArgumentDoc& a = op.arguments[i];
            EXPECT_TRUE(isCamelCase(a.name)) << a.name;
            EXPECT_TRUE(names.insert(a.name).second) << "two arguments named " << a.name;
            EXPECT_NE(a.meaning[0], 0) << a.name;
            EXPECT_EQ(a.written, isOutPointer(params[i])) << a.name;
        }
    }
}

TEST(OperationReference, ArgumentCountErrorsNameTheArguments) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"DrawOval 1 2 3 4", "DrawOval takes 5 arguments (x y radiusX radiusY style), found 4"},
        {"DrawOval 1 2 3 4 0 0", "DrawOval takes 5 arguments (x y radiusX radiusY style), found 6"},
        {"PutImage bits(FF) 1 1", "PutImage takes 8 arguments (bitmap rows bytesPerRow dx dy lastColumn lastRow "
                                  "transform), found 3"},
        {"OpenDisplay", "OpenDisplay takes 1 argument (maxZoom), found 0"},
        {"CopyRows 0", "CopyRows takes 2 arguments (firstRow rowCount), found 1"},
        {"GetScreenExtents 1", "GetScreenExtents takes 0 arguments, found 1"},
        {"DrawScaledTextZ 9 \"a\" 0 0", "DrawScaledTextZ takes 5 arguments (maxLength text x y size), found 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const host::script::ParseResult r = host::script::parse(c.line);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->message, c.message);
    }
    // A value out of range names its argument too.
    const host::script::ParseResult r = host::script::parse("DrawOval 1 2 3 4 256");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "value 256 does not fit argument 5 (style) of DrawOval (byte, 0..255)");
}

TEST(OperationReference, NearestNameOfAMisspelling) {
    const struct {
        const char* word;
        const char* nearest;  // null: nothing near enough
    } operations[] = {
        {"DrawOvl", "DrawOval"},     {"drawoval", "DrawOval"},   {"DrawOavl", "DrawOval"},
        {"SetColour", "SetColor"},   {"FillRec", "FillRect"},    {"MoveToo", "MoveTo"},
        {"DrawTxt", "DrawText"},     {"Frobnicate", nullptr},    {"X", nullptr},
        {"DrawCircle", nullptr},     {"Set", nullptr},           {"", nullptr},
    };
    for (const auto& c : operations) {
        SCOPED_TRACE(c.word);
        const std::optional<std::string> near = host::ops::nearestOperation(c.word);
        if (c.nearest == nullptr)
            EXPECT_FALSE(near) << *near;
        else
            EXPECT_EQ(near.value_or("(none)"), c.nearest);
    }
    const std::string_view options[] = {"--native", "--compare", "--png", "--pbm", "--fb", "--scale"};
    EXPECT_EQ(host::ops::nearestName("--pgn", options).value_or("(none)"), "--png");
    EXPECT_EQ(host::ops::nearestName("--nativ", options).value_or("(none)"), "--native");
    EXPECT_EQ(host::ops::nearestName("--SCALE", options).value_or("(none)"), "--scale");
    EXPECT_FALSE(host::ops::nearestName("--colour", options));
    EXPECT_FALSE(host::ops::nearestName(std::string(100000, 'a'), options)) << "a huge word is no misspelling";

    // In a script's message.
    const host::script::ParseResult r = host::script::parse("SetOrign 0 0");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "unknown operation 'SetOrign': did you mean SetOrigin?");
}

// A huge token is shown by its first 40 bytes and "…", not whole.
TEST(OperationReference, LongTokensAreCutInMessages) {
    const std::string digits((1 << 20) - 64, '9');  // the line within its bound
    const std::string letters((1 << 20) - 64, 'Q');
    const std::string nines(40, '9'), qs(40, 'Q'), q39(39, 'Q');
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"SetColor " + digits,
         "value " + nines + "\u2026 does not fit argument 1 (index) of SetColor (byte, 0..255)"},
        {"SetColor 1" + letters, "malformed number '1" + q39 + "\u2026'"},
        {letters + " 1", "unknown operation '" + qs + "\u2026'"},
        {"SetColor " + letters,
         "expected a number, a string, bytes(...), points(...) or bits(...), found '" + qs + "\u2026'"},
        {"SetColor " + qs + "(", "unknown data form '" + qs + "(': use bytes(...), "
                                                   "points(...) or bits(...)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 60));
        const host::script::ParseResult r = host::script::parse(c.line);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->message, c.message);
    }
    EXPECT_EQ(host::script::printableToken(std::string(40, 'a')), std::string(40, 'a')) << "40 bytes are shown whole";
    const std::string as(40, 'a'), a39(39, 'a');
    EXPECT_EQ(host::script::printableToken("\x01" + as), "\\x01" + a39 + "\u2026");
}

// What the terminal shows stays within 80 columns.
TEST(OperationReference, TextFitsEightyColumns) {
    std::string all = host::ops::listing();
    for (const OperationDoc& op : host::ops::operations()) all += host::ops::entryText(op);
    std::istringstream lines(all);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 52 * 8);
}

}  // namespace
