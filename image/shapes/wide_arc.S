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
#include "constants.inc"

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
edge_step:      .word 0         // a steep edge's u step: the sign of dx
arc_top:        .word 0         // the rows of the box of the band's points
arc_bottom:     .word 0
// The rows both circles reach and no radial edge does, relative to the
// centre, and the walk over them: j = |row|, each circle's k and e.
arc_f0:         .word 0
arc_f1:         .word 0
arc_j:          .word 0
arc_j_last:     .word 0
arc_small:      .word 0, 0      // the smaller radius's k and e
arc_large:      .word 0, 0      // the larger one's
arc_t:          .word 0         // 2j + 1
arc_circle_walk: .word 0        // circular_edge or circle_outside
arc_count:      .word 0         // pairs to go
arc_row_down:   .word 0         // the first pair's screen rows +j, -j
arc_row_up:     .word 0
arc_end_off:    .word 0         // the table offset past the pairs drawn
arc_off_down:   .word 0         // and table offsets
arc_off_up:     .word 0
arc_in_band:    .byte 0         // every one of the box's rows in the band
arc_visible:    .byte 0         // the box wholly_visible
arc_up:         .byte 0         // single rows above the centre (-j)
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
        cmp     byte ptr [arc_visible], 0
        je      1f
        call    visible_arc
        jnc     9f
1:      mov     si, offset walk_arc
        mov     di, offset fill_spans
        call    scan_spans
9:      ret

// ---- note_arc_box -----------------------------------------------------
// The box of the band's points: the rows between the four end points'
// rows, the columns from 1 to reach away from the centre on the arc side;
// whether it is wholly_visible (arc_visible).
// In: the end points, arc_cx, arc_cy, arc_side, arc_reach. Out: arc_top,
// arc_bottom, arc_visible.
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
        jmp     5f
4:      dec     cx                      // left: cx - reach .. cx - 1
        sub     ax, [arc_reach]
5:      call    wholly_visible
        cmc
        sbb     al, al
        mov     [arc_visible], al
        ret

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
        test    ax, ax                  // along an axis: the length is the
        jz      4f                      // other word's magnitude, at least 1
        test    bx, bx                  // (the root of its square)
        jnz     5f
        xchg    ax, bx
4:      xchg    ax, bx
        cwd
        xor     ax, dx
        sub     ax, dx
        jnz     6f
        inc     ax
6:      ret
5:      call    squared_length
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
        mov     si, offset arc_start
        mov     bx, [arc_length_s]
        call    point_on_circle
        pop     di
        pop     cx
        add     di, 4
        mov     si, offset arc_end
        mov     bx, [arc_length_e]

// ---- point_on_circle --------------------------------------------------
// The end point of a direction on the circle of radius rad: v is the
// direction's y scaled to the radius, u the circle's x at v on the arc side.
// A direction along the vertical (its length |y|) gives v = +-rad and u one
// column off the centre's, with no scaling or square root.
// In: SI = the direction (x, y: 32 bits each, fitting words), BX = its
// length, CX = rad, DI = where (u, v) goes. Out: stored.
// Clobbers: AX, BX, CX, DX, SI.
point_on_circle:
        mov     ax, [si+4]              // y
        cmp     word ptr [si], 0
        jne     2f
        test    ax, ax
        jz      2f
        jns     1f
        neg     cx
1:      mov     [di+2], cx
        mov     ax, [arc_side]
        mov     [di], ax
        ret
