// The midpoint circle walk over one octant for a filled circle drawn
// through draw_line. Only additions and comparisons: the decision value p
// moves by 2x + 3 on every step and by 2 (1 - y) more when y steps; p is
// kept in 32 bits so that no radius up to 32,767 overflows it (each move
// fits 16 bits unsigned).
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

        .data
        .balign 2
octant_x:       .word 0
octant_y:       .word 0
octant_p:       .long 0

        .text

// ---- walk_octant ------------------------------------------------------
// Walks the octant from (0, r) while x < y; calls circle_point at every
// octant point and once more at x = y, circle_step just before y
// decreases. They get AX = x, BX = y and may clobber every register but BP.
// In: AX = r (>= 1). Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI;
// ES = 0xB800 in and out.
        .globl walk_octant
walk_octant:
        mov     word ptr [octant_x], 0
        mov     [octant_y], ax
        neg     ax                      // p = 1 - r
        inc     ax
        cwd
        mov     [octant_p], ax
        mov     [octant_p+2], dx
1:      mov     ax, [octant_x]
        mov     bx, [octant_y]
        call    circle_point
        cmp     word ptr [octant_p+2], 0
        jl      2f
        mov     ax, [octant_x]
        mov     bx, [octant_y]
        call    circle_step
        mov     ax, [octant_y]          // p -= 2 (y - 1), y steps
        dec     ax
        mov     [octant_y], ax
        shl     ax, 1
        sub     [octant_p], ax
        sbb     word ptr [octant_p+2], 0
2:      mov     ax, [octant_x]          // p += 2x + 3
        shl     ax, 1
        add     ax, 3
        add     [octant_p], ax
        adc     word ptr [octant_p+2], 0
        inc     word ptr [octant_x]
        mov     ax, [octant_x]
        cmp     ax, [octant_y]
        jl      1b
        jne     9f
        mov     bx, [octant_y]
        call    circle_point
9:      ret
