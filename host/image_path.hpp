// The driver image that the harness, the fuzzers' lockstep and the sessions
// load when none is named: the file in the environment variable
// T3100_TEST_IMAGE when it is set and not empty, otherwise the T3100.DRV of
// this build. The test suite runs a second time with the variable naming the
// assembly image.
#pragma once
#include <string>

namespace host {

inline constexpr const char* kImageVariable = "T3100_TEST_IMAGE";

std::string configuredImagePath();

}  // namespace host
