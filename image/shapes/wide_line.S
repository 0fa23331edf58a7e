// DrawWideLine and DrawWideLineRel: a line of odd width as the quadrilateral
// between the two parallels at half the width, outlined or filled, with
// optional round caps. Axis-parallel lines fill one rectangle, 45-degree
// lines are filled with parallel one-pixel lines (no square root), and every
// other line is scan-converted through the SpanTable from four corners that
// an integer square root and two rounded divisions give.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"

#define STYLE_OUTLINE 0
#define STYLE_FILLED_WITH_CAPS 2
#define SMALLEST_CAP_RADIUS 2

#define KIND_HORIZONTAL 0
#define KIND_VERTICAL 1
#define KIND_DIAGONAL 2
#define KIND_SLOPED 3

        .data
        .balign 2
wl_x1:          .word 0
wl_y1:          .word 0
wl_x2:          .word 0
wl_y2:          .word 0
wl_w:           .word 0         // the width made odd, > 0
wl_h:           .word 0         // half of it, rounded down
wl_style:       .byte 0
wl_kind:        .byte 0
wl_limit:       .long 0         // the SpanTable's row limit of the call
wl_dx:          .long 0         // x2 - x1, y2 - y1
wl_dy:          .long 0
wl_adx:         .word 0         // |dx|, |dy|
wl_ady:         .word 0
wl_off_x:       .long 0         // from the line to one long side
wl_off_y:       .long 0
// P1 and P2 lie at the first end, P3 and P4 at the second; P1 and P3 on one
// long side, P2 and P4 on the other.
        .globl wl_corner_x, wl_corner_y, wl_w, wl_dx, wl_dy, wl_adx, wl_ady, wl_off_x, wl_off_y
wl_corner_x:    .word 0, 0, 0, 0
wl_corner_y:    .word 0, 0, 0, 0
// The corners' box, as corners_miss_window found it: x min, x max, y min,
// y max.
wl_box:         .word 0, 0, 0, 0
// The 45-degree fill.
diag_s:         .word 0
diag_t:         .word 0
diag_step_x:    .word 0
diag_step_y:    .word 0

        .text

// ---- draw_wide_line ---------------------------------------------------
// In: AX = x1, BX = y1, CX = x2, DX = y2, SI = w, DI = style (low byte).
// Out: the current position is (x2, y2), whatever was drawn, rejected or
// capped. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl draw_wide_line
draw_wide_line:
        mov     [wl_x1], ax
        mov     [wl_y1], bx
        mov     [wl_x2], cx
        mov     [wl_y2], dx
        mov     ax, di
        mov     [wl_style], al
        or      si, 1
        mov     [wl_w], si
        sar     si, 1
        mov     [wl_h], si
        cmp     word ptr [wl_w], 0      // widths are positive; a negative
        jle     9f                      // one draws nothing
        call    zoom_map_held
        jz      9f
        call    draw_wide_line_body
9:      mov     ax, [wl_x2]
        mov     [gs_curX], ax
        mov     ax, [wl_y2]
        mov     [gs_curY], ax
        ret

// ---- draw_wide_line_body ----------------------------------------------
// In: wl_*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
draw_wide_line_body:
        call    place_corners
        jc      9f                      // a corner leaves the 16-bit range
        mov     al, [wl_kind]
        cmp     al, KIND_DIAGONAL       // FillRect and draw_line clip
        jb      1f                      // axis-parallel lines themselves
        call    span_row_limit          // the others need the row limit
        mov     [wl_limit], ax
        mov     [wl_limit+2], dx
        call    corners_miss_window
        jc      9f
1:      cmp     byte ptr [wl_style], STYLE_OUTLINE
        jne     2f
        jmp     draw_wide_outline       // never capped
2:      mov     al, [wl_kind]
        cmp     al, KIND_DIAGONAL
        jb      3f
        je      4f
        call    fill_sloped
        jc      9f                      // no body, so no caps either
        jmp     5f
3:      call    fill_axis_parallel
        jmp     5f