2:      push    di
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
// Adds the point (u, v) relative to the centre to the SpanTable; in a band
// that holds all the box's rows (arc_in_band) its row widened straight.
// In: AX = u, BX = v, ES = the ScratchBuffer's segment. Clobbers: AX, BX.
add_arc_point:
        add     ax, [arc_cx]
        add     bx, [arc_cy]
        cmp     byte ptr [arc_in_band], 0
        je      add_span_point
        sub     bx, [band_first]
        shl     bx, 2
        WIDEN_POINT bx
        ret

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
1:      mov     ax, offset circular_edge
// walk_edges: the same, each circular edge walked by the routine in AX
// (circular_edge, or circle_outside).
walk_edges:
        mov     [arc_circle_walk], ax
        mov     si, offset arc_inner_start
        mov     di, offset arc_outer_start
        call    radial_edge
        mov     si, offset arc_inner_end
        mov     di, offset arc_outer_end
        call    radial_edge
        mov     cx, [arc_r]
        mov     si, offset arc_inner_start
        mov     di, offset arc_inner_end
        call    word ptr [arc_circle_walk]
        mov     cx, [arc_outer]
        mov     si, offset arc_outer_start
        mov     di, offset arc_outer_end
        jmp     word ptr [arc_circle_walk]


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
// circle_rows: the same for rows AX .. DX (AX <= DX) inside the band, with
// the radius in edge_rad.
circle_rows:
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
// arc_sqrt; then SI = y, DI = the last row, DX = k, CX = e.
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
// The rows, each row's point added through add_arc_point.
.Lcircle_row:
        mov     ax, dx                  // the row's point, on the arc side
        cmp     word ptr [arc_side], 0
        jge     .Lcircle_right
        neg     ax
.Lcircle_right:
        mov     bx, si
        call    add_arc_point
        cmp     si, di
        je      .Lcircle_done
        mov     ax, si                  // n moves by -(2y + 1)
        shl     ax, 1
        inc     ax
        sub     cx, ax
        inc     si
        test    ax, ax
        jg      .Lcircle_falls
.Lcircle_rises:
        mov     ax, dx                  // above the centre: k rises while
        shl     ax, 1                   // e >= 2k
        cmp     cx, ax
        jl      .Lcircle_row
        sub     cx, ax
        inc     dx
        jmp     .Lcircle_rises
.Lcircle_falls:
        test    cx, cx                  // below it: k falls while e < 0
        jge     .Lcircle_row
        cmp     dx, 1
        je      .Lcircle_row
        dec     dx
        mov     ax, dx
        shl     ax, 1
        add     cx, ax
        jmp     .Lcircle_falls
.Lcircle_done:
        pop     bp
        ret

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
// so a positive slope rounds to nearest and a negative one stops short. A
// steep edge divides for its first row only and steps |N| and its
// remainder on from there: |N| grows by |dx| <= dy a row, so u moves by at
// most one, toward the sign of dx.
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
        sub     ax, [edge_pv]           // the first row's u = pu + N / dy,
        imul    word ptr [edge_dx]      // N = (y - pv) * dx + dy/2
        mov     bx, [edge_dy]
        shr     bx, 1
        add     ax, bx
        adc     dx, 0
        idiv    word ptr [edge_dy]      // toward zero: AX = q, DX = r
        push    bp
        mov     si, ax
        add     si, [edge_pu]
        mov     cx, [edge_dx]
        mov     ax, 1
        test    cx, cx
        jns     4f
        neg     cx                      // |dx|
        neg     dx                      // -N's r: -h .. dy - 1
        neg     ax
4:      mov     [edge_step], ax
        mov     bp, [edge_dy]
        mov     di, dx                  // r - dy, below 0: it reaches 0,
        sub     di, bp                  // a carry, when |N| passes dy
        mov     dx, [edge_at]
5:      mov     ax, si
        mov     bx, dx
        call    add_arc_point
        cmp     dx, [edge_to]
        je      8f
        inc     dx                      // |N| grows by |dx| <= dy a row
        add     di, cx
        jnc     5b
        sub     di, bp
        add     si, [edge_step]
        jmp     5b
8:      pop     bp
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

