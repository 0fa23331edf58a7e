// The last test before mapped coordinates reach the raster layer. The host
// keeps the window's mapped image on the screen; when it breaks that (origin
// or window beyond the screen, a table not built for the zoom), points can
// map off the screen, and this keeps the frame buffer's neighbours untouched.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text

// ---- screen_check --------------------------------------------------------
// Whether screen point (CX, DX) lies on the screen, both read unsigned.
// In: CX = x, DX = y. Out: CF = 1 when the point lies off the screen.
// Clobbers: nothing else.
        .globl screen_check
screen_check:
        cmp cx, MAX_X + 1    // carry: x on the screen
        jnc 1f
        cmp dx, MAX_Y + 1
1:      cmc
        ret
