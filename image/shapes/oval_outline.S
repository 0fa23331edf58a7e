// Outline of a circle or stadium: the straight sides by draw_line, then the
// curve point by point, each point tested against the window on its own, or,
// for a curve whose box lies in the window, four points at a time with their
// columns and rows mapped once.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"
#include "constants.inc"

        .data
        .balign 2
outline_sx:     .word 0         // a stadium's points move this far out
outline_sy:     .word 0
outline_x0:     .word 0         // the centre mapped for outline_map: its
outline_y0:     .word 0         // screen point, or twice its table index
outline_h:      .word 0         // the quad in hand, for its points one by one
outline_v:      .word 0
outline_map:    .word 0         // quad_visible, quad_zoomed or quad_tested
outline_point:  .word 0         // zoomed_point or plot_world_point
outline_p:      .long 0         // walk_mapped's decision value,
outline_k:      .word 0         // its moves' constant 3 - 2 sx,
outline_hb:     .word 0         // y + sx,
outline_va:     .word 0         // x + sy
outline_vb:     .word 0         // and y + sy

        .text

// ---- draw_oval_outline ------------------------------------------------
// In: oval_cx, oval_cy, oval_r, oval_d, oval_horizontal (draw_oval has set
// the current position to the centre and checked that every offset keeps
// its coordinates in 16 bits). Out: the current position is the centre.
// Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl draw_oval_outline
draw_oval_outline:
        xor     ax, ax
        mov     [outline_sx], ax
        mov     [outline_sy], ax
        mov     ax, [oval_d]            // 0 for a circle
        cmp     byte ptr [oval_horizontal], 0
        je      1f
        mov     [outline_sx], ax
        jmp     2f
1:      mov     [outline_sy], ax
2:      mov     ax, [gs_curX]           // the curve's box: the centre +-
        mov     cx, ax                  // (r + sx, r + sy)
        mov     bx, [gs_curY]
        mov     dx, bx
        mov     si, [oval_r]
        add     si, [outline_sx]
        sub     ax, si
        add     cx, si
        mov     si, [oval_r]
        add     si, [outline_sy]
        sub     bx, si
        add     dx, si
        cmp     word ptr [gs_zoom], 1
        je      4f
        cmp     ax, [gs_winXMin]        // other zooms: a box in the window
        jl      5f                      // needs no window test per point
        cmp     cx, [gs_winXMax]
        jg      5f
        cmp     bx, [gs_winYMin]
        jl      5f
        cmp     dx, [gs_winYMax]
        jg      5f
        mov     ax, [gs_curX]           // the centre's table offsets
        sub     ax, [gs_winXMin]
        shl     ax, 1
        mov     bx, [gs_curY]
        sub     bx, [gs_winYMin]
        shl     bx, 1
        mov     word ptr [outline_point], offset zoomed_point
        mov     cx, offset quad_zoomed
        jmp     3f
5:      mov     word ptr [outline_map], offset quad_tested
        mov     word ptr [outline_point], offset plot_world_point
        jmp     6f
4:      call    wholly_visible
        jc      5b
        mov     ax, [gs_curX]           // the centre on the screen
        add     ax, [run_shift_x]
        mov     bx, [gs_curY]
        add     bx, [run_shift_y]
        mov     cx, offset quad_visible
3:      mov     [outline_x0], ax
        mov     [outline_y0], bx
        mov     [outline_map], cx
        cmp     cx, offset quad_visible // a horizontal stadium wholly on
        jne     6f                      // the screen: its sides as one run
        cmp     byte ptr [oval_horizontal], 0   // pair
        je      6f
        mov     ax, [outline_x0]
        mov     dx, ax
        sub     ax, [oval_d]
        add     dx, [oval_d]
        mov     bx, [outline_y0]
        mov     cx, bx
        add     bx, [oval_r]
        sub     cx, [oval_r]
        call    screen_pair
        jmp     walk_mapped
6:      call    walk_mapped             // the curve around the centre, then
        cmp     word ptr [oval_d], 0    // a stadium's sides as lines
        je      9f
        call    draw_straight_sides
        mov     ax, [oval_cx]           // the centre again after them
        mov     [gs_curX], ax
        mov     ax, [oval_cy]
        mov     [gs_curY], ax
9:      ret

