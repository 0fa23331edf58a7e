// DrawOval and DrawOvalRel: the kind of shape, the window test and the
// limits checked once per call before anything is drawn. A circle when the
// radii are equal, else a stadium: two half circles of the smaller radius r
// whose centres lie d = larger - r units either side of the centre.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

// A filled stadium is a wide line of width 2r + 1, itself a signed word.
#define MAX_STADIUM_RADIUS 16383

        .data
        .balign 2
        .globl oval_cx, oval_cy, oval_r, oval_d, oval_horizontal
oval_cx:         .word 0
oval_cy:         .word 0
oval_r:          .word 0        // smaller radius, >= 1
oval_d:          .word 0        // straight half-length
oval_horizontal: .byte 0        // 1: a stadium whose long axis is x
        .balign 2

        .text

// ---- draw_oval --------------------------------------------------------
// The oval operation: sets the current position to the centre, drops
// shapes that are negative, miss the window, have a zero radius, cannot be
// mapped or reach past the 16-bit range, and hands the rest to the outline,
// the filled circle or the filled stadium.
// In: AX = cx, BX = cy, CX = rx, DX = ry, SI = fill (low byte; 0 outline).
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl draw_oval
draw_oval:
        mov     [gs_curX], ax           // the centre, also when nothing is drawn
        mov     [gs_curY], bx
        // Every test below only rejects, so their order is free: a radius
        // that is negative or zero, the bounding box against the window,
        // where a sum that leaves 16 bits is rejected as well (every offset
        // of the shape must keep its coordinates in 16 bits).
        cmp     cx, 1
        jl      9f
        cmp     dx, 1
        jl      9f
        mov     di, ax
        sub     di, cx
        jo      9f
        cmp     di, [gs_winXMax]
        jg      9f
        mov     di, ax
        add     di, cx
        jo      9f
        cmp     di, [gs_winXMin]
        jl      9f
        mov     di, bx
        sub     di, dx
        jo      9f
        cmp     di, [gs_winYMax]
        jg      9f
        mov     di, bx
        add     di, dx
        jo      9f
        cmp     di, [gs_winYMin]
        jl      9f
        mov     di, [gs_zoom]
        cmp     di, 1                   // zoom 1 maps without a table
        je      5f
        test    di, di                  // a zoom of 0 would shrink a filled
        jz      9f                      // circle to a dot
        cmp     word ptr [gs_zoomTableSeg], 0   // any other maps through
        je      9f                              // the ZoomTable, if held
5:
        mov     [oval_cx], ax
        mov     [oval_cy], bx
        mov     byte ptr [oval_horizontal], 0
        cmp     cx, dx
        jle     6f
        mov     byte ptr [oval_horizontal], 1
        xchg    cx, dx                  // CX = r, DX = the larger radius
6:      mov     [oval_r], cx
        sub     dx, cx
        mov     [oval_d], dx
        xchg    ax, si                  // AX = fill, SI = cx
        test    al, al
        jnz     7f
        jmp     draw_oval_outline
7:      test    dx, dx
        jnz     8f
        mov     dx, di
        cmp     di, 1                   // at zoom 1 the reach is r, checked
        jne     10f                     // above
        xchg    ax, si                  // AX = cx, BX = cy
        jmp     fill_circle
10:     mov     ax, cx                  // a filled circle's runs reach
        mul     di                      // r * zoom world units
        test    dx, dx
        jnz     9f
        mov     si, [oval_cx]
        call    reach_fits_word
        jc      9f
        mov     si, [oval_cy]
        call    reach_fits_word
        jc      9f
        mov     ax, [oval_cx]
        mov     bx, [oval_cy]
        mov     dx, [gs_zoom]
        jmp     fill_circle
8:      cmp     cx, MAX_STADIUM_RADIUS
        jg      9f
        jmp     fill_stadium
9:      ret

// ---- reach_fits_word --------------------------------------------------
// Whether c - e and c + e both stay signed 16-bit values.
// In: SI = c, AX = e (unsigned). Out: CF set when they do not. Clobbers: DI.
reach_fits_word:
        mov     di, si
        xor     di, 0x8000              // c + 32768: room below
        cmp     di, ax
        jb      9f
        mov     di, 0x7FFF              // 32767 - c: room above
        sub     di, si
        cmp     di, ax
9:      ret

// ---- DrawOval (slot 21), DrawOvalRel (slot 22) ------------------------
// Arguments: cx, cy (or dx, dy from the current position), rx, ry, fill.
ENTRY DrawOval, 5, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        LOAD_ARGS ax, bx, cx, dx, si
        call    draw_oval
        ENTRY_RETURN

ENTRY DrawOvalRel, 5, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        LOAD_ARGS ax, bx, cx, dx, si
        add     ax, [gs_curX]
        add     bx, [gs_curY]
        call    draw_oval
        ENTRY_RETURN
