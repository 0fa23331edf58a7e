// The wide arc's arithmetic: its integer square root and the rounded
// scaling of a direction to a radius.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

#define ARC_SQRT_STEPS 14

        .text

// ---- arc_sqrt ---------------------------------------------------------
// The smallest k >= 1 with k * (k + 1) > n: the square root rounded to
// nearest, where n = j * j + j gives j + 1. Exact for n below 0x7FFF8000,
// the largest square the shapes take; the Newton steps reach the root from
// above from a first value chosen by the magnitude of n, at most 14 of them.
// For such n every quotient fits 16 bits: the first by the first values,
// the rest since each guess after the first is at least the root. A larger
// n ends at the guess whose quotient would not fit, without a divide fault.
// In: DX:AX = n. Out: AX = the root. Clobbers: BX, CX, DX, SI, DI.
        .globl arc_sqrt
arc_sqrt:
        mov     si, ax                  // DI:SI = n
        mov     di, dx
        mov     bx, 0x8000
        test    dx, dx
        jnz     1f
        mov     bx, 2
        cmp     ax, bx                  // 0 and 1 (a circle's last row): 1
        jb      8f
        cmp     ax, 0x8000
        jae     1f
        mov     bx, 0x80
        cmp     ax, 0x4000
        jae     1f
        mov     bx, 0x20
        cmp     ax, 0x400
        jae     1f
        mov     bx, 8
        cmp     ax, 0x40
        jae     1f
        mov     bx, 2
1:      mov     cx, ARC_SQRT_STEPS
2:      mov     ax, si                  // next = (n / g + g + 1) / 2, at least 1
        mov     dx, di
        cmp     dx, bx
        jae     4f
        div     bx
        xor     dx, dx
        add     ax, bx
        adc     dx, 0
        add     ax, 1
        adc     dx, 0
        shr     dx, 1                   // below 65536 again
        rcr     ax, 1
        cmp     ax, bx
        je      9f
        mov     bx, ax
        loop    2b
        ret
4:      mov     ax, bx
9:      ret
8:      mov     ax, 1
        ret

// ---- scale_to_radius --------------------------------------------------
// |a| * b / c rounded half up, with the sign of a (halves away from zero).
// In: AX = a, BX = b (taken unsigned), CX = c (>= 1, >= |a|).
// Out: AX. Clobbers: BX, CX, DX, SI, DI.
        .globl scale_to_radius
scale_to_radius:
        push    ax
        test    ax, ax
        jns     1f
        neg     ax
1:      mul     bx                      // 2 * |a| * b, an unsigned 32-bit value
        shl     ax, 1
        rcl     dx, 1
        mov     bx, cx
        xor     cx, cx
        call    divide_u32
        add     ax, 1
        adc     dx, 0
        shr     dx, 1
        rcr     ax, 1
        pop     bx
        test    bx, bx
        jns     2f
        neg     ax
2:      ret
