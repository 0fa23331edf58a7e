// DrawWideArc: the band of a ring between radius r and r + w - 1 on one side
// of its centre, cut off by the rays from the centre through two points.
// Its two radial and two circular edges are walked into the SpanTable and
// every row is drawn through draw_line. The circle's points come from an
// integer square root per row; only the y of each direction is scaled to a
// radius, the x is taken on the circle.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"
#include "image/shapes/span_rows.inc"

// Squared lengths below this give arc_sqrt its exact result.
#define EXACT_SQUARE_BOUND_HI 0x7FFF
#define EXACT_SQUARE_BOUND_LO 0x8000

        .data
        .balign 2
arc_cx:         .word 0
arc_cy:         .word 0
arc_side:       .word 0         // +1 right of the centre, -1 left
arc_r:          .word 0
arc_outer:      .word 0         // r + w - 1, > 0
arc_reach:      .word 0         // the larger of the two radii
arc_start:      .long 0, 0      // directions from the centre, x then y
arc_end:        .long 0, 0
arc_length_s:   .word 0
arc_length_e:   .word 0
// End points relative to the centre, u then v.
arc_inner_start: .word 0, 0
arc_inner_end:   .word 0, 0
arc_outer_start: .word 0, 0
arc_outer_end:   .word 0, 0
// The edge being walked.
edge_pu:        .word 0
edge_pv:        .word 0
edge_dx:        .word 0
edge_dy:        .word 0
edge_at:        .word 0         // row or column in hand
edge_to:        .word 0
edge_rad:       .word 0
arc_top:        .word 0         // the rows of the box of the band's points
arc_bottom:     .word 0
arc_in_band:    .byte 0         // every one of them in the band
        .balign 2

        .text

// ---- draw_wide_arc ----------------------------------------------------
// In: AX = cx, BX = cy, CX = x1, DX = y1, SI = x2, DI = y2, and on the
// stack above the return address: r, then w (the caller pops them).
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
// Called from the entry only; the argument words are read through BP.
draw_wide_arc:
        mov     [arc_cx], ax
        mov     [arc_cy], bx
        push    bp
        mov     bp, sp
        // Directions from the centre, 32 bits each.
        push    dx
        push    si
        push    di
        mov     si, offset arc_start
        call    store_direction         // (CX, DX) - centre
        pop     dx
        pop     cx
        mov     si, offset arc_end
        call    store_direction
        pop     dx                      // (drop)
        mov     ax, [bp+6]              // w | 1, then outer = r + w - 1
        or      ax, 1
        cwd
        mov     bx, [bp+4]              // r
        mov     [arc_r], bx
        add     ax, bx
        adc     dx, 0
        sub     ax, 1
        sbb     dx, 0
        pop     bp
        test    bx, bx
        jle     9f
        test    dx, dx
        js      9f
        jnz     1f
        test    ax, ax
        jz      9f
1:      call    zoom_map_held
        jz      9f
        mov     [arc_outer], ax         // the low word: used only once the
        test    dx, dx                  // reach has been found to fit
        jnz     3f
        cmp     ax, bx
        ja      3f
        mov     ax, bx
