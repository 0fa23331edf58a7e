/*
 * Consults the environment at each call, so a changed variable counts from the next call on.
 */
#include "host/image_path.hpp"

#include <cstdlib>

namespace host {

std::string configuredImagePath() {
    const char* path = std::getenv(kImageVariable);
    return path != nullptr && *path != 0 ? path : T3100_DEFAULT_IMAGE;
}

}  // namespace host
