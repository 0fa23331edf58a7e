#include "host/state_layout.hpp"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "driver/state/state_items.hpp"
#include "host/script_parser.hpp"
#include "host/shown_path.hpp"

// Each item's symbol in the native build (DRIVER_STATE_LABEL).
#define T3100_STATE_ITEM(label, bytes) extern "C" const uint8_t label[];
#include "driver/state/state_items.def"
#undef T3100_STATE_ITEM

namespace host {

namespace {

constexpr const uint8_t* kNativePlaces[] = {
#define T3100_STATE_ITEM(label, bytes) label,
#include "driver/state/state_items.def"
#undef T3100_STATE_ITEM
};
static_assert(std::size(kNativePlaces) == std::size(drv::kStateItems));

// A whole number in the given base, digits only, at most `largest`.
std::optional<uint32_t> numberIn(std::string_view text, int base, uint32_t largest) {
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        const int d = c >= '0' && c <= '9'                ? c - '0'
                      : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1;
        if (d < 0) return std::nullopt;
        if (value > (largest - static_cast<uint32_t>(d)) / static_cast<uint32_t>(base)) return std::nullopt;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    return value;
}

std::vector<StateItemPlace> readLayout(const std::string& path, uint32_t loadBytes) {
    const std::string shown = shownPath(path);
    std::ifstream in(path);
    if (!in) throw StateLayoutError("no state layout " + shown + " beside the image");
    std::string header;
    std::getline(in, header);
    if (header != "t3100-state-layout 1") throw StateLayoutError(shown + " is not a state layout");
    struct Given {
        uint32_t offset, bytes;
        int line;
    };
    std::map<std::string, Given> given;  // by label
    std::string line;
    for (int number = 2; std::getline(in, line); ++number) {
        const std::string where = shown + ":" + std::to_string(number) + ": ";
        std::istringstream fields(line);
        std::string label, offset, bytes, more;
        if (!(fields >> label >> offset >> bytes) || (fields >> more))
            throw StateLayoutError(where + "expected LABEL OFFSET BYTES, found \"" + script::printableToken(line) + "\"");
        // Both bounded by the load module before anything is added to them.
        const std::string_view hex = offset.starts_with("0x") || offset.starts_with("0X") ? std::string_view(offset).substr(2)
                                                                                          : std::string_view(offset);
        const std::optional<uint32_t> at = numberIn(hex, 16, 0xFFFF);
        if (!at)
            throw StateLayoutError(where + "offset '" + script::printableToken(offset) +
                                   "' is not a hexadecimal number up to 0xFFFF");
        const std::optional<uint32_t> size = numberIn(bytes, 10, 0xFFFF);
        if (!size) throw StateLayoutError(where + "size '" + script::printableToken(bytes) + "' is not a number up to 65535");
        if (*at > loadBytes || *size > loadBytes - *at)
            throw StateLayoutError(where + script::printableToken(label) + " at offset " + script::printableToken(offset) +
                                   " with " + bytes + " bytes lies past the image's " + std::to_string(loadBytes) +
                                   " bytes");
        if (!given.emplace(label, Given{*at, *size, number}).second)
            throw StateLayoutError(where + script::printableToken(label) + " is placed twice");
    }
    std::vector<StateItemPlace> places;
    for (size_t i = 0; i < std::size(drv::kStateItems); ++i) {
        const drv::StateItem& item = drv::kStateItems[i];
        const auto found = given.find(item.label);
        if (found == given.end()) continue;
        const Given& g = found->second;
        if (g.bytes != item.bytes)
            throw StateLayoutError(shown + ":" + std::to_string(g.line) + ": " + item.label + " has " +
                                   std::to_string(g.bytes) + " bytes, not " + std::to_string(item.bytes));
        places.push_back({item.label, item.bytes, static_cast<uint16_t>(g.offset), kNativePlaces[i]});
        given.erase(found);
    }
    if (!given.empty())
        throw StateLayoutError(shown + ":" + std::to_string(given.begin()->second.line) + ": " +
                               script::printableToken(given.begin()->first) + " is not an item of the driver's state");
    return places;
}

}  // namespace

std::string stateLayoutPath(const std::string& imagePath) { return imagePath + ".state"; }

const std::vector<StateItemPlace>& readStateLayout(const std::string& layoutPath, uint32_t loadBytes) {
    static std::map<std::string, std::vector<StateItemPlace>> read;
    const auto found = read.find(layoutPath);
    if (found != read.end()) return found->second;
    return read.emplace(layoutPath, readLayout(layoutPath, loadBytes)).first->second;
}

}  // namespace host