4:      call    fill_diagonal
5:      cmp     byte ptr [wl_style], STYLE_FILLED_WITH_CAPS
        jne     9f
        mov     ax, [wl_h]
        cmp     ax, SMALLEST_CAP_RADIUS
        jl      9f
        // A filled circle's radius counts in screen pixels at every zoom, the
        // body's half-width in world units: away from zoom 1 the caps take
        // the half-width's screen size, so that they line up with the body.
        cmp     word ptr [gs_zoom], 1
        je      6f
        call    map_relative
6:      push    ax
        mov     cx, ax
        mov     dx, ax
        mov     ax, [wl_x2]
        mov     bx, [wl_y2]
        mov     si, 1
        call    draw_oval
        pop     cx
        mov     dx, cx
        mov     ax, [wl_x1]
        mov     bx, [wl_y1]
        mov     si, 1
        call    draw_oval
9:      ret

// ---- place_corners ----------------------------------------------------
// Classifies the line and places its corners: horizontal (also a single
// point) and vertical lines are offset by the half-width across, 45-degree
// ones by a = w * 7071 / 10000 (one over the square root of two) halved,
// the others by the rounded normal of wide_line_offsets.
// In: wl_*. Out: wl_kind, wl_corner_*; CF set when a corner leaves the
// 16-bit range (such a line is not drawn at all).
// Clobbers: AX, BX, CX, DX, SI, DI.
place_corners:
        mov     ax, [wl_x2]
        mov     bx, [wl_x1]
        call    difference_32
        mov     [wl_dx], ax
        mov     [wl_dx+2], dx
        mov     ax, [wl_y2]
        mov     bx, [wl_y1]
        call    difference_32
        mov     [wl_dy], ax
        mov     [wl_dy+2], dx
        xor     ax, ax
        mov     [wl_off_x], ax
        mov     [wl_off_x+2], ax
        mov     [wl_off_y], ax
        mov     [wl_off_y+2], ax
        mov     ax, [wl_dy]
        or      ax, [wl_dy+2]
        jnz     1f
        mov     byte ptr [wl_kind], KIND_HORIZONTAL
        mov     ax, [wl_h]              // (0, h)
        mov     [wl_off_y], ax
        jmp     place_offset_corners
1:      mov     ax, [wl_dx]
        or      ax, [wl_dx+2]
        jnz     2f
        mov     byte ptr [wl_kind], KIND_VERTICAL
        mov     ax, [wl_h]              // (-h, 0)
        neg     ax
        cwd
        mov     [wl_off_x], ax
        mov     [wl_off_x+2], dx
        jmp     place_offset_corners
2:      mov     ax, [wl_dx]             // |dx| and |dy| fit a word as unsigned
        mov     dx, [wl_dx+2]
        call    magnitude_32
        mov     [wl_adx], ax
        mov     cx, ax
        mov     ax, [wl_dy]
        mov     dx, [wl_dy+2]
        call    magnitude_32
        mov     [wl_ady], ax
        cmp     ax, cx
        je      3f
        mov     byte ptr [wl_kind], KIND_SLOPED
        call    wide_line_offsets
        jmp     place_offset_corners
3:      mov     byte ptr [wl_kind], KIND_DIAGONAL
        mov     ax, [wl_w]
        mov     bx, 7071
        mul     bx
        add     ax, 5000
        adc     dx, 0
        mov     bx, 10000               // w < 32768: the quotient is below
        div     bx                      // 23,171
        shr     ax, 1
        mov     bx, ax                  // offX = a when dy > 0, else -a
        cmp     word ptr [wl_dy+2], 0
        jge     4f
        neg     bx
4:      mov     [wl_off_x], bx
        sar     bx, 15
        mov     [wl_off_x+2], bx
        cmp     word ptr [wl_dx+2], 0   // offY = a when dx < 0, else -a
        jl      5f
        neg     ax
5:      mov     [wl_off_y], ax
        sar     ax, 15
        mov     [wl_off_y+2], ax
        // fall through

