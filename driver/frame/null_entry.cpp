#include "driver/port/entry_args.hpp"

// Accepts its three words and does nothing at all.
DRIVER_ENTRY(NullEntry, 3) { return 0; }
