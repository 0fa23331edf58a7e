// Signed 32-bit helpers of the shapes: differences of two words and their
// magnitudes, each as a register pair, and the end of a Newton step.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

        .text

// ---- difference_32 ----------------------------------------------------
// In: AX = a, BX = b (signed). Out: DX:AX = a - b. Clobbers: nothing else.
        .globl difference_32
difference_32:
        cwd
        sub     ax, bx
        sbb     dx, 0
        test    bx, bx
        jns     1f
        inc     dx
1:      ret

// ---- magnitude_32 -----------------------------------------------------
// In: DX:AX, with |DX:AX| <= 65535. Out: AX = |DX:AX|. Clobbers: DX.
        .globl magnitude_32
magnitude_32:
        test    dx, dx
        jns     1f
        neg     ax
1:      ret

// ---- newton_halve -----------------------------------------------------
// The end of a Newton step: next = DX:AX / 2, which becomes the guess
// unless it equals it (then the steps stop).
// In: DX:AX = the guess plus its quotient (wrapped to 32 bits), SI = the
// guess (32 bits). Out: DX:AX = next; ZF set when next equals the guess.
// Clobbers: nothing else.
        .globl newton_halve
newton_halve:
        shr     dx, 1
        rcr     ax, 1
        cmp     ax, [si]
        jne     1f
        cmp     dx, [si+2]
        je      2f
1:      mov     [si], ax                // ZF is clear here
        mov     [si+2], dx
2:      ret