// ---- visible_arc ------------------------------------------------------
// An arc whose box is wholly_visible, in one band. The rows both circles
// reach and no radial edge does (arc_common_rows) go straight to the table
// and the screen, walked from the row nearest the centre outwards: each
// circle's k from the row before, and a row above the centre and its
// mirror below share their run. The other rows are walked into the table
// as walk_arc walks them and drawn from it by visible_rows_or / _xor. The
// table, the screen, the band and the current position end as scan_spans
// with fill_spans leaves them.
// In: DX:AX = row limit, BX = top, CX = bottom (as for scan_spans); ES =
// 0xB800. Out: CF set when refused, with AX, BX, CX, DX kept and nothing
// done. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
visible_arc:
        cmp     word ptr [gs_winXMax], 0x7FFF   // the empty row must lie
        jne     1f                              // outside the window
        cmp     word ptr [gs_winXMin], 0x8000
        je      8f
1:      push    ax
        push    dx
        call    begin_spans             // keeps BX, CX; refused: so is
        jc      6f                      // scan_spans, nothing drawn
        mov     ax, [band_last]
        cmp     ax, [arc_bottom]
        jl      6f                      // the box leaves the band
        cmp     ax, [band_limit]        // or a band follows
        jge     2f
        cmp     ax, [band_bottom]
        jl      6f
2:      add     sp, 4
        mov     ax, [arc_start]         // a half ring: both points on the
        or      ax, [arc_end]           // vertical, on opposite sides
        jnz     3f
        mov     ax, [arc_start+4]
        imul    word ptr [arc_end+4]
        test    dx, dx
        jns     3f
        mov     ax, [arc_reach]         // its radial edges lie on the column
        mov     [arc_f1], ax            // next to the centre's, where the
        neg     ax                      // smaller circle's k stays 1: every
        mov     [arc_f0], ax            // row is the walk's
        call    arc_reset
        push    FRAME_BUFFER_SEGMENT
        pop     es
        jmp     4f
3:      call    arc_common_rows
        call    arc_reset               // ES = the ScratchBuffer's segment
        mov     byte ptr [arc_in_band], 1
        mov     ax, offset circle_outside
        call    walk_edges
        push    FRAME_BUFFER_SEGMENT
        pop     es
        mov     ax, [arc_top]           // the rows above and below
        sub     ax, [arc_cy]
        mov     dx, [arc_f0]
        dec     dx
        call    arc_table_rows
        mov     ax, [arc_f1]
        inc     ax
        mov     dx, [arc_bottom]
        sub     dx, [arc_cy]
        call    arc_table_rows
4:      call    arc_common_walk
        mov     bx, [arc_bottom]        // the last row drawn: the box's
        mov     [gs_curY], bx           // bottom row holds an end point
        sub     bx, [band_first]
        shl     bx, 2
        mov     es, [gs_scratchSeg]
        mov     ax, es:[bx+2]
        mov     [gs_curX], ax
        push    FRAME_BUFFER_SEGMENT
        pop     es
        clc
        ret
6:      pop     dx
        pop     ax
8:      stc
        ret

// ---- arc_reset --------------------------------------------------------
// The band's rows outside arc_f0 .. arc_f1 set to the empty row, as
// reset_spans sets every row: the walk stores each row of that range.
// In: a band placed by begin_spans that holds the range. Out: ES = the
// ScratchBuffer's segment. Clobbers: AX, BX, CX, DX, SI, DI.
arc_reset:
        call    empty_row
        mov     es, [gs_scratchSeg]
        mov     dx, [arc_cy]            // the centre's row in the band
        sub     dx, [band_first]
        mov     cx, dx                  // the rows before the range
        add     cx, [arc_f0]
        xor     di, di
        call    arc_empty_rows
        mov     cx, [band_last]
        sub     cx, [band_first]
        add     dx, [arc_f1]            // the range's last row
        sub     cx, dx                  // the rows after it
        inc     dx
        mov     di, dx
        shl     di, 2
// arc_empty_rows: CX rows (none when 0) from ES:DI set to AX, BX, the first
// written and copied on from 4 bytes behind. Clobbers: CX, SI, DI.
arc_empty_rows:
        jcxz    9f
        mov     si, di
        stosw
        xchg    ax, bx
        stosw
        xchg    ax, bx
        dec     cx
        shl     cx, 1
        push    ds
        push    es
        pop     ds
        rep     movsw
        pop     ds
