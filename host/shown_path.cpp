#include "host/shown_path.hpp"

#include "host/script_parser.hpp"

namespace host {

std::string shownPath(std::string_view path) { return script::printable(path); }

}  // namespace host
