// Unsigned 32-bit division for the shapes' square roots and scalings. The
// divide instruction faults when its quotient leaves 16 bits, so a 32-bit
// dividend is divided in two steps, and a divisor past 16 bits by shifts.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

        .text

// ---- divide_u32 -------------------------------------------------------
// In: DX:AX = dividend, CX:BX = divisor, not 0 and below 2^31.
// Out: DX:AX = quotient, CX:BX = remainder. Clobbers: SI, DI.
        .globl divide_u32
divide_u32:
        test    cx, cx
        jnz     2f
        mov     si, ax                  // high word first: its quotient and
        mov     ax, dx                  // remainder fit 16 bits
        xor     dx, dx
        div     bx
        mov     di, ax
        mov     ax, si
        div     bx                      // remainder:low < divisor * 65536
        mov     bx, dx
        mov     dx, di
        ret
2:      xor     si, si                  // SI:DI = partial remainder
        xor     di, di
        push    bp
        mov     bp, 32
3:      shl     ax, 1                   // the dividend's top bit into the
        rcl     dx, 1                   // remainder, a quotient bit into
        rcl     di, 1                   // the dividend's bottom
        rcl     si, 1
        cmp     si, cx
        jb      4f
        ja      5f
        cmp     di, bx
        jb      4f
5:      sub     di, bx
        sbb     si, cx
        or      al, 1
4:      dec     bp
        jnz     3b
        pop     bp
        mov     bx, di
        mov     cx, si
        ret