9:      ret

// SORTED a, b: the two registers in ascending (signed) order.
.macro SORTED a, b
        cmp     \a, \b
        jle     .Lsorted\@
        xchg    \a, \b
.Lsorted\@:
.endm

// ---- arc_common_rows --------------------------------------------------
// The rows, relative to the centre, that both circular edges reach and no
// radial edge does: one unbroken range, since each radial edge's rows
// (between its two end points' rows) hold an end of the circles' common
// rows or miss them. None (arc_f1 = arc_f0 - 1, every row the table's)
// when they do not.
// In: the end points. Out: arc_f0 .. arc_f1. Clobbers: AX, BX, CX, DX.
arc_common_rows:
        mov     ax, [arc_inner_start+2]
        mov     dx, [arc_inner_end+2]
        SORTED  ax, dx
        mov     bx, [arc_outer_start+2]
        mov     cx, [arc_outer_end+2]
        SORTED  bx, cx
        cmp     ax, bx                  // the larger top, the smaller bottom
        jge     1f
        mov     ax, bx
1:      cmp     dx, cx
        jle     2f
        mov     dx, cx
2:      mov     bx, [arc_inner_start+2]
        mov     cx, [arc_outer_start+2]
        call    cut_radial_rows
        jc      3f
        mov     bx, [arc_inner_end+2]
        mov     cx, [arc_outer_end+2]
        call    cut_radial_rows
        jc      3f
        cmp     ax, dx
        jle     4f
3:      mov     dx, ax
        dec     dx
4:      mov     [arc_f0], ax
        mov     [arc_f1], dx
        ret

// ---- cut_radial_rows --------------------------------------------------
// Takes the rows BX .. CX (either order) of a radial edge out of the rows
// AX .. DX when they hold its top or its bottom.
// In: AX, DX, BX, CX. Out: AX, DX; CF set when the edge's rows lie
// strictly inside. Clobbers: BX, CX.
cut_radial_rows:
        SORTED  bx, cx
        cmp     cx, ax
        jl      7f                      // wholly above
        cmp     bx, dx
        jg      7f                      // wholly below
        cmp     bx, ax
        jg      1f
        mov     ax, cx                  // over the top: start below them
        inc     ax
        jmp     7f
1:      cmp     cx, dx
        jl      8f
        mov     dx, bx                  // over the bottom: end above them
        dec     dx
7:      clc
        ret
8:      stc
        ret

// ---- circle_outside ---------------------------------------------------
// The rows of one circular edge outside arc_f0 .. arc_f1, walked into the
// table.
// In: SI, DI = the edge's end points, CX = rad; ES = the ScratchBuffer's
// segment. Clobbers: AX, BX, CX, DX, SI, DI.
circle_outside:
        mov     [edge_rad], cx
        mov     ax, [si+2]
        mov     dx, [di+2]
        SORTED  ax, dx
        push    dx
        push    ax
        mov     bx, [arc_f0]            // from the top to arc_f0 - 1
        dec     bx
        cmp     dx, bx
        jle     1f
        mov     dx, bx
1:      cmp     ax, dx
        jg      2f
        push    si
        push    di
        call    circle_rows
        pop     di
        pop     si
2:      pop     ax
        pop     dx
        mov     bx, [arc_f1]            // from arc_f1 + 1 to the bottom
        inc     bx
        cmp     ax, bx
        jge     3f
        mov     ax, bx
3:      cmp     ax, dx
        jg      9f
        jmp     circle_rows
9:      ret

