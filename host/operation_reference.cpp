#include "host/operation_reference.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host::ops {

namespace {

// Each slot's arguments, ended by an empty one (an entry may have none).
#define T3100_ARG(name, meaning) ArgumentDoc{#name, false, meaning},
#define T3100_OUT(name, meaning) ArgumentDoc{#name, true, meaning},
#define T3100_ENTRY(slot, op, words, kinds, result, summary, returns, position, ...) \
    constexpr ArgumentDoc kArguments##slot[] = {__VA_ARGS__ ArgumentDoc{nullptr, false, nullptr}};
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY

#define T3100_ENTRY(slot, op, words, kinds, result, summary, returns, position, ...)                  \
    OperationDoc{slot, #op, kinds, #result, summary, returns, position,                                \
                 std::span<const ArgumentDoc>(kArguments##slot, std::size(kArguments##slot) - 1)},
constexpr OperationDoc kOperations[] = {
#include "driver/frame/entry_list.def"
};
#undef T3100_ENTRY
#undef T3100_ARG
#undef T3100_OUT

constexpr bool argumentsMatchKinds() {
    for (size_t slot = 0; slot < std::size(kOperations); ++slot) {
        const OperationDoc& op = kOperations[slot];
        if (op.slot != static_cast<int>(slot) || std::char_traits<char>::length(op.kinds) != op.arguments.size())
            return false;
        for (size_t i = 0; i < op.arguments.size(); ++i)
            if (op.arguments[i].written && op.kinds[i] != 'P') return false;
    }
    return true;
}
static_assert(argumentsMatchKinds(),
              "every slot in order, one argument per kind letter, and only far pointers written through");

constexpr const char* kIntroduction = R"(# Operations

The driver's 52 operations, slot by slot. This file is written from
`driver/frame/entry_list.def`, the list both builds and the tool use
(`t3100 ops` and `t3100 ops NAME` print the same; a test keeps this file
equal to it).

## Calling

- An operation is a far call through its slot of the EntryTable. Its
  arguments are 16-bit words pushed in the order listed, the first deepest; a
  far pointer takes two words, segment pushed first; a byte argument is the
  low half of a word. The operation removes its words and returns its result
  in AL, AX or DX:AX.
- In a script (`t3100 run`) a call is the operation's name and its arguments
  in the same order. A far pointer is written as the data it points to (a
  string, `points(...)`, `bits(...)` or `bytes(...)`); the pointers marked
  *the tool supplies it* are left out, and what the driver writes through
  them is printed.

## World coordinates, the window and the zoom

- Drawing takes world coordinates: signed 16-bit, y growing downwards as on
  the screen. The screen is 640 x 400 pixels, columns 0 to 639 and rows 0 to
  399, row 0 at the top.
- The window (`SetWindow`, bounds included) is the part of the world that is
  drawn: every figure is tested or clipped against it in world coordinates
  before anything is mapped.
- A world point (x, y) inside the window lands on the screen pixel
  ((x - xMin) / zoom + originX, (y - yMin) / zoom + originY), the divisions
  truncating. `SetOrigin` places the window's top-left corner on the screen.
- The zoom is world units per screen pixel. It is 1 after `OpenDisplay` (one
  world unit a pixel); `SetZoom` may set 2 up to the `maxZoom` the open was
  given, since the open took the ZoomTable for it (an open with `maxZoom` 1
  takes none, and then only zoom 1 draws).
- The host keeps the window's image on the screen: originX + (xMax - xMin) /
  zoom <= 639 and originY + (yMax - yMin) / zoom <= 399, and at a zoom z
  other than 1 the window narrower and lower than 640 x z world units (and
  than 32,768). The driver reports nothing; outside these limits it draws
  less or nothing, but writes nowhere outside video memory, its own image and
  its two memory blocks.
- `SaveRect`, `RestoreRect`, `CopyRows` and `ShowDriverId` work in screen
  pixels and ignore the window, the origin and the zoom.

## What the zoom changes

- Bitmap text (`DrawText`, `DrawTextRel`, `DrawTextZ`, `DrawTextZRel`) is
  drawn only at zoom 1: at any other zoom these move the current position and
  draw nothing. Stroke text (`DrawScaledText` and its kin) scales with the
  zoom; at size 1 and zoom 1 it is drawn in the bitmap font.
- `PutImage` draws one bit per screen pixel at every zoom.
- An outlined `DrawOval` spans its radii in world units; a filled circle has
  a radius of that many screen pixels at every zoom.
- `DrawGrid` steps spacing / zoom screen pixels, truncated.
- `DrawTripleLine` adds its two companion lines at zoom 1 and 2 only.

## The current position

- Lines leave it at their unclipped end, also when nothing is drawn; `Rel`
  forms start (or centre) at the current position plus their offsets, in
  16-bit sums that wrap. Outlined ovals leave it at the centre, filled
  shapes where their last run ended; text at the string's start; `PutImage`
  at the image's corner. Point lists, grids, rectangles, the cursor and the
  state setters leave it as it was. Each entry below says what it does.

## The write mode and the colour

- OR mode (at load and after every open) lights the pixels a figure covers;
  XOR mode (`SetXorMode`) inverts them, so a figure drawn twice is gone.
  `ClearRect`, `InvertRect`, the cursor and `RestoreRect` do the same in
  either mode. The colour (`SetColor`) changes nothing that is drawn.

## The ScratchBuffer

- Wide arcs, sloped wide lines, `PutImage`'s transforms, `SaveRect` and
  `CopyRows` work in the 16 KB ScratchBuffer taken at the open; each spoils
  what another left there (a wide arc between `SaveRect` and `RestoreRect`
  spoils the saved area).
)";

bool isScriptArgument(const ArgumentDoc& a) { return !a.written; }

std::string resultShown(const OperationDoc& op) {
    const std::string_view r = op.result;
    if (r == "None") return "none";
    return std::string(r == "Byte" ? "AL" : r == "Word" ? "AX" : "DX:AX");
}

// Words of `text` filled into lines of at most `width` columns, each after
// `indent`.
std::string wrapped(std::string_view text, size_t width, const std::string& indent) {
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        at = end + 1;
    }
    if (!line.empty()) out += indent + line + "\n";
    return out;
}

void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

std::span<const OperationDoc> operations() { return kOperations; }

const OperationDoc* find(std::string_view name) {
    for (const OperationDoc& op : kOperations)
        if (name == op.name) return &op;
    return nullptr;
}

const char* kindName(char kind) {
    switch (kind) {
    case 's': return "signed";
    case 'u': return "unsigned";
    case 'b': return "byte";
    default: return "far pointer";
    }
}

std::string scriptArguments(const OperationDoc& op) {
    std::string names;
    for (const ArgumentDoc& a : op.arguments) {
        if (!isScriptArgument(a)) continue;
        if (!names.empty()) names += ' ';
        names += a.name;
    }
    return names;
}

std::string listing() {
    std::string out = " # operation          arguments in a script (-> result)\n";
    for (const OperationDoc& op : kOperations) {
        char head[40];
        std::snprintf(head, sizeof head, "%2d %-18s ", op.slot, op.name);
        std::string line(head);
        line += scriptArguments(op);
        if (std::string_view(op.result) != "None") {
            line += line.back() == ' ' ? "-> " : " -> ";
            line += resultShown(op);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string entryText(const OperationDoc& op) {
    std::string out = std::string(op.name) + " (slot " + std::to_string(op.slot) + ")\n";
    out += wrapped(op.summary, 80, "  ");
    const std::string script = scriptArguments(op);
    out += "\n";
    out += wrapped("In a script: " + std::string(op.name) + (script.empty() ? "" : " " + script), 80, "  ");
    if (!op.arguments.empty()) {
        size_t nameWidth = 0;
        for (const ArgumentDoc& a : op.arguments) nameWidth = std::max(nameWidth, std::strlen(a.name));
        out += "\n  Arguments in call order:\n";
        for (size_t i = 0; i < op.arguments.size(); ++i) {
            const ArgumentDoc& a = op.arguments[i];
            std::string head = "    " + std::string(a.name);
            head.resize(4 + nameWidth + 2, ' ');
            std::string kind = kindName(op.kindOf(i));
            kind.resize(12, ' ');
            head += kind;
            const std::string meaning = std::string(a.meaning) + (a.written ? " (the tool supplies it)" : "");
            const std::string body = wrapped(meaning, 80, std::string(head.size(), ' '));
            out += head + body.substr(head.size());
        }
    }
    std::string result = "Result: ";
    result += op.returns[0] != 0 ? op.returns : "none";
    std::string position = "Current position: ";
    position += op.position;
    out += "\n";
    out += wrapped(result, 80, "  ");
    out += wrapped(position, 80, "  ");
    return out;
}

std::string json() {
    std::string out = "[\n";
    for (const OperationDoc& op : kOperations) {
        out += "  {\"slot\":" + std::to_string(op.slot) + ",\"name\":";
        appendJsonString(out, op.name);
        out += ",\"summary\":";
        appendJsonString(out, op.summary);
        out += ",\"result\":";
        appendJsonString(out, op.result);
        out += ",\"returns\":";
        appendJsonString(out, op.returns);
        out += ",\"position\":";
        appendJsonString(out, op.position);
        out += ",\"arguments\":[";
        bool first = true;
        for (size_t i = 0; i < op.arguments.size(); ++i) {
            const ArgumentDoc& a = op.arguments[i];
            if (!isScriptArgument(a)) continue;
            out += first ? "" : ",";
            first = false;
            out += "{\"name\":";
            appendJsonString(out, a.name);
            out += ",\"kind\":";
            appendJsonString(out, std::string(1, op.kindOf(i)));
            out += ",\"meaning\":";
            appendJsonString(out, a.meaning);
            out += "}";
        }
        out += "],\"toolOmits\":[";
        first = true;
        for (const ArgumentDoc& a : op.arguments) {
            if (isScriptArgument(a)) continue;
            out += first ? "" : ",";
            first = false;
            appendJsonString(out, a.name);
        }
        out += "]}";
        out += op.slot + 1 < static_cast<int>(std::size(kOperations)) ? ",\n" : "\n";
    }
    return out + "]\n";
}

std::string markdown() {
    std::string out = kIntroduction;
    out += "\n## The slots\n\n| Slot | Operation | Arguments in a script | Result |\n|---|---|---|---|\n";
    for (const OperationDoc& op : kOperations) {
        const std::string script = scriptArguments(op);
        std::string anchor = std::to_string(op.slot) + "-" + op.name;
        std::transform(anchor.begin(), anchor.end(), anchor.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        out += "| " + std::to_string(op.slot) + " | [`" + op.name + "`](#" + anchor + ") | " + (script.empty() ? "" : "`" + script + "`") + " | " + resultShown(op) + " |\n";
    }
    for (const OperationDoc& op : kOperations) {
        out += "\n### " + std::to_string(op.slot) + " " + op.name + "\n\n" + op.summary + "\n\n";
        if (!op.arguments.empty()) {
            out += "| Argument | Kind | Meaning |\n|---|---|---|\n";
            for (size_t i = 0; i < op.arguments.size(); ++i) {
                const ArgumentDoc& a = op.arguments[i];
                out += "| `" + std::string(a.name) + "` | " + kindName(op.kindOf(i)) + " | " + a.meaning +
                       (a.written ? " *(the tool supplies it)*" : "") + " |\n";
            }
            out += "\n";
        }
        out += "Result: " + (op.returns[0] != 0 ? std::string(op.returns) : std::string("none")) + ".  \n";
        out += "Current position: " + std::string(op.position) + ".\n";
    }
    return out;
}

namespace {

// Edit distance with neighbours swapped counting as one edit, a change of
// letter case alone costing nothing: names are mistyped more often than
// their case is forgotten.
size_t distance(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    const size_t w = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * w);
    for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t best = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                                    d[(i - 1) * w + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                best = std::min(best, d[(i - 2) * w + j - 2] + 1);
            d[i * w + j] = best;
        }
    return d[a.size() * w + b.size()];
}

}  // namespace

std::optional<std::string> nearestName(std::string_view word, std::span<const std::string_view> names) {
    // A word far longer than every name is no misspelling of one.
    if (word.empty() || word.size() > 64) return std::nullopt;
    std::optional<std::string> best;
    size_t bestDistance = 0;
    for (const std::string_view name : names) {
        const size_t d = distance(word, name);
        if (!best || d < bestDistance) {
            best = std::string(name);
            bestDistance = d;
        }
    }
    // Near enough: a third of the name's letters wrong at most.
    if (!best || bestDistance > std::max<size_t>(1, best->size() / 3)) return std::nullopt;
    return best;
}

std::optional<std::string> nearestOperation(std::string_view word) {
    std::array<std::string_view, std::size(kOperations)> names{};
    for (size_t i = 0; i < std::size(kOperations); ++i) names[i] = kOperations[i].name;
    return nearestName(word, names);
}

}  // namespace host::ops
