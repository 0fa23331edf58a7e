// The WriteMode switch: OR lights the pixels a figure covers, XOR inverts
// them. One byte store, so nothing can see a mode half set.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text
// ---- SetXorMode (slots 46 and 48) ------------------------------------------------
// Far, 0 words.
        LEAF_ENTRY SetXorMode, 0
        mov byte ptr cs:gs_writeMode, WRITE_MODE_XOR
        LEAF_RETURN

// ---- SetOrMode ----------------------------------------------------------------
// Far, 0 words.
        LEAF_ENTRY SetOrMode, 0
        mov byte ptr cs:gs_writeMode, WRITE_MODE_OR
        LEAF_RETURN
