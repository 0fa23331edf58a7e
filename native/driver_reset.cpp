// Every driver static with DRIVER_STATE lies in one section; its bytes as
// the program started are the driver's load-time state.
#include <cstring>
#include <vector>

#include "native/native_driver.hpp"

extern "C" char __start_t3100_state[];
extern "C" char __stop_t3100_state[];

namespace native {

void resetDriverState() {
    static const std::vector<char> initial(__start_t3100_state, __stop_t3100_state);
    std::memcpy(__start_t3100_state, initial.data(), initial.size());
}

}  // namespace native