3:      mov     [arc_reach], ax         // reach = max(r, outer) <= 65533
        // A negative width puts the band inside r, so the larger radius
        // bounds it, for the window test too.
        mov     si, [arc_cx]
        mov     bx, [gs_winXMin]
        mov     cx, [gs_winXMax]
        call    reach_misses_window
        jc      9f
        mov     si, [arc_cy]
        mov     bx, [gs_winYMin]
        mov     cx, [gs_winYMax]
        call    reach_misses_window
        jc      9f
        call    arc_side_of_points
        test    ax, ax
        jz      9f
        mov     [arc_side], ax
        // Every point of the band must keep its world coordinates in 16 bits.
        mov     ax, [arc_reach]
        mov     si, [arc_cx]
        call    reach_leaves_word
        jc      9f
        mov     si, [arc_cy]
        call    reach_leaves_word
        jc      9f
        call    span_row_limit
        push    dx
        push    ax
        mov     si, offset arc_start
        call    shorten_direction
        mov     [arc_length_s], ax
        mov     si, offset arc_end
        call    shorten_direction
        mov     [arc_length_e], ax
        mov     cx, [arc_r]
        mov     di, offset arc_inner_start
        call    ends_on_circle
        mov     cx, [arc_outer]
        mov     di, offset arc_outer_start
        call    ends_on_circle
        call    note_arc_box
        pop     ax
        pop     dx
        mov     bx, [arc_cy]
        mov     cx, bx
        sub     bx, [arc_reach]
        add     cx, [arc_reach]
        mov     si, offset walk_arc
        mov     di, offset fill_spans
        call    scan_spans
9:      ret

// ---- note_arc_box -----------------------------------------------------
// The box of the band's points for note_span_box: the rows between the
// four end points' rows, the columns from 1 to reach away from the centre
// on the arc side.
// In: the end points, arc_cx, arc_cy, arc_side, arc_reach. Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI.
note_arc_box:
        mov     si, offset arc_inner_start + 2
        mov     bx, [si]
        mov     dx, bx
        mov     cx, 3
1:      add     si, 4
        mov     ax, [si]
        cmp     ax, bx
        jge     2f
        mov     bx, ax
2:      cmp     ax, dx
        jle     3f
        mov     dx, ax
3:      loop    1b
        add     bx, [arc_cy]
        add     dx, [arc_cy]
        mov     [arc_top], bx
        mov     [arc_bottom], dx
        mov     ax, [arc_cx]
        mov     cx, ax
        cmp     word ptr [arc_side], 0
        jl      4f
        inc     ax                      // right: cx + 1 .. cx + reach
        add     cx, [arc_reach]
        jmp     note_span_box
4:      dec     cx                      // left: cx - reach .. cx - 1
        sub     ax, [arc_reach]
        jmp     note_span_box

// ---- store_direction --------------------------------------------------
// In: CX = x, DX = y (world), SI = where the direction goes (x then y, 32
// bits each). Out: (x - cx, y - cy) stored. Clobbers: AX, BX, DX.
store_direction:
        push    dx
        mov     ax, cx
        mov     bx, [arc_cx]
        call    difference_32
        mov     [si], ax
        mov     [si+2], dx
        pop     ax
        mov     bx, [arc_cy]
        call    difference_32
        mov     [si+4], ax
        mov     [si+6], dx
        ret

// ---- reach_misses_window ----------------------------------------------
// Whether c - reach > high or c + reach < low, on true values: with
// c' = c + 32768 every test is unsigned and carries stand for the values
// past 16 bits.
// In: SI = c, BX = low, CX = high, [arc_reach]. Out: CF set when the range
// misses. Clobbers: AX, BX, CX, SI.
reach_misses_window:
        xor     si, 0x8000
        xor     bx, 0x8000
        xor     cx, 0x8000
        mov     ax, si
        sub     ax, [arc_reach]
        jb      1f                      // below -32768: not past high
        cmp     cx, ax
        jb      8f
1:      mov     ax, si
        add     ax, [arc_reach]
        jc      9f                      // past 32767: not below low
        cmp     ax, bx
        jb      8f
9:      clc
        ret
8:      stc
        ret

// ---- reach_leaves_word ------------------------------------------------
// Whether c - reach or c + reach leaves the signed 16-bit range.
// In: SI = c, AX = reach. Out: CF set when one does. Clobbers: SI.
reach_leaves_word:
        xor     si, 0x8000
        cmp     si, ax
        jb      9f
        add     si, ax
9:      ret

