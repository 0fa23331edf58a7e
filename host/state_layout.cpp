#include "host/state_layout.hpp"

#include <fstream>
#include <map>
#include <sstream>

#include "driver/state/state_items.hpp"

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

std::vector<StateItemPlace> readLayout(const std::string& path, uint32_t loadBytes) {
    std::ifstream in(path);
    if (!in) throw StateLayoutError("no state layout " + path + " beside the image");
    std::string header;
    std::getline(in, header);
    if (header != "t3100-state-layout 1") throw StateLayoutError(path + " is not a state layout");
    std::map<std::string, std::pair<uint32_t, uint32_t>> given;  // label: offset, bytes
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string label, offset;
        uint32_t bytes = 0;
        if (!(fields >> label >> offset >> bytes)) throw StateLayoutError(path + ": bad line \"" + line + "\"");
        given[label] = {static_cast<uint32_t>(std::stoul(offset, nullptr, 16)), bytes};
    }
    std::vector<StateItemPlace> places;
    for (size_t i = 0; i < std::size(drv::kStateItems); ++i) {
        const drv::StateItem& item = drv::kStateItems[i];
        const auto found = given.find(item.label);
        if (found == given.end()) continue;
        const auto [offset, bytes] = found->second;
        if (bytes != item.bytes)
            throw StateLayoutError(path + ": " + item.label + " has " + std::to_string(bytes) + " bytes, not " +
                                   std::to_string(item.bytes));
        if (offset + bytes > loadBytes) throw StateLayoutError(path + ": " + item.label + " lies past the image");
        places.push_back({item.label, item.bytes, static_cast<uint16_t>(offset), kNativePlaces[i]});
        given.erase(found);
    }
    if (!given.empty()) throw StateLayoutError(path + " places " + given.begin()->first + ", which is not listed");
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