// The octant point's two quads by outline_map. Clobbers AX, BX, CX, DX,
// SI, DI.
.macro OCTANT_QUADS
        mov     cx, bp
        mov     dx, [outline_vb]
        call    word ptr [outline_map]  // (+-(x + sx), +-(y + sy))
        mov     cx, [outline_hb]
        mov     dx, [outline_va]
        call    word ptr [outline_map]  // (+-(y + sx), +-(x + sy))
.endm

// ---- walk_mapped ------------------------------------------------------
// walk_octant's walk with both quads of each octant point by outline_map
// (coinciding points are plotted twice on purpose: XOR mode then leaves
// them unchanged). The quads' offsets are walked themselves: x + sx in BP,
// y + sx, x + sy and y + sy in words, all 0 .. 32,767 (the larger radius
// keeps the box's coordinates in 16 bits); each move of p, 2x + 3 or
// 2 (y - 1), fits 16 bits unsigned and comes from them through
// k = 3 - 2 sx (mod 2^16).
// In: oval_r, outline_sx, outline_sy, outline_map. Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI.
walk_mapped:
        push    bp
        mov     bx, [oval_r]
        mov     ax, 1                   // p = 1 - r
        sub     ax, bx
        cwd
        mov     [outline_p], ax
        mov     [outline_p + 2], dx
        mov     bp, [outline_sx]
        mov     ax, bx
        add     ax, bp
        mov     [outline_hb], ax
        mov     ax, [outline_sy]
        mov     [outline_va], ax
        add     ax, bx
        mov     [outline_vb], ax
        mov     ax, bp
        shl     ax, 1
        neg     ax
        add     ax, 3
        mov     [outline_k], ax
1:      OCTANT_QUADS
        cmp     word ptr [outline_p + 2], 0
        jl      2f
        mov     ax, [outline_hb]        // p += 2 (1 - y) on a y step,
        dec     word ptr [outline_hb]   // and 2x + 3 on every step
        dec     word ptr [outline_vb]
        shl     ax, 1
        add     ax, [outline_k]
        sub     ax, 5
        sub     [outline_p], ax
        sbb     word ptr [outline_p + 2], 0
2:      mov     ax, bp
        shl     ax, 1
        add     ax, [outline_k]
        add     [outline_p], ax
        adc     word ptr [outline_p + 2], 0
        inc     bp
        inc     word ptr [outline_va]
        cmp     bp, [outline_hb]
        jl      1b
        jne     3f
        OCTANT_QUADS                    // the diagonal point (x, x)
3:      pop     bp
        ret

// ---- draw_straight_sides ----------------------------------------------
// A stadium's two sides: rows cy + r and cy - r from cx - d to cx + d, or
// columns cx + r and cx - r from cy - d to cy + d.
// In: oval_*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
draw_straight_sides:
        mov     si, [oval_r]
        call    straight_side
        neg     si
        // fall through to straight_side

// ---- straight_side ----------------------------------------------------
// One side, k units from the centre across the long axis: from d before
// the centre to d after it along that axis.
// In: SI = k, oval_*. Out: nothing. Clobbers: AX, BX, CX, DX, DI; keeps
// SI; ES = 0xB800 in and out.
straight_side:
        push    si
        mov     ax, [oval_cx]           // AX along the long axis, BX across
        mov     bx, [oval_cy]
        cmp     byte ptr [oval_horizontal], 0
        jne     1f
        xchg    ax, bx
1:      mov     cx, ax
        sub     ax, [oval_d]
        add     cx, [oval_d]
        add     bx, si
        mov     dx, bx
        cmp     byte ptr [oval_horizontal], 0
        jne     2f
        xchg    ax, bx                  // a vertical stadium's column
        xchg    cx, dx
2:      call    draw_line
        pop     si
        ret

// ---- quad_zoomed ------------------------------------------------------
// A quad of a curve whose box lies in the window at a zoom other than 1:
// its two columns and two rows mapped through the ZoomTable, as
// plot_world_point maps them; when one lands off the screen the four points
// go one by one, each tested.
// In: CX = h, DX = v; a ZoomTable held. Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI.
quad_zoomed:
        mov     [outline_h], cx
        mov     [outline_v], dx
        push    es
        mov     es, [gs_zoomTableSeg]
        shl     cx, 1
        mov     si, [outline_x0]
        mov     di, si
        add     si, cx
        sub     di, cx
        mov     ax, es:[si]
        mov     bx, es:[di]
        shl     dx, 1
        mov     si, [outline_y0]
        mov     di, si
        add     si, dx
        sub     di, dx
        mov     cx, es:[si]
        mov     si, es:[di]
        pop     es
        add     ax, [gs_originX]
        add     bx, [gs_originX]
        add     cx, [gs_originY]
        add     si, [gs_originY]
        cmp     ax, MAX_X               // unsigned: off the screen either way
        ja      1f
        cmp     bx, MAX_X
        ja      1f
        cmp     cx, MAX_Y
        ja      1f
        cmp     si, MAX_Y
        jbe     quad_pixels