// ---- arc_side_of_points -----------------------------------------------
// +1 when the piece lies right of the centre, -1 left, 0 when the points
// lie on opposite sides of the vertical through the centre; both on the
// vertical: clockwise on the screen.
// In: arc_start, arc_end. Out: AX. Clobbers: BX, CX, DX.
arc_side_of_points:
        mov     ax, [arc_start]
        mov     dx, [arc_start+2]
        mov     bx, [arc_end]
        mov     cx, [arc_end+2]
        test    dx, dx
        js      3f
        jnz     1f
        test    ax, ax
        jz      5f
1:      test    cx, cx                  // start right: end must not be left
        js      4f
        mov     ax, 1
        ret
3:      test    cx, cx                  // start left: end must not be right
        js      6f
        jnz     4f
        test    bx, bx
        jz      6f
4:      xor     ax, ax
        ret
5:      test    cx, cx                  // start on the vertical
        js      6f
        jnz     7f
        test    bx, bx
        jnz     7f
        mov     ax, [arc_start+4]       // both: compare y
        mov     dx, [arc_start+6]
        cmp     dx, [arc_end+6]
        jl      7f
        jg      6f
        cmp     ax, [arc_end+4]
        jbe     7f
6:      mov     ax, -1
        ret
7:      mov     ax, 1
        ret

// ---- shorten_direction ------------------------------------------------
// A point so far from the centre that its squared distance leaves the
// exact range of arc_sqrt gives its direction halved until it fits: the
// same ray, told less finely. Then the length of the direction.
// In: SI = a direction (x, y, 32 bits each). Out: the direction halved in
// place, its words fitting 16 bits; AX = arc_sqrt of its squared length.
// Clobbers: BX, CX, DX, DI.
shorten_direction:
1:      mov     ax, [si]
        mov     dx, [si+2]
        call    fits_magnitude
        jc      2f
        mov     ax, [si+4]
        mov     dx, [si+6]
        call    fits_magnitude
        jc      2f
        mov     ax, [si]
        mov     bx, [si+4]
        call    squared_length
        cmp     dx, EXACT_SQUARE_BOUND_HI
        jb      3f
        ja      2f
        cmp     ax, EXACT_SQUARE_BOUND_LO
        jb      3f
2:      sar     word ptr [si+2], 1
        rcr     word ptr [si], 1
        sar     word ptr [si+6], 1
        rcr     word ptr [si+4], 1
        jmp     1b
3:      push    si
        call    arc_sqrt
        pop     si
        ret

// ---- fits_magnitude ---------------------------------------------------
// In: DX:AX. Out: CF set unless -32767 <= DX:AX <= 32767. Clobbers: nothing.
fits_magnitude:
        test    dx, dx
        jnz     1f
        cmp     ax, 0x7FFF
        ja      8f
        clc
        ret
1:      cmp     dx, -1
        jne     8f
        cmp     ax, 0x8001
        jb      8f
        clc
        ret
8:      stc
        ret

// ---- squared_length ---------------------------------------------------
// In: AX = x, BX = y (signed words). Out: DX:AX = x*x + y*y, unsigned.
// Clobbers: BX, CX.
squared_length:
        imul    ax
        mov     cx, ax
        mov     ax, bx
        mov     bx, dx
        imul    ax
        add     ax, cx
        adc     dx, bx
        ret

// ---- ends_on_circle ---------------------------------------------------
// The start's and the end's points on the circle of radius rad.
// In: CX = rad, DI = the two points out (start, then end). Out: stored.
// Clobbers: AX, BX, CX, DX, SI.
ends_on_circle:
        push    cx
        push    di
        mov     ax, [arc_start+4]
        mov     bx, [arc_length_s]
        call    point_on_circle
        pop     di
        pop     cx
        add     di, 4
        mov     ax, [arc_end+4]
        mov     bx, [arc_length_e]
        jmp     point_on_circle