// ---- place_offset_corners ---------------------------------------------
// P1 = first end + offset, P2 = first end - offset, P3 = second end +
// offset, P4 = second end - offset; each must fit a signed word.
// In: wl_x1 .. wl_y2, wl_off_x, wl_off_y. Out: wl_corner_*; CF set when a
// corner does not fit. Clobbers: AX, BX, CX, DX, SI, DI.
place_offset_corners:
        mov     si, offset wl_off_x
        mov     di, offset wl_corner_x
        mov     ax, [wl_x1]
        mov     bx, [wl_x2]
        call    place_axis_corners
        jc      9f
        mov     si, offset wl_off_y
        mov     di, offset wl_corner_y
        mov     ax, [wl_y1]
        mov     bx, [wl_y2]
        call    place_axis_corners
9:      ret

// ---- place_axis_corners -----------------------------------------------
// One axis of the four corners: a + o, a - o, b + o, b - o.
// In: AX = a, BX = b, SI = o (32 bits), DI = the four words out.
// Out: CF set when one leaves the signed 16-bit range. Clobbers: AX, BX,
// CX, DX, DI.
place_axis_corners:
        push    bx
        call    offset_corner_pair
        pop     ax
        jc      9f
        add     di, 4
        call    offset_corner_pair
9:      ret

// In: AX = base, SI = o, DI = two words out (base + o, base - o).
// Out: CF set when one does not fit. Clobbers: AX, BX, CX.
// An offset is at most half the width, so it fits a word: the sums are
// words, their overflow the test.
offset_corner_pair:
        mov     cx, ax
        mov     ax, [si]
        mov     bx, ax
        add     ax, cx                  // base + o
        jo      8f
        mov     [di], ax
        mov     ax, cx                  // base - o
        sub     ax, bx
        jo      8f
        mov     [di+2], ax
        clc
        ret
8:      stc
        ret

// ---- corners_miss_window ----------------------------------------------
// The corners' bounding box against the window's columns and the rows
// winYMin .. the row limit.
// In: wl_corner_*, wl_limit. Out: CF set when it misses; BX = the smallest
// corner y, CX = the largest; wl_box (when it does not miss).
// Clobbers: AX, DX, SI.
corners_miss_window:
        mov     si, offset wl_corner_x
        call    corner_extent
        mov     [wl_box], bx
        mov     [wl_box+2], cx
        cmp     bx, [gs_winXMax]
        jg      8f
        cmp     cx, [gs_winXMin]
        jl      8f
        mov     si, offset wl_corner_y
        call    corner_extent
        mov     [wl_box+4], bx
        mov     [wl_box+6], cx
        cmp     cx, [gs_winYMin]
        jl      8f
        mov     ax, bx                  // smallest y > limit, 32 bits
        cwd
        cmp     dx, [wl_limit+2]
        jg      8f
        jl      9f
        cmp     ax, [wl_limit]
        ja      8f
9:      clc
        ret
8:      stc
        ret

// ---- corner_extent ----------------------------------------------------
// In: SI = four words. Out: BX = the smallest, CX = the largest.
// Clobbers: AX, SI.
corner_extent:
        mov     bx, [si]
        mov     cx, bx
        mov     ax, 3
1:      add     si, 2
        cmp     [si], bx
        jge     2f
        mov     bx, [si]
2:      cmp     [si], cx
        jle     3f
        mov     cx, [si]
3:      dec     ax
        jnz     1b
        ret

// Hands the corners \from and \to to \routine as AX, BX, CX, DX.
.macro CORNERS_TO routine, from, to
        mov     ax, [wl_corner_x + 2*\from]
        mov     bx, [wl_corner_y + 2*\from]
        mov     cx, [wl_corner_x + 2*\to]
        mov     dx, [wl_corner_y + 2*\to]
        call    \routine
.endm

// ---- draw_wide_outline ------------------------------------------------
// P1-P2, P1-P3, P4-P2, P4-P3.
// In: wl_corner_*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
draw_wide_outline:
        CORNERS_TO draw_line, 0, 1
        CORNERS_TO draw_line, 0, 2
        CORNERS_TO draw_line, 3, 1
        CORNERS_TO draw_line, 3, 2
        ret

