// What the driver tells about the device: the largest screen coordinates.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text
// ---- GetScreenExtents -------------------------------------------------------------
// Far, 4 words: far pointer to the word for the largest x, far pointer to the
// word for the largest y.
        ENTRY_NO_DS GetScreenExtents, 4, di
        les di, dword ptr ARG_AT(1)
        mov word ptr es:[di], MAX_X
        les di, dword ptr ARG_AT(3)
        mov word ptr es:[di], MAX_Y
        ENTRY_RETURN