// ---- point_on_circle --------------------------------------------------
// The end point of a direction on the circle of radius rad: v is the
// direction's y scaled to the radius, u the circle's x at v on the arc side.
// In: AX = the direction's y, BX = its length, CX = rad, DI = where (u, v)
// goes. Out: stored. Clobbers: AX, BX, CX, DX, SI.
point_on_circle:
        push    di
        push    cx
        xchg    bx, cx                  // BX = rad, CX = length
        call    scale_to_radius
        pop     cx
        pop     di
        mov     [di+2], ax
        mov     bx, ax
        push    di
        call    circle_x
        pop     di
        mov     [di], ax
        ret

// ---- circle_x ---------------------------------------------------------
// x of the circle of radius rad at height y, on the arc side; never 0.
// In: BX = y, CX = rad (|y| <= rad). Out: AX. Clobbers: BX, CX, DX, SI, DI.
circle_x:
        mov     ax, cx
        imul    ax                      // rad * rad - y * y
        mov     si, ax
        mov     di, dx
        mov     ax, bx
        imul    ax
        sub     si, ax
        sbb     di, dx
        mov     ax, si
        mov     dx, di
        call    arc_sqrt
        cmp     word ptr [arc_side], 0
        jge     1f
        neg     ax
1:      ret

// ---- add_arc_point ----------------------------------------------------
// Adds the point (u, v) relative to the centre to the SpanTable.
// In: AX = u, BX = v, ES = the ScratchBuffer's segment. Clobbers: AX, BX.
add_arc_point:
        add     ax, [arc_cx]
        add     bx, [arc_cy]
        jmp     add_span_point

// ---- clip_rows --------------------------------------------------------
// Rows ya .. yb (relative to the centre) cut to the band's rows.
// In: AX = ya, DX = yb (ya <= yb). Out: AX = from, DX = to; CF set when
// none is left. Clobbers: BX.
clip_rows:
        mov     bx, [band_first]        // band top - cy, on true values
        sub     bx, [arc_cy]
        jno     1f
        js      8f                      // past 32767: below every row
        jmp     2f                      // below -32768: ya stays
1:      cmp     bx, ax
        jle     2f
        mov     ax, bx
2:      mov     bx, [band_last]
        sub     bx, [arc_cy]
        jno     3f
        jns     8f                      // below -32768: above every row
        jmp     4f
3:      cmp     bx, dx
        jge     4f
        mov     dx, bx
4:      cmp     ax, dx
        jg      8f
        clc
        ret
8:      stc
        ret

// ---- walk_arc ---------------------------------------------------------
// The walk of scan_spans: the two radial edges, then the inner and the
// outer circular edge.
// In: ES = the ScratchBuffer's segment. Clobbers: AX, BX, CX, DX, SI, DI.
walk_arc:
        mov     byte ptr [arc_in_band], 0
        mov     ax, [arc_top]           // the box's rows inside the band:
        mov     dx, [arc_bottom]        // they are the rows reached
        mov     bx, [band_first]
        cmp     ax, bx
        jl      1f
        cmp     dx, [band_last]
        jg      1f
        sub     ax, bx
        sub     dx, bx
        mov     [touched_from], ax
        mov     [touched_to], dx
        mov     byte ptr [arc_in_band], 1
1:      mov     si, offset arc_inner_start
        mov     di, offset arc_outer_start
        call    radial_edge
        mov     si, offset arc_inner_end
        mov     di, offset arc_outer_end
        call    radial_edge
        mov     cx, [arc_r]
        mov     si, offset arc_inner_start
        mov     di, offset arc_inner_end
        call    circular_edge
        mov     cx, [arc_outer]
        mov     si, offset arc_outer_start
        mov     di, offset arc_outer_end
        jmp     circular_edge

// The rows of the stepped circle (stepped_circle's registers), each row's
// point added through add_arc_point (in_band 0) or widening the table row
// at BP straight (in_band 1); ends with BP restored and a return.
.macro CIRCLE_ROWS in_band
.Lrow\@:
        mov     ax, dx                  // the row's point, on the arc side
        cmp     word ptr [arc_side], 0
        jge     .Lright\@
        neg     ax
