// Where each item of the driver's state (driver/state/state_items.def) lies
// in an image, read from the layout file beside it (IMAGE.state, written by
// t3100_statelayout), and where the same item lies in the native build.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct StateItemPlace {
    const char* label;
    uint16_t bytes;
    uint16_t imageOffset;  // in the driver's segment
    const uint8_t* native;  // the native build's copy, in this process
};

class StateLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The layout file of an image: its path with ".state" appended.
std::string stateLayoutPath(const std::string& imagePath);

// The items the file places, in list order (an image still being written
// may leave some out), read from `layoutPath` once per path. Throws
// StateLayoutError when the file is missing or names an item that is not
// listed, of another size or outside the image's `loadBytes`.
const std::vector<StateItemPlace>& readStateLayout(const std::string& layoutPath, uint32_t loadBytes);

}  // namespace host