// ---- arc_table_rows ---------------------------------------------------
// Rows AX .. DX relative to the centre (none when AX > DX) drawn from the
// table by visible_rows_or / _xor: each row that holds points as its run.
// In: AX, DX; ES = 0xB800. Clobbers: AX, BX, CX, DX, SI, DI.
arc_table_rows:
        sub     dx, ax
        jl      9f
        inc     dx
        mov     [fill_count], dx
        add     ax, [arc_cy]            // the world row
        mov     si, ax
        sub     si, [band_first]
        shl     si, 2
        add     ax, [run_shift_y]
        mov     bx, ax
        shl     bx, 1
        push    bp
        mov     bp, row_table[bx]
        mov     ax, offset visible_rows_or      // XOR, or else OR
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne     1f
        mov     ax, offset visible_rows_xor
1:      push    ds
        mov     ds, [gs_scratchSeg]
        call    ax
        pop     ds
        pop     bp
9:      ret

// ---- arc_common_walk --------------------------------------------------
// The rows arc_f0 .. arc_f1, by j = |row| from the one nearest the centre
// outwards, both circles' k stepped from one j to the next (they only
// fall): the centre's row alone, then the rows +j and -j as pairs while
// both lie in the range, then the rest of the longer side one by one.
// In: arc_f0, arc_f1, the radii; ES = 0xB800. Clobbers: AX, BX, CX, DX,
// SI, DI.
arc_common_walk:
        mov     ax, [arc_f0]
        mov     dx, [arc_f1]
        cmp     ax, dx
        jg      9f
        mov     bx, ax                  // all below the centre: j from f0
        mov     cx, dx                  // to f1, rows +j
        mov     byte ptr [arc_up], 0
        test    ax, ax
        jg      1f
        neg     bx                      // all above: j from -f1 to -f0,
        mov     cx, bx                  // rows -j
        mov     bx, dx
        neg     bx
        inc     byte ptr [arc_up]
        test    dx, dx
        jl      1f
        xor     bx, bx                  // across it: from 0 to the longer
        cmp     cx, dx                  // side's end, max(-f0, f1)
        jge     1f
        mov     cx, dx
1:      mov     [arc_j], bx
        mov     [arc_j_last], cx
        mov     cx, [arc_r]
        mov     si, [arc_outer]
        SORTED  cx, si
        push    si
        mov     di, offset arc_small
        call    arc_circle_at
        pop     cx
        mov     bx, [arc_j]
        mov     di, offset arc_large
        call    arc_circle_at
        cmp     word ptr [arc_j], 0
        jne     arc_singles
        mov     byte ptr [arc_up], 0    // the centre's row, then pairs
        call    arc_single_step
        jz      9f
        mov     cx, [arc_f0]            // pairs while both sides last
        neg     cx
        mov     ax, [arc_f1]
        cmp     cx, ax
        jle     2f
        xchg    cx, ax
        inc     byte ptr [arc_up]       // the longer side above
2:      jcxz    arc_singles
        call    arc_pairs
        call    arc_next
        jnz     arc_singles
9:      ret

// arc_singles: rows from arc_j to arc_j_last on the side arc_up says, one
// by one.
arc_singles:
        call    arc_single_step
        jnz     arc_singles
        ret

// ---- arc_single_step --------------------------------------------------
// The run of j to its row on the side arc_up says, then the next j.
// Out: ZF set after arc_j_last. Clobbers: AX, BX, CX, DX, SI, DI.
arc_single_step:
        call    arc_run
        mov     bx, [arc_j]
        cmp     byte ptr [arc_up], 0
        je      1f
        neg     bx
1:      call    arc_single_row
// arc_next: the next j. Out: ZF set after arc_j_last (no step).
arc_next:
        mov     ax, [arc_j]             // past the last j: no step
        cmp     ax, [arc_j_last]
        je      9f
        shl     ax, 1                   // n falls by 2j + 1
        inc     ax
        mov     si, offset arc_small
        call    arc_fall
        mov     si, offset arc_large
        call    arc_fall
        inc     word ptr [arc_j]        // not 0: ZF clear
9:      ret