// ---- fill_axis_parallel -----------------------------------------------
// One rectangle from P1 to P4, ordered.
// In: wl_corner_*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
fill_axis_parallel:
        mov     ax, [wl_corner_x]
        mov     cx, [wl_corner_x+6]
        cmp     ax, cx
        jle     1f
        xchg    ax, cx
1:      mov     bx, [wl_corner_y]
        mov     dx, [wl_corner_y+6]
        cmp     bx, dx
        jle     2f
        xchg    bx, dx
2:      call    clip_rect               // FillRect's work
        jc      3f
        jmp     screen_fill_rect
3:      ret

// ---- fill_diagonal ----------------------------------------------------
// A 45-degree body: the line shifted by (s, t) and by (-s, -t) while both
// step toward 0, with a line between each pair of neighbours (shifted one
// step at one end and the other step at the other end) closing the gaps
// that 45-degree neighbours leave, then the centre line.
// In: wl_*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
fill_diagonal:
        mov     ax, [wl_corner_x]
        sub     ax, [wl_x1]
        mov     [diag_s], ax
        call    step_toward_zero
        mov     [diag_step_x], ax
        mov     ax, [wl_corner_y]
        sub     ax, [wl_y1]
        mov     [diag_t], ax
        call    step_toward_zero
        mov     [diag_step_y], ax
1:      mov     ax, [diag_s]            // shifted by -(s, t), the gap line
        neg     ax                      // first: (-s, -t - stepY) at the
        mov     cx, ax                  // first end, (-s - stepX, -t) at
        sub     cx, [diag_step_x]       // the second
        mov     bx, [diag_t]
        neg     bx
        mov     dx, bx
        sub     bx, [diag_step_y]
        call    draw_shifted_line
        mov     ax, [diag_s]
        neg     ax
        mov     cx, ax
        mov     bx, [diag_t]
        neg     bx
        mov     dx, bx
        call    draw_shifted_line
        mov     ax, [diag_s]            // shifted by (s, t), the gap line
        mov     cx, ax                  // first: (s + stepX, t) at the
        add     ax, [diag_step_x]       // first end, (s, t + stepY) at the
        mov     bx, [diag_t]            // second
        mov     dx, bx
        add     dx, [diag_step_y]
        call    draw_shifted_line
        mov     ax, [diag_s]
        mov     cx, ax
        mov     bx, [diag_t]
        mov     dx, bx
        call    draw_shifted_line
        mov     ax, [diag_step_x]
        add     [diag_s], ax
        mov     ax, [diag_step_y]
        add     [diag_t], ax
        jnz     1b
        mov     ax, [wl_x1]             // the centre line
        mov     bx, [wl_y1]
        mov     cx, [wl_x2]
        mov     dx, [wl_y2]
        jmp     draw_line

// ---- draw_shifted_line ------------------------------------------------
// The line from (x1 + a, y1 + b) to (x2 + c, y2 + d), through draw_line.
// In: AX = a, BX = b, CX = c, DX = d. Clobbers: AX, BX, CX, DX, SI, DI;
// ES = 0xB800 in and out.
draw_shifted_line:
        add     ax, [wl_x1]
        add     bx, [wl_y1]
        add     cx, [wl_x2]
        add     dx, [wl_y2]
        jmp     draw_line

// ---- step_toward_zero -------------------------------------------------
// In: AX. Out: AX = -1 when it was positive, +1 when negative, else 0.
// Clobbers: nothing.
step_toward_zero:
        test    ax, ax
        jz      9f
        js      1f
        mov     ax, -1
        ret
1:      mov     ax, 1
9:      ret

// ---- fill_sloped ------------------------------------------------------
// A sloped body: its four edges into the SpanTable, the rows straight onto
// the screen.
// In: wl_*, wl_box. Out: CF set when the table cannot be used (nothing
// drawn). Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
fill_sloped:
        mov     ax, [wl_box]
        mov     bx, [wl_box+4]
        mov     cx, [wl_box+2]
        mov     dx, [wl_box+6]
        call    note_span_box           // the corners' box holds every point
        mov     bx, [wl_box+4]
        mov     cx, [wl_box+6]
        mov     ax, [wl_limit]
        mov     dx, [wl_limit+2]
        mov     si, offset walk_wide_line_edges
        mov     di, offset fill_spans_direct
        jmp     scan_spans

