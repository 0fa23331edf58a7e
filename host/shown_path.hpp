// A file name as every message shows it: backslash, controls and bytes past
// ASCII escaped (\x1B, \xC3), so that no name reaches the terminal raw.
#pragma once
#include <string>
#include <string_view>

namespace host {

std::string shownPath(std::string_view path);

}  // namespace host
