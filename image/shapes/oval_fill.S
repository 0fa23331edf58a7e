// Filled circles as one horizontal run per row through draw_line, and
// filled stadiums handed to the wide line.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

#define FILLED_WITH_CAPS 2

        .data
        .balign 2
circle_cx:      .word 0
circle_cy:      .word 0
circle_zoom:    .word 0
circle_left:    .word 0         // the run pair in hand (the visible
circle_right:   .word 0         // circle: its centre's screen point in
circle_above:   .word 0         // circle_left, circle_above)
circle_p:       .word 0         // the visible circle's decision value

        .text

// ---- fill_circle ------------------------------------------------------
// A circle whose runs are scaled by the zoom, so that the mapped circle has
// a radius of r screen pixels at every zoom; leaves the current position at
// the second end of the last run. A circle wholly on the screen at zoom 1
// has its runs drawn straight as row runs, any other through draw_line.
// In: AX = cx, BX = cy, CX = r (>= 1), DX = zoom (draw_oval has checked
// that r * zoom keeps cx and cy in 16 bits either way).
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl fill_circle
fill_circle:
        mov     [circle_cx], ax
        mov     [circle_cy], bx
        mov     [circle_zoom], dx
        mov     si, cx
        mov     dx, bx                  // the box cx - r .. cx + r by
        sub     bx, cx                  // cy - r .. cy + r
        add     dx, cx
        add     cx, ax
        sub     ax, si
        push    si
        call    wholly_visible          // zoom 1 only
        pop     ax
        jnc     fill_visible_circle
        jmp     walk_octant

// ---- circle_point, circle_step ----------------------------------------
// walk_octant's visitors: rows cy +- x come with every octant point, rows
// cy +- y once per y, just before y decreases.
// In: AX = x, BX = y. Out: nothing. Clobbers: as draw_row_pair.
        .globl circle_step, circle_point
circle_step:
        xchg    ax, bx
circle_point:
        // fall through to draw_row_pair

// ---- draw_row_pair ----------------------------------------------------
// The runs of rows cy + u and cy - u, each from cx - v to cx + v, the
// offsets multiplied by the zoom first (low 16 bits).
// In: AX = u, BX = v. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
draw_row_pair:
        mov     cx, [circle_zoom]
        cmp     cx, 1
        je      1f
        mov     si, bx
        mul     cx
        xchg    ax, si                  // SI = u * zoom
        mul     cx
        mov     bx, ax                  // BX = v * zoom
        mov     ax, si
1:      mov     si, [circle_cx]
        mov     di, si
        sub     si, bx
        add     di, bx
        mov     [circle_left], si
        mov     [circle_right], di
        mov     bx, [circle_cy]
        mov     dx, bx
        sub     dx, ax
        mov     [circle_above], dx
        add     bx, ax
        mov     dx, bx
        mov     ax, si
        mov     cx, di
        call    draw_line
        mov     ax, [circle_left]
        mov     cx, [circle_right]
        mov     bx, [circle_above]
        mov     dx, bx
        jmp     draw_line

// The row pair cy + u and cy - u, from cx - v to cx + v, of a visible
// circle: screen_pair by the circle's rule around the centre's screen point
// (circle_left, circle_above). Clobbers AX, BX, CX, DX, DI.
.macro VISIBLE_ROW_PAIR u, v
        mov     cx, [circle_above]
        mov     ax, [circle_left]
        mov     dx, ax
        sub     ax, \v
        add     dx, \v
        mov     bx, cx
        add     bx, \u
        sub     cx, \u
        call    word ptr [run_pair]
.endm

// ---- fill_visible_circle ----------------------------------------------
// The circle's runs as draw_row_pair draws them at zoom 1, in the same
// order, for a circle wholly_visible accepted (so r <= 199, and the walk's
// values fit 16 bits): the midpoint walk in registers, x in SI and y in BP,
// each row pair straight to screen_pair.
// In: AX = r, circle_cx, circle_cy. Out: the current position as
// draw_line would leave it. Clobbers: AX, BX, CX, DX, SI, DI.
fill_visible_circle:
        mov     bx, [circle_cx]         // the centre on the screen
        add     bx, [run_shift_x]
        mov     [circle_left], bx
        mov     bx, [circle_cy]
        add     bx, [run_shift_y]
        mov     [circle_above], bx
        push    bp
        xor     si, si
        mov     bp, ax
        neg     ax                      // p = 1 - r
        inc     ax
        mov     [circle_p], ax
1:      VISIBLE_ROW_PAIR si, bp         // rows cy +- x
        cmp     word ptr [circle_p], 0
        jl      2f
        VISIBLE_ROW_PAIR bp, si         // rows cy +- y, before y steps
        mov     ax, bp                  // p += 2 (1 - y) here, 2x + 3 below
        dec     bp
        shl     ax, 1
        sub     ax, 2
        sub     [circle_p], ax
2:      mov     ax, si                  // p += 2x + 3
        shl     ax, 1
        add     ax, 3
        add     [circle_p], ax
        inc     si
        cmp     si, bp
        jl      1b
        jne     4f
        VISIBLE_ROW_PAIR si, si         // the diagonal point (x, x) last
        mov     ax, si
        mov     bx, si
        jmp     5f
4:      mov     ax, bp                  // else the last y step's pair:
        inc     ax                      // (y + 1, x - 1)
        lea     bx, [si - 1]
5:      pop     bp
        add     bx, [circle_cx]         // the last pair (u, v)'s second run
        mov     [gs_curX], bx           // ends at (cx + v, cy - u)
        neg     ax
        add     ax, [circle_cy]
        mov     [gs_curY], ax
        ret

// ---- fill_stadium -----------------------------------------------------
// A stadium as a wide axis-parallel line of width 2r + 1 with circular
// ends; leaves the current position at the line's second end.
// In: oval_cx, oval_cy, oval_r (<= 16383), oval_d, oval_horizontal.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl fill_stadium
fill_stadium:
        mov     si, [oval_r]
        shl     si, 1
        inc     si
        mov     di, FILLED_WITH_CAPS
        mov     ax, [oval_cx]
        mov     bx, [oval_cy]
        mov     cx, ax
        mov     dx, bx
        cmp     byte ptr [oval_horizontal], 0
        je      1f
        sub     ax, [oval_d]
        add     cx, [oval_d]
        jmp     draw_wide_line
1:      sub     bx, [oval_d]
        add     dx, [oval_d]
        jmp     draw_wide_line