// ---- arc_run ----------------------------------------------------------
// The run of the j in hand, from the two circles' k.
// In: arc_small, arc_large, arc_side, arc_cx. Out: AX = left, DX = right
// (world). Clobbers: nothing else.
arc_run:
        mov     ax, [arc_small]         // the smaller circle's k nearer
        mov     dx, [arc_large]         // the centre
        cmp     word ptr [arc_side], 0
        jg      1f
        neg     ax
        neg     dx
        xchg    ax, dx
1:      add     ax, [arc_cx]
        add     dx, [arc_cx]
        ret

// ---- arc_pairs --------------------------------------------------------
// CX pairs of rows +j and -j from the j in hand on: every pair's run to
// its two table rows first (arc_pair_rows), then the pairs from the
// table's rows +j to the screen by the WriteMode (arc_pairs_or, or
// arc_pairs_xor through the shape's screen_pair rule).
// In: CX >= 1; ES = 0xB800. Out: arc_j = the last pair's j, the circles at
// it. Clobbers: AX, BX, CX, DX, SI, DI.
arc_pairs:
        mov     [arc_count], cx
        push    cx
        mov     bx, [arc_j]
        mov     ax, bx                  // t = 2j + 1: the first step's
        shl     ax, 1
        inc     ax
        mov     [arc_t], ax
        mov     ax, [arc_cy]            // the first pair's world rows
        mov     cx, ax
        add     ax, bx
        sub     cx, bx
        mov     bx, [run_shift_y]       // their screen rows
        mov     dx, ax
        add     dx, bx
        mov     [arc_row_down], dx
        add     bx, cx
        mov     [arc_row_up], bx
        mov     bx, [band_first]        // and table offsets
        sub     ax, bx
        sub     cx, bx
        shl     ax, 2
        shl     cx, 2
        mov     [arc_off_down], ax
        mov     [arc_off_up], cx
        push    bp
        call    arc_pair_rows
        mov     ax, [arc_t]
        shr     ax, 1
        mov     [arc_j], ax
        mov     ax, offset arc_pairs_or // XOR, or else OR
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne     1f
        mov     ax, offset arc_pairs_xor
1:      pop     bp
        pop     dx
        mov     si, [arc_off_down]
        mov     bx, [arc_row_down]
        mov     cx, [arc_row_up]
        push    bp
        push    ds
        mov     ds, [gs_scratchSeg]
        call    ax
        pop     ds
        pop     bp
        ret

// PAIR_ROWS op, left, right, si_ends, bp_ends: arc_pair_rows on one side, a
// run's ends cx op k (add right of the centre, sub left of it), the circle
// left (arc_small or arc_large) giving its left end. Only the smaller
// circle (si_ends or bp_ends 1) has rows past its radius, where its k stays
// 1; the larger one's k reaches 1 on its last row. Ends at 9f.
.macro PAIR_ROWS op, left, right, si_ends, bp_ends
        mov     si, [\left]
        mov     cx, [\left+2]
        mov     bp, [\right]
        mov     dx, [\right+2]
.Lpair\@:
        mov     ax, [arc_cx]            // the left end to both rows
        \op     ax, si
        stosw
        mov     es:[bx], ax
        mov     ax, [arc_cx]            // the right end
        \op     ax, bp
        stosw
        mov     es:[bx+2], ax
        sub     bx, 4
        dec     word ptr [arc_count]
        jz      .Ldone\@
        mov     ax, [arc_t]             // n falls by t = 2j + 1
        add     word ptr [arc_t], 2
        sub     cx, ax
        js      .Lsi_falls\@
.Lbp\@:
        sub     dx, ax
        jns     .Lpair\@
.Lbp_falls\@:
        .if \bp_ends
        cmp     bp, 1
        je      .Lpair\@
        .endif
.Lbp_fall\@:
        dec     bp                      // k falls while e < 0
        add     dx, bp
        add     dx, bp
        js      .Lbp_fall\@
        jmp     .Lpair\@
.Lsi_falls\@:
        .if \si_ends
        cmp     si, 1
        je      .Lbp\@
        .endif