.Lright\@:
        .if \in_band
        add     ax, [arc_cx]
        WIDEN_POINT bp
        .else
        mov     bx, si
        call    add_arc_point
        .endif
        cmp     si, di
        je      .Ldone\@
        .if \in_band
        add     bp, 4
        .endif
        mov     ax, si                  // n moves by -(2y + 1)
        shl     ax, 1
        inc     ax
        sub     cx, ax
        inc     si
        test    ax, ax
        jg      .Lfalls\@
.Lrises\@:
        mov     ax, dx                  // above the centre: k rises while
        shl     ax, 1                   // e >= 2k
        cmp     cx, ax
        jl      .Lrow\@
        sub     cx, ax
        inc     dx
        jmp     .Lrises\@
.Lfalls\@:
        test    cx, cx                  // below it: k falls while e < 0
        jge     .Lrow\@
        cmp     dx, 1
        je      .Lrow\@
        dec     dx
        mov     ax, dx
        shl     ax, 1
        add     cx, ax
        jmp     .Lfalls\@
.Ldone\@:
        pop     bp
        ret
.endm

// ---- circular_edge ----------------------------------------------------
// The circle of radius rad between the rows of its two end points, one
// point per row of the band. Radii up to 8191 take the circle's x from the
// row before: arc_sqrt of n = rad * rad - y * y is the smallest k >= 1
// with k * (k + 1) > n, so with e = n - (k - 1) * k, k holds while 0 <= e
// < 2k; down to the centre row n grows (k only rises), below it n shrinks
// (k only falls). Larger radii take arc_sqrt on every row.
// In: SI, DI = the edge's two end points (u, v) on the circle, CX = rad,
// ES = the ScratchBuffer's segment.
// Clobbers: AX, BX, CX, DX, SI, DI.
#define STEPPED_RADIUS_MAX 8191
circular_edge:
        mov     [edge_rad], cx
        mov     ax, [si+2]
        mov     dx, [di+2]
        cmp     ax, dx
        jle     1f
        xchg    ax, dx
1:      call    clip_rows
        jc      9f
        mov     [edge_at], ax
        mov     [edge_to], dx
        cmp     word ptr [edge_rad], STEPPED_RADIUS_MAX
        jbe     stepped_circle
2:      mov     bx, [edge_at]
        mov     cx, [edge_rad]
        call    circle_x
        mov     bx, [edge_at]
        call    add_arc_point
        call    next_edge_step
        je      9f
        jmp     2b
9:      ret

// The first row's k from its end point when the row is an end's, else by
// arc_sqrt; then SI = y, DI = the last row, DX = k, CX = e; in a band that holds all the band's rows (arc_in_band) each
// row's point widens its table row straight, BP = the row's table bytes.
stepped_circle:
        cmp     ax, [si+2]              // an end point's row: its x is known
        jne     1f
        mov     ax, [si]
        jmp     2f
1:      cmp     ax, [di+2]
        jne     3f
        mov     ax, [di]
        jmp     2f
3:      mov     bx, ax
        mov     cx, [edge_rad]
        call    circle_x
2:      test    ax, ax
        jns     1f
        neg     ax
1:      push    bp
        mov     bp, ax                  // k
        mov     ax, [edge_rad]          // e = rad * rad - y * y - (k - 1) * k
        mul     ax
        mov     si, ax
        mov     di, dx
        mov     ax, [edge_at]
        imul    ax
        sub     si, ax
        sbb     di, dx
        lea     ax, [bp-1]
        mul     bp
        sub     si, ax                  // 0 <= e < 2k: the low word
        mov     cx, si
        mov     dx, bp
        mov     si, [edge_at]
        mov     di, [edge_to]
        cmp     byte ptr [arc_in_band], 0
        jne     circle_rows_in_band
        CIRCLE_ROWS 0
circle_rows_in_band:
        mov     bp, si
        add     bp, [arc_cy]
        sub     bp, [band_first]
        shl     bp, 2
        CIRCLE_ROWS 1

