// The midpoint circle walk over one octant, shared by the oval outline and
// the filled circle. Only additions and comparisons: the decision value p
// moves by the increments e and se, which grow by 2, 2 or 4 per step; all
// three are kept in 32 bits so that no radius up to 32,767 overflows them.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

        .data
        .balign 2
octant_x:       .word 0
octant_y:       .word 0
octant_p:       .long 0
octant_e:       .long 0
octant_se:      .long 0
octant_point:   .word 0         // the two visitors
octant_step:    .word 0

        .text

// ---- walk_octant ------------------------------------------------------
// Walks the octant from (0, r) while x < y; calls the point visitor at
// every octant point and once more at x = y, the step visitor just before
// y decreases. Visitors get AX = x, BX = y and may clobber every register
// but BP; they must not walk an octant themselves.
// In: AX = r (>= 1), SI = point visitor, DI = step visitor (octant_no_step
// for none). Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl walk_octant, octant_no_step
walk_octant:
        mov     [octant_point], si
        mov     [octant_step], di
        mov     word ptr [octant_x], 0
        mov     [octant_y], ax
        cwd                             // p = 1 - r
        mov     bx, 1
        xor     cx, cx
        sub     bx, ax
        sbb     cx, dx
        mov     [octant_p], bx
        mov     [octant_p+2], cx
        mov     word ptr [octant_e], 1
        mov     word ptr [octant_e+2], 0
        shl     ax, 1                   // se = 1 - 2r
        rcl     dx, 1
        mov     bx, 1
        xor     cx, cx
        sub     bx, ax
        sbb     cx, dx
        mov     [octant_se], bx
        mov     [octant_se+2], cx
1:      mov     ax, [octant_x]
        mov     bx, [octant_y]
        call    word ptr [octant_point]
        add     word ptr [octant_e], 2
        adc     word ptr [octant_e+2], 0
        cmp     word ptr [octant_p+2], 0
        jge     2f
        add     word ptr [octant_se], 2 // p < 0
        adc     word ptr [octant_se+2], 0
        mov     ax, [octant_e]
        mov     dx, [octant_e+2]
        jmp     3f
2:      mov     ax, [octant_x]
        mov     bx, [octant_y]
        call    word ptr [octant_step]
        add     word ptr [octant_se], 4
        adc     word ptr [octant_se+2], 0
        mov     ax, [octant_se]
        mov     dx, [octant_se+2]
        dec     word ptr [octant_y]
3:      add     [octant_p], ax
        adc     [octant_p+2], dx
        inc     word ptr [octant_x]
        mov     ax, [octant_x]
        cmp     ax, [octant_y]
        jl      1b
        jne     9f
        mov     bx, [octant_y]
        call    word ptr [octant_point]
9:
octant_no_step:
        ret
