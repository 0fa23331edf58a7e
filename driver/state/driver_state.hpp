// Every mutable static of the driver carries DRIVER_STATE. The attribute puts
// the variable into one section, so that the native build can put the whole
// driver back to its load-time values between runs (native/driver_reset.cpp).
#pragma once

#define DRIVER_STATE [[gnu::section("t3100_state")]]