1:      jmp     quad_points

// Plots (+-h, +-v), signs by negh and negv, by outline_point.
.macro QUAD_POINT negh, negv
        mov     ax, [outline_h]
.if \negh
        neg     ax
.endif
        mov     bx, [outline_v]
.if \negv
        neg     bx
.endif
        call    word ptr [outline_point]
.endm

// ---- quad_tested, quad_points -----------------------------------------
// A quad point by point by outline_point (plot_world_point, each tested;
// zoomed_point for a zoomed quad with a column or row off the screen).
// In: CX = h, DX = v (quad_points: outline_h, outline_v). Out: nothing.
// Clobbers: AX, BX, CX, DX, DI.
quad_tested:
        mov     [outline_h], cx
        mov     [outline_v], dx
quad_points:
        QUAD_POINT 0, 0
        QUAD_POINT 1, 0
        QUAD_POINT 0, 1
        QUAD_POINT 1, 1
        ret

// ---- quad_visible -----------------------------------------------------
// A quad of a curve wholly_visible accepted: its columns and rows moved
// from the centre's screen point, all on the screen.
// In: CX = h, DX = v. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
quad_visible:
        mov     ax, [outline_x0]
        mov     bx, ax
        add     ax, cx
        sub     bx, cx
        mov     cx, [outline_y0]
        mov     si, cx
        add     cx, dx
        sub     si, dx
        // fall through to quad_pixels

// The quad's pixels by one rule: AL into es:[bx + si] and AH into
// es:[bx + di], then the same on the row at DX.
.macro QUAD_RULE op
        \op    es:[bx + si], al
        \op    es:[bx + di], ah
        mov     bx, dx
        \op    es:[bx + si], al
        \op    es:[bx + di], ah
        ret
.endm

// ---- quad_pixels ------------------------------------------------------
// Pixels (x1, y1), (x2, y1), (x1, y2), (x2, y2) by the WriteMode (XOR, or
// else OR, as plot_pixel), the two rows' offsets and the two columns' bytes
// and masks worked out once; coinciding ones each combined on their own,
// as plot_pixel would.
// In: AX = x1, BX = x2, CX = y1, SI = y2, all on the screen; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
quad_pixels:
        shl     si, 1
        mov     dx, row_table[si]
        mov     si, cx
        shl     si, 1
        mov     cx, row_table[si]
        mov     si, ax
        shr     si, 3
        mov     di, bx
        shr     di, 3
        and     bx, 7
        mov     ah, bit_mask[bx]
        mov     bx, ax
        and     bx, 7
        mov     al, bit_mask[bx]
        mov     bx, cx
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        je      1f
        QUAD_RULE or
1:      QUAD_RULE xor

// ---- zoomed_point -----------------------------------------------------
// The world point (curX + u, curY + v), inside the window, mapped through
// the ZoomTable as plot_world_point maps it and plotted when it lands on
// the screen.
// In: AX = u, BX = v; ES = 0xB800; a ZoomTable held. Out: nothing.
// Clobbers: AX, BX, CX, DX, DI.
zoomed_point:
        add     ax, [gs_curX]           // window-relative, as table offsets
        sub     ax, [gs_winXMin]
        shl     ax, 1
        add     bx, [gs_curY]
        sub     bx, [gs_winYMin]
        shl     bx, 1
        push    es
        mov     es, [gs_zoomTableSeg]
        mov     di, ax
        mov     cx, es:[di]
        mov     dx, es:[bx]
        pop     es
        add     cx, [gs_originX]
        add     dx, [gs_originY]
        cmp     cx, MAX_X               // unsigned: off the screen either way
        ja      9f
        cmp     dx, MAX_Y
        ja      9f
        jmp     plot_pixel
9:      ret