// ---- next_edge_step ---------------------------------------------------
// Out: ZF set when edge_at has reached edge_to, else edge_at moved on by one.
// Clobbers: AX.
next_edge_step:
        mov     ax, [edge_at]
        cmp     ax, [edge_to]
        je      1f
        inc     word ptr [edge_at]
        cmp     ax, [edge_to]           // not equal: ZF clear
1:      ret

// ---- radial_edge ------------------------------------------------------
// The segment between two points on one ray. A steep one (or a single
// point) gives one point per row of the band, a flat one one per column.
// The half divisor is added before a division that truncates toward zero,
// so a positive slope rounds to nearest and a negative one stops short.
// Both ends lie on one side of the centre and on one side of its row,
// within 32,767 of it, so every difference fits a signed word and no
// quotient leaves 16 bits.
// In: SI, DI = the two points (u, v). ES = the ScratchBuffer's segment.
// Clobbers: AX, BX, CX, DX, SI, DI.
radial_edge:
        mov     ax, [di]                // |du| <= |dv|: steep
        sub     ax, [si]
        jns     1f
        neg     ax
1:      mov     bx, [di+2]
        sub     bx, [si+2]
        jns     2f
        neg     bx
2:      cmp     ax, bx
        ja      flat_radial_edge
        mov     ax, [si+2]              // ends in order of v
        cmp     ax, [di+2]
        jle     3f
        xchg    si, di
3:      mov     ax, [si]
        mov     [edge_pu], ax
        mov     ax, [di]
        sub     ax, [si]
        mov     [edge_dx], ax
        mov     ax, [si+2]
        mov     [edge_pv], ax
        mov     dx, [di+2]
        mov     bx, dx
        sub     bx, ax
        jnz     4f
        inc     bx                      // a single row: divide by 1
4:      mov     [edge_dy], bx
        call    clip_rows
        jc      9f
        mov     [edge_at], ax
        mov     [edge_to], dx
5:      mov     ax, [edge_at]           // u = pu + ((y - pv) * dx + dy/2) / dy
        sub     ax, [edge_pv]
        imul    word ptr [edge_dx]
        mov     bx, [edge_dy]
        shr     bx, 1
        add     ax, bx
        adc     dx, 0
        idiv    word ptr [edge_dy]
        add     ax, [edge_pu]
        mov     bx, [edge_at]
        call    add_arc_point
        call    next_edge_step
        je      9f
        jmp     5b
9:      ret

flat_radial_edge:
        mov     ax, [si]                // ends in order of u
        cmp     ax, [di]
        jle     1f
        xchg    si, di
1:      mov     ax, [si]
        mov     [edge_pu], ax
        mov     [edge_at], ax
        mov     ax, [di]
        mov     [edge_to], ax
        sub     ax, [si]
        mov     [edge_dx], ax           // > 0
        mov     ax, [si+2]
        mov     [edge_pv], ax
        mov     ax, [di+2]
        sub     ax, [si+2]
        mov     [edge_dy], ax
2:      mov     ax, [edge_at]           // v = pv + ((x - pu) * dy + dx/2) / dx
        sub     ax, [edge_pu]
        imul    word ptr [edge_dy]
        mov     bx, [edge_dx]
        shr     bx, 1
        add     ax, bx
        adc     dx, 0
        idiv    word ptr [edge_dx]
        add     ax, [edge_pv]
        mov     bx, ax
        mov     ax, [edge_at]
        call    add_arc_point
        call    next_edge_step
        je      9f
        jmp     2b
9:      ret

// ---- DrawWideArc (slot 17) --------------------------------------------
// Arguments: cx, cy, x1, y1, x2, y2, r, w.
ENTRY DrawWideArc, 8, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        push    ARG(7)
        push    ARG(6)
        LOAD_ARGS ax, bx, cx, dx, si, di
        call    draw_wide_arc
        add     sp, 4
        ENTRY_RETURN