.Lsi_fall\@:
        dec     si
        add     cx, si
        add     cx, si
        js      .Lsi_fall\@
        sub     dx, ax                  // the other's step, as at .Lbp
        jns     .Lpair\@
        jmp     .Lbp_falls\@
.Ldone\@:
        mov     [\left], si
        mov     [\left+2], cx
        mov     [\right], bp
        mov     [\right+2], dx
.endm

// ---- arc_pair_rows ----------------------------------------------------
// The runs of arc_count pairs to their table rows, from row +j down and
// from row -j up, the circles stepped from one j to the next in registers:
// SI, CX the k and e of the circle that gives a run's left end, BP, DX the
// other's.
// In: arc_small, arc_large, arc_count >= 1, arc_t, arc_off_down,
// arc_off_up. Out: the circles and arc_t at the last pair; arc_count 0. ES
// = 0xB800 out.
// Clobbers: AX, BX, CX, DX, SI, DI, BP.
arc_pair_rows:
        mov     es, [gs_scratchSeg]
        mov     di, [arc_off_down]
        mov     bx, [arc_off_up]
        cmp     word ptr [arc_side], 0
        jl      1f
        PAIR_ROWS add, arc_small, arc_large, 1, 0
        jmp     9f
1:      PAIR_ROWS sub, arc_large, arc_small, 0, 1
9:      push    FRAME_BUFFER_SEGMENT
        pop     es
        ret

// NEXT_PAIR_OR top: the screen rows on to the next pair's, and back to top
// for it.
.macro NEXT_PAIR_OR top
        add     bp, BANK_BYTES          // row +j down a row: past bank 3
        js      .Lbank0\@              // into bank 0
.Lup\@:
        sub     bx, BANK_BYTES          // row -j up a row: below bank 0
        jc      .Lbank3\@              // into bank 3
.Lon\@:
        cmp     si, cs:[arc_end_off]
        jne     \top
        ret
.Lbank0\@:
        sub     bp, 0x8000 - ROW_BYTES
        jmp     .Lup\@
.Lbank3\@:
        add     bx, 0x8000 - ROW_BYTES
        jmp     .Lon\@
.endm

// ---- arc_pairs_or -----------------------------------------------------
// DX pairs from the table to the screen by OR, row +j's run to both screen
// rows. OR is idempotent, so a run of two bytes or more goes as words: its
// first two bytes (left mask, whole), its last two (whole, right mask), and
// whole words between from the right end down, which may overlap the
// first's.
// In: DS = the ScratchBuffer's segment, SI = the first pair's row +j in the
// table, BX, CX = its two screen rows (+j, -j), DX >= 1; ES = 0xB800.
// Clobbers: AX, BX, CX, DX, SI, DI, BP.
arc_pairs_or:
        shl     dx, 2
        add     dx, si
        mov     cs:[arc_end_off], dx
        shl     bx, 1
        mov     bp, cs:row_table[bx]
        mov     bx, cx
        shl     bx, 1
        mov     bx, cs:row_table[bx]
1:      lodsw                           // the screen columns a in DX, b
        mov     cx, cs:[run_shift_x]
        add     ax, cx
        xchg    ax, dx
        lodsw
        add     ax, cx
        mov     di, dx
        and     di, 7
        mov     cl, cs:left_mask[di]
        mov     di, ax
        and     di, 7
        mov     ch, cs:right_mask[di]
        shr     dx, 3
        shr     ax, 3
        mov     di, dx
        sub     ax, dx                  // bytes from a's to b's, less one
        dec     ax
        jz      3f
        js      5f
        mov     dx, ax
        mov     al, cl                  // the first two bytes
        mov     ah, 0xFF
        or      es:[bp+di], ax
        or      es:[bx+di], ax
        add     di, dx                  // the last two
        mov     al, 0xFF
        mov     ah, ch
        or      es:[bp+di], ax
        or      es:[bx+di], ax
        dec     dx                      // the words between
        shr     dx, 1
        jz      2f
        mov     ax, 0xFFFF
