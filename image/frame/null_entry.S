// NullEntry: accepts its three words and does nothing at all.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .text
// ---- NullEntry ------------------------------------------------------------------
// Far, 3 words. Clobbers nothing, not even the flags.
        BARE_ENTRY NullEntry, 3
