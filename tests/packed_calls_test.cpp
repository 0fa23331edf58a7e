// Packed calls: every call a script gives comes back from the packing field
// for field, in order, across the blocks the packing fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/packed_calls.hpp"
#include "host/script_parser.hpp"

namespace {

using host::script::Call;
using host::script::PackedCalls;

void expectSame(const Call& got, const Call& want, size_t index) {
    SCOPED_TRACE("call " + std::to_string(index));
    EXPECT_EQ(got.slot, want.slot);
    EXPECT_EQ(got.at, want.at);
    EXPECT_EQ(got.raw, want.raw);
    EXPECT_EQ(got.words, want.words);
    ASSERT_EQ(got.args.size(), want.args.size());
    for (size_t k = 0; k < got.args.size(); ++k) {
        SCOPED_TRACE("argument " + std::to_string(k));
        EXPECT_EQ(got.args[k].kind, want.args[k].kind);
        EXPECT_EQ(got.args[k].at, want.args[k].at);
        EXPECT_EQ(got.args[k].number, want.args[k].number);
        EXPECT_EQ(got.args[k].data, want.args[k].data);
    }
}

// Packs the calls, unpacks them into one reused Call and compares.
void expectRoundTrip(const std::vector<Call>& calls) {
    PackedCalls packed;
    for (const Call& c : calls) packed.add(c);
    EXPECT_EQ(packed.size(), calls.size());
    EXPECT_EQ(packed.empty(), calls.empty());
    Call c;
    size_t n = 0;
    for (PackedCalls::Reader r(packed); r.next(c); ++n) {
        ASSERT_LT(n, calls.size()) << "more calls come back than went in";
        expectSame(c, calls[n], n);
    }
    EXPECT_EQ(n, calls.size());
}

std::vector<Call> parsed(const std::string& text) {
    host::script::ParseResult r = host::script::parse(text);
    EXPECT_FALSE(r.error) << r.error->message;
    return r.script.calls;
}

TEST(PackedCalls, EveryFormOfCallComesBackAsParsed) {
    expectRoundTrip(parsed(
        "OpenDisplay 1\n"
        "# a comment, then blank lines\n\n\n"
        "   DrawLine -32768 32767 0 -1\n"
        "SetZoom 65535\nSetColor 0xFF\n"
        "DrawText \"with \\x00 and \\\"quotes\\\"\" 10 20\n"
        "DrawTextZ 3 \"zero-ended\" -5 5\n"
        "PlotPointList 2 points(100,100 -5,-32768)\n"
        "PutImage bits(F00F 0x80 a5) 2 1 0 0 65535 0 255\n"
        "DrawScaledText bytes() 0 0 1\n"
        "Call 28 0 0 0xFFFF -1\nCall 48\n"
        "GetScreenExtents\nCopyRows 390 20\n"));
    expectRoundTrip({});
}

// Lines far apart, going back, and fields a parse never gives.
TEST(PackedCalls, FieldsOutsideWhatAParseGivesComeBackToo) {
    Call unset;  // slot -1, position 0:0
    Call c;
    c.slot = 51;
    c.raw = true;
    c.at = {1 << 30, 1 << 20};
    c.words = {0xFFFF, 0, 0x8000};
    Call back = c;
    back.raw = false;
    back.at = {3, 1};
    back.args.push_back({host::script::ParamKind::Data, {2, 7}, -2147483647 - 1, {1, 2, 3}});
    back.args.push_back({host::script::ParamKind::Signed, {3, -4}, 2147483647, {}});
    expectRoundTrip({unset, c, back, unset});
}

// Calls that fill more than one block, the largest data a call may carry
// among them, each coming back whole.
TEST(PackedCalls, CallsSpanningBlocksComeBackWhole) {
    std::string text;
    const std::string largest(2 * host::script::kDataCapacity, 'A');  // bits(AA..): bytes 0xAA
    for (int k = 0; k < 40; ++k) {
        text += "MoveTo " + std::to_string(k) + " " + std::to_string(-k) + "\n";
        text += "PutImage bits(" + largest.substr(0, largest.size() - 2 * static_cast<size_t>(k)) + ") 1 1 0 0 0 0 0\n";
    }
    const std::vector<Call> calls = parsed(text);
    ASSERT_EQ(calls.size(), 80u);
    ASSERT_EQ(calls[1].args[0].data.size(), host::script::kDataCapacity);
    expectRoundTrip(calls);
}

}  // namespace