4:      dec     di
        dec     di
        mov     es:[bp+di], ax
        mov     es:[bx+di], ax
        dec     dx
        jnz     4b
2:      NEXT_PAIR_OR 1b
3:      or      es:[bp+di], cx          // two bytes: one word
        or      es:[bx+di], cx
        NEXT_PAIR_OR 1b
5:      and     cl, ch                  // one byte
        or      es:[bp+di], cl
        or      es:[bx+di], cl
        jmp     2b

// ---- arc_pairs_xor ----------------------------------------------------
// DX pairs from the table to the screen through screen_pair.
// In, clobbers: as arc_pairs_or.
arc_pairs_xor:
        shl     dx, 2
        add     dx, si
        mov     cs:[arc_end_off], dx
        mov     bp, bx
        mov     di, cx
1:      lodsw
        mov     dx, ax
        lodsw
        xchg    ax, dx
        mov     bx, cs:[run_shift_x]
        add     ax, bx
        add     dx, bx
        push    ds
        push    cs
        pop     ds
        mov     bx, bp
        mov     cx, di
        push    di
        call    screen_pair
        pop     di
        pop     ds
        inc     bp
        dec     di
        cmp     si, cs:[arc_end_off]
        jne     1b
        ret

// ---- arc_circle_at ----------------------------------------------------
// A circle's k and e at j: k = arc_sqrt(rad * rad - j * j) (rad itself at
// j = 0), e = rad * rad - j * j - (k - 1) * k, 0 <= e < 2k.
// In: BX = j (0 <= j <= rad), CX = rad (<= 639), DI = where k, e go.
// Out: stored. Clobbers: AX, BX, CX, DX, SI, DI.
arc_circle_at:
        test    bx, bx
        jnz     1f
        mov     [di], cx
        mov     [di+2], cx
        ret
1:      push    di
        push    bx
        push    cx
        call    circle_x
        pop     cx
        pop     bx
        pop     di
        test    ax, ax
        jns     2f
        neg     ax
2:      mov     [di], ax
        mov     si, ax                  // the low words suffice: e is small
        dec     ax
        mul     si
        mov     si, ax
        mov     ax, cx
        mul     cx
        sub     ax, si
        mov     si, ax
        mov     ax, bx
        mul     bx
        sub     si, ax
        mov     [di+2], si
        ret

// ---- arc_fall ---------------------------------------------------------
// One circle's k and e from j to j + 1: n falls by t = 2j + 1, and k falls
// while e < 0 (e += 2k of the new k). Rows within the circle keep k >= 1
// (k reaches 1 with e = 0 on the circle's last row); past it k stays 1.
// In: AX = t, SI = the circle's k, e. Out: stored. Clobbers: BX, CX.
arc_fall:
        mov     bx, [si+2]
        sub     bx, ax
        jns     2f
        mov     cx, [si]
        cmp     cx, 1                   // past the radius: k stays 1
        je      2f
1:      dec     cx
        add     bx, cx
        add     bx, cx
        js      1b
        mov     [si], cx
2:      mov     [si+2], bx
        ret

// ---- arc_single_row ---------------------------------------------------
// The run AX .. DX (world) to the table row of BX (relative to the
// centre) and to the screen through screen_line.
// In: AX, DX, BX; ES = 0xB800. Clobbers: AX, BX, CX, DX, SI, DI.
arc_single_row:
        add     bx, [arc_cy]
        mov     di, bx
        sub     di, [band_first]
        shl     di, 2
        mov     es, [gs_scratchSeg]
        mov     es:[di], ax
        mov     es:[di+2], dx
        push    FRAME_BUFFER_SEGMENT
        pop     es
        add     bx, [run_shift_y]
        mov     cx, dx
        add     ax, [run_shift_x]
        add     cx, [run_shift_x]
        mov     dx, bx
        jmp     screen_line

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
