// Where a program finds T3100.DRV when none is named:
//   1. the file in the environment variable T3100_IMAGE, when set and not empty;
//   2. T3100.DRV beside the running program, or in share/t3100drv/ beside
//      the program's bin/ (the tool in the build tree and installed);
//   3. the image the program was built for: the build tree's own for the
//      build's programs (T3100_DEFAULT_IMAGE, set by the build), otherwise
//      the installed one in share/t3100drv/ of the prefix these headers were
//      included from, so that a program built against an installation, or a
//      copy of one moved elsewhere, finds the image of that installation.
// The last is decided where configuredImagePath() is called, in the
// program's own translation units: its default arguments are expanded
// there, not in the library.
#pragma once
#include <string>

namespace host {

inline constexpr const char* kImageVariable = "T3100_IMAGE";

// `builtImage` the image's path, or else `installedHeader` the path of this
// header in an installation, from which the prefix is found.
std::string findImage(const char* builtImage, const char* installedHeader);

// Each way in a namespace of its own, so that the library's objects, built
// with the first, can never lend their copy to a program built with the
// second.
#ifdef T3100_DEFAULT_IMAGE
inline namespace built {
inline std::string configuredImagePath(const char* builtImage = T3100_DEFAULT_IMAGE) {
    return findImage(builtImage, nullptr);
}
}  // namespace built
#else
inline namespace installed {
inline std::string configuredImagePath(const char* installedHeader = __FILE__) {
    return findImage(nullptr, installedHeader);
}
}  // namespace installed
#endif

}  // namespace host