// ---- walk_wide_line_edges ---------------------------------------------
// The walk of scan_spans: P1-P3, P1-P2, P2-P4, P3-P4.
// In: ES = the ScratchBuffer's segment. Clobbers: AX, BX, CX, DX, SI, DI.
// When every corner row lies in the band, the edges are walked as two
// pairs of parallel ones: P2-P4 is P1-P3 moved by P2 - P1, and P3-P4 is
// P1-P2 moved by P3 - P1; the rows reached are the corners' rows.
walk_wide_line_edges:
        mov     bx, [wl_box+4]          // the corners' rows
        mov     cx, [wl_box+6]
        mov     ax, [band_first]
        cmp     bx, ax
        jl      1f
        cmp     cx, [band_last]
        jg      1f
        sub     bx, ax
        sub     cx, ax
        mov     [touched_from], bx
        mov     [touched_to], cx
        call    walk_long_sides
        jnc     2f
        mov     di, offset walk_edge_pair
        call    walk_long_corners
2:      mov     ax, [wl_corner_x+4]
        mov     bx, [wl_corner_y+4]
        mov     dx, 1
        mov     di, offset walk_edge_pair
        jmp     walk_corner_pair
1:      CORNERS_TO walk_edge, 0, 2
        CORNERS_TO walk_edge, 0, 1
        CORNERS_TO walk_edge, 1, 3
        CORNERS_TO walk_edge, 2, 3
        ret

// ---- walk_long_sides --------------------------------------------------
// P1-P3 and P2-P4 by walk_long_pair, for an x-major line whose corners all
// lie in the window's columns.
// In: ES = the ScratchBuffer's segment, the corner rows in the band.
// Out: CF set when not walked. Clobbers: AX, BX, CX, DX, SI, DI.
walk_long_sides:
        mov     ax, [wl_adx]
        cmp     ax, [wl_ady]
        jbe     9f
        mov     bx, [wl_box]            // the corners' columns
        mov     cx, [wl_box+2]
        cmp     bx, [gs_winXMin]
        jl      9f
        cmp     cx, [gs_winXMax]
        jg      9f
        mov     di, offset walk_long_pair
        jmp     walk_long_corners
9:      stc
        ret

// ---- walk_long_corners, walk_corner_pair --------------------------------
// The walk in DI (walk_edge_pair or walk_long_pair) of P1 to corner k,
// moved to start at (x, y); walk_long_corners: P1-P3 moved to P2.
// In: AX = x, BX = y, DX = k, DI = the walk. Out: the walk's.
// Clobbers: AX, BX, CX, DX, SI, DI.
walk_long_corners:
        mov     ax, [wl_corner_x+2]
        mov     bx, [wl_corner_y+2]
        mov     dx, 2
walk_corner_pair:
        sub     ax, [wl_corner_x]
        sub     bx, [wl_corner_y]
        mov     [pair_dx], ax
        mov     [pair_dy], bx
        mov     si, dx
        shl     si, 1
        mov     ax, [wl_corner_x]
        mov     bx, [wl_corner_y]
        mov     cx, [wl_corner_x + si]
        mov     dx, [wl_corner_y + si]
        jmp     di

// ---- DrawWideLine (slot 41), DrawWideLineRel (slot 42) -----------------
// Arguments: x1, y1, x2, y2, w, style; dx, dy, w, style from the current
// position.
ENTRY DrawWideLine, 6, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        LOAD_ARGS ax, bx, cx, dx, si, di
        call    draw_wide_line
        ENTRY_RETURN

ENTRY DrawWideLineRel, 4, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        LOAD_ARGS cx, dx, si, di
        mov     ax, [gs_curX]
        mov     bx, [gs_curY]
        add     cx, ax
        add     dx, bx
        call    draw_wide_line
        ENTRY_RETURN
