// What the page's JavaScript calls: one native DriverSession at a time, fed
// a parsed script call by call, plus the pointer as the host's mouse.
//
//   pageLoad(text, n)   parse and start a fresh driver; calls queued, or -1
//   pageStep()          make the next call; its line, 0 when none is left, -1 on failure
//   pagePointer(x, y, inside)   TrackCursor at screen pixel (x, y), mapped back to the world
//
// Strings handed out stay valid until the next call that changes them.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "driver/frame/entry_table.hpp"
#include "driver/raster/frame_buffer.hpp"
#include "driver/state/graphics_state.hpp"
#include "host/driver_session.hpp"
#include "host/script_parser.hpp"

namespace {

struct Page {
    std::unique_ptr<host::DriverSession> session;
    host::script::Script script;
    size_t next = 0;
    std::string result, error;
};
Page page;

std::string describe(const host::script::Position& at, const std::string& message) {
    return std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
}

constexpr int kTrackCursor = drv::findEntry("TrackCursor");
constexpr int kSetCursorStyle = drv::findEntry("SetCursorStyle");
static_assert(kTrackCursor >= 0 && kSetCursorStyle >= 0);

// The world point that the driver maps to screen pixel s on one axis: the
// mapping divides the window-relative value by the zoom, so the first value
// of the zoom's run of values lands on s.
int16_t worldOf(int s, int16_t origin, uint16_t zoom, int16_t windowMin) {
    return static_cast<int16_t>((s - origin) * static_cast<int>(zoom) + windowMin);
}

}  // namespace

extern "C" {

int pageLoad(const char* text, int length) {
    page.session.reset();  // one native driver at a time
    page.script = {};
    page.next = 0;
    page.result.clear();
    page.error.clear();
    host::script::ParseResult parsed = host::script::parse(std::string_view(text, static_cast<size_t>(length)));
    std::optional<host::script::Error> fault = parsed.error;
    try {
        page.session = std::make_unique<host::DriverSession>(host::Build::Native, std::string());  // reads no image
    } catch (const std::exception& e) {
        page.error = std::string("0:0: ") + e.what();
        return -1;
    }
    if (fault) {
        page.error = describe(fault->at, fault->message);
        return -1;
    }
    page.script = std::move(parsed.script);
    return static_cast<int>(page.script.calls.size());
}

// Parses text without starting a driver (the editor's diagnostics): 0, or
// -1 with pageError() set.
int pageCheck(const char* text, int length) {
    const host::script::ParseResult parsed = host::script::parse(std::string_view(text, static_cast<size_t>(length)));
    if (!parsed.error) return 0;
    page.error = describe(parsed.error->at, parsed.error->message);
    return -1;
}

// How a script writes each argument of the operation in a slot ("signed",
// "text", "points", ...), space-separated; the runner's out-pointers left out.
const char* pageArgumentForms(int slot) {
    static std::string forms;
    forms.clear();
    if (slot < 0 || slot >= static_cast<int>(drv::kEntryTable.size())) return "";
    for (const host::script::ParamKind k : host::script::paramsOf(drv::kEntryTable[static_cast<size_t>(slot)])) {
        if (host::script::isOutPointer(k)) continue;
        if (!forms.empty()) forms += ' ';
        forms += host::script::describe(k);
    }
    return forms.c_str();
}

int pageCallsLeft() { return static_cast<int>(page.script.calls.size() - page.next); }

int pageStep() {
    if (!page.session || page.next >= page.script.calls.size()) return 0;
    const host::script::Call& call = page.script.calls[page.next++];
    try {
        const host::CallRecord record = page.session->run(call);
        page.result = host::describeResult(call, record);
    } catch (const std::exception& e) {
        page.result.clear();
        page.error = describe(call.at, e.what());
        page.next = page.script.calls.size();
        return -1;
    }
    return call.at.line;
}

// Line of the call the next step makes, 0 when none is left.
int pageLine() { return page.next < page.script.calls.size() ? page.script.calls[page.next].at.line : 0; }

const char* pageResult() { return page.result.c_str(); }
const char* pageError() { return page.error.c_str(); }

// The 32 KB at 0xB800, or null before the first load.
const uint8_t* pageVideo() { return page.session ? page.session->videoMemory().data() : nullptr; }

// The GraphicsState as words, in the order the page's state() names them.
const int16_t* pageState() {
    static int16_t words[14];
    const drv::GraphicsState& s = drv::gs;
    const int16_t values[14] = {s.winXMin, s.winYMin, s.winXMax, s.winYMax,
                                s.originX, s.originY, static_cast<int16_t>(s.zoom),
                                static_cast<int16_t>(s.writeMode), s.curX, s.curY,
                                s.cursorStyle, s.cursorShown, s.cursorSize, s.color};
    for (int i = 0; i < 14; ++i) words[i] = values[i];
    return words;
}

// What lies under screen pixel (x, y): the world point the mapping takes
// back to it, the pixel's byte offset in the 32 KB at 0xB800 and its bit
// (7 the leftmost).
const int32_t* pageInspect(int x, int y) {
    static int32_t found[4];
    const drv::GraphicsState& s = drv::gs;
    found[0] = worldOf(x, s.originX, s.zoom, s.winXMin);
    found[1] = worldOf(y, s.originY, s.zoom, s.winYMin);
    found[2] = static_cast<int32_t>(drv::raster::kRowTable[static_cast<size_t>(y)]) + x / 8;
    found[3] = 7 - x % 8;
    return found;
}

void pagePointer(int x, int y, int inside) {
    if (!page.session) return;
    const drv::GraphicsState& s = drv::gs;
    const uint16_t words[3] = {static_cast<uint16_t>(inside ? 1 : 0),
                               static_cast<uint16_t>(worldOf(x, s.originX, s.zoom, s.winXMin)),
                               static_cast<uint16_t>(worldOf(y, s.originY, s.zoom, s.winYMin))};
    page.session->call(kTrackCursor, words);
}

// The style from the page's switch, the half-length kept; a half-length of
// 0 would show no crosshair, so the switch then takes the load-time one.
void pageCursorStyle(int style) {
    if (!page.session) return;
    const int16_t size = drv::gs.cursorSize != 0 ? drv::gs.cursorSize : drv::GraphicsState{}.cursorSize;
    const uint16_t words[2] = {static_cast<uint16_t>(style), static_cast<uint16_t>(size)};
    page.session->call(kSetCursorStyle, words);
}

}  // extern "C"
