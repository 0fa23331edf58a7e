// The wide line's geometry: the length of a sloped line, the rounded normal
// scaled to half the width, and the walks of its edges into the SpanTable.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"
#include "image/shapes/span_rows.inc"

// Extents up to this keep the squared length in 32 bits; longer lines are
// halved for their length and offsets, which keeps their direction.
#define MAX_ROOT_EXTENT 46340
#define LENGTH_STEPS 8

        .data
        .balign 2
length_n:       .long 0
length_g:       .long 0
length_steps:   .word 0
offset_ex:      .word 0
offset_ey:      .word 0
offset_length:  .word 0
edge_d:         .long 0         // the midpoint decision value
edge_inc_flat:  .long 0         // 2 * minor
edge_inc_step:  .long 0         // 2 * minor - 2 * major
edge_add:       .word 0         // add_along_x or add_along_y
// The pair walk: the second edge is the first moved by (pair_dx, pair_dy).
        .globl pair_dx, pair_dy
pair_dx:        .word 0
pair_dy:        .word 0
pair_drow:      .word 0         // pair_dy rows in table bytes
pair_step:      .word 0         // the minor step: table bytes (x major) or x
pair_a:         .word 0         // the first edge's ends, for walk_edge
pair_b:         .word 0
pair_c:         .word 0
pair_d:         .word 0
// The long pair by rows: row k's run of the edge ends at x + floor((2k + 1)
// M / 2m), stepped by M / m with the remainder 2 (M mod m) carried.
slice_q:        .word 0         // M / m
slice_r:        .word 0         // 2 (M mod m)
slice_2m:       .word 0
slice_m:        .word 0         // rows after the first
slice_long:     .word 0         // M
slice_t:        .word 0         // rows from the edge's first to its copy's
slice_x:        .word 0         // the edge's first x
slice_shift:    .word 0         // the copy's x shift

        .text

// ---- wide_line_length -------------------------------------------------
// The length of a sloped line whose smaller and larger extents are m and M
// (m < M): at most 8 Newton steps from M with quotients rounded half up.
// The steps can end in a two-value cycle, so the result is the square root
// of m*m + M*M rounded down or to nearest depending on the path; the steps
// may pass 16 bits on the way.
// In: AX = m, BX = M (unsigned, <= 46340). Out: AX = the length, >= 1.
// Clobbers: BX, CX, DX, SI, DI.
        .globl wide_line_length
wide_line_length:
        mov     [length_g], bx
        mov     word ptr [length_g+2], 0
        mul     ax
        mov     cx, ax
        mov     si, dx
        mov     ax, bx
        mul     ax
        add     ax, cx
        adc     dx, si
        mov     [length_n], ax
        mov     [length_n+2], dx
        mov     ax, bx                  // next = g, for a loop of no step
        xor     dx, dx
        mov     word ptr [length_steps], LENGTH_STEPS
1:      mov     bx, [length_g]
        mov     cx, [length_g+2]
        mov     ax, bx
        or      ax, cx
        jnz     2f
        inc     bx
        mov     [length_g], bx
2:      mov     ax, [length_n]
        mov     dx, [length_n+2]
        call    divide_u32              // q, rounded half up
        shl     bx, 1
        rcl     cx, 1
        cmp     cx, [length_g+2]
        jb      3f
        ja      4f
        cmp     bx, [length_g]
        jb      3f
4:      add     ax, 1
        adc     dx, 0
3:      add     ax, [length_g]          // next = (g + q) / 2
        adc     dx, [length_g+2]
        mov     si, offset length_g
        call    newton_halve
        je      9f
        dec     word ptr [length_steps]
        jnz     1b
9:      test    ax, ax                  // the low word; 1 for 0
        jnz     10f
        test    dx, dx
        jnz     10f
        inc     ax
10:     ret

// ---- half_offset ------------------------------------------------------
// w * extent / length rounded half up, then halved.
// In: AX = w (> 0), BX = extent, CX = length (>= 1).
// Out: DX:AX. Clobbers: BX, CX, SI, DI.
half_offset:
        push    cx
        mul     bx
        mov     bx, cx
        xor     cx, cx
        call    divide_u32
        pop     cx
        shl     bx, 1                   // twice the remainder >= length
        jc      1f
        cmp     bx, cx
        jb      2f
1:      add     ax, 1
        adc     dx, 0
2:      shr     dx, 1
        rcr     ax, 1
        ret

// ---- wide_line_offsets ------------------------------------------------
// The offset from a sloped line to one long side: the normal (dy, -dx)
// scaled to half the width, each axis rounded on its own.
// In: wl_dx, wl_dy (neither 0, |dx| != |dy|), wl_w.
// Out: wl_off_x, wl_off_y. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl wide_line_offsets
wide_line_offsets:
        mov     cx, [wl_adx]            // CX = ex, BX = ey
        mov     bx, [wl_ady]
1:      cmp     cx, MAX_ROOT_EXTENT
        ja      2f
        cmp     bx, MAX_ROOT_EXTENT
        jbe     3f
2:      shr     cx, 1
        shr     bx, 1
        jmp     1b
3:      mov     [offset_ex], cx
        mov     [offset_ey], bx
        mov     ax, cx                  // AX = smaller, BX = larger
        cmp     ax, bx
        jbe     4f
        xchg    ax, bx
4:      call    wide_line_length
        mov     [offset_length], ax
        mov     bx, [offset_ey]         // offX, negative when dy < 0
        mov     dx, [wl_dy+2]
        mov     di, offset wl_off_x
        call    store_half_offset
        mov     bx, [offset_ex]         // offY, negative when dx >= 0
        mov     dx, [wl_dx+2]
        not     dx
        mov     di, offset wl_off_y
        jmp     store_half_offset

// ---- store_half_offset ------------------------------------------------
// In: BX = extent, DX = a word whose sign, when set, negates the offset,
// DI = where the offset goes (32 bits); wl_w, offset_length.
// Out: stored. Clobbers: AX, BX, CX, DX, SI.
store_half_offset:
        push    dx
        push    di
        mov     ax, [wl_w]
        mov     cx, [offset_length]
        call    half_offset
        pop     di
        pop     cx
        test    cx, cx
        jns     1f
        call    negate_32
1:      mov     [di], ax
        mov     [di+2], dx
        ret

// In: DX:AX. Out: -DX:AX. Clobbers: nothing else.
negate_32:
        neg     dx
        neg     ax
        sbb     dx, 0
        ret

// ---- edge_extents -----------------------------------------------------
// In: AX = xa, BX = ya, CX = xb, DX = yb. Out: SI = |xb - xa|, DI =
// |yb - ya| (unsigned). Clobbers: nothing else.
edge_extents:
        mov     si, cx                  // SI = |xb - xa|, DI = |yb - ya|
        sub     si, ax
        cmp     cx, ax
        jge     1f
        neg     si
1:      mov     di, dx
        sub     di, bx
        cmp     dx, bx
        jge     2f
        neg     di
2:      ret

// ---- walk_edge --------------------------------------------------------
// Visits the points screen_line sets for the same two ends, in world
// coordinates, and adds each to the SpanTable: the midpoint walk along the
// major axis (x when |dx| >= |dy|, 45 degrees too) from the end with the
// smaller major coordinate, the minor one stepping only when d > 0.
// In: AX = xa, BX = ya, CX = xb, DX = yb; ES = the ScratchBuffer's segment.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl walk_edge
walk_edge:
        push    bp
        call    edge_extents
        mov     word ptr [edge_add], offset add_along_x
        cmp     si, di
        jae     3f
        mov     word ptr [edge_add], offset add_along_y
        xchg    ax, bx                  // y major: the same walk with the
        xchg    cx, dx                  // axes exchanged
        xchg    si, di
3:      cmp     ax, cx                  // from the smaller major coordinate
        jle     4f
        xchg    ax, cx
        xchg    bx, dx
4:      mov     bp, 1                   // the minor one steps +1 unless it
        cmp     bx, dx                  // falls
        jle     5f
        mov     bp, -1
5:      mov     cx, si                  // CX = major, DI = minor
        mov     si, ax                  // along, across
        mov     dx, bx
6:      // d = 2 minor - major; increments 2 minor and 2 minor - 2 major, in
        // 32 bits. SI = along, DI = across from here on, BP = across step.
        push    dx
        mov     ax, di
        xor     dx, dx
        shl     ax, 1
        rcl     dx, 1
        mov     [edge_inc_flat], ax
        mov     [edge_inc_flat+2], dx
        sub     ax, cx
        sbb     dx, 0
        mov     [edge_d], ax
        mov     [edge_d+2], dx
        sub     ax, cx
        sbb     dx, 0
        mov     [edge_inc_step], ax
        mov     [edge_inc_step+2], dx
        pop     di
        call    word ptr [edge_add]
        jcxz    9f
        cmp     cx, 0x3FFF              // a major axis below 16384 keeps d
        ja      11f                     // and its increments in 16 bits
        mov     dx, [edge_d]
7:      inc     si
        test    dx, dx                  // d > 0: the across coordinate steps
        jle     8f
        add     di, bp
        add     dx, [edge_inc_step]
        jmp     10f
8:      add     dx, [edge_inc_flat]
10:     call    word ptr [edge_add]
        loop    7b
        jmp     9f
11:     inc     si                      // longer edges: d in 32 bits
        cmp     word ptr [edge_d+2], 0
        jl      13f
        jg      12f
        cmp     word ptr [edge_d], 0
        je      13f
12:     add     di, bp
        mov     ax, [edge_inc_step]
        mov     dx, [edge_inc_step+2]
        jmp     14f
13:     mov     ax, [edge_inc_flat]
        mov     dx, [edge_inc_flat+2]
14:     add     [edge_d], ax
        adc     [edge_d+2], dx
        call    word ptr [edge_add]
        loop    11b
9:      pop     bp
        ret

// WIDEN_PAIR: a row of the first edge widened to lo .. hi (AX, DX) and the
// copy's row to the same run moved by (pair_dx, pair_dy); DI = the first
// row's table bytes, ES = the ScratchBuffer's segment. Clobbers AX, BX, DX.
.macro WIDEN_PAIR
        WIDEN_ROW di
        add     ax, [pair_dx]
        add     dx, [pair_dx]
        mov     bx, di
        add     bx, [pair_drow]
        WIDEN_ROW bx
.endm

// WIDEN_PAIR_POINT: WIDEN_PAIR of the one x in AX (lo = hi), with DX =
// pair_dx and BX = pair_drow held. Clobbers AX.
.macro WIDEN_PAIR_POINT
        WIDEN_POINT di
        add     ax, dx
        WIDEN_POINT bx+di
.endm

// ---- walk_edge_pair ---------------------------------------------------
// walk_edge for an edge and for its copy moved by (pair_dx, pair_dy), in
// one walk: both make the same steps. Each run of points on one row widens
// the row once, without a call per point. An edge longer than 16,383 along
// its major axis is walked by walk_edge, twice.
// In: AX = xa, BX = ya, CX = xb, DX = yb, pair_dx, pair_dy; ES = the
// ScratchBuffer's segment; every row of both edges inside the band.
// Out: the rows widened (touched_from and touched_to are not moved).
// Clobbers: AX, BX, CX, DX, SI, DI.
        .globl walk_edge_pair
walk_edge_pair:
        mov     [pair_a], ax
        mov     [pair_b], bx
        mov     [pair_c], cx
        mov     [pair_d], dx
        push    bp
        mov     bp, [pair_dy]           // the copy's rows in table bytes
        shl     bp, 2
        mov     [pair_drow], bp
        call    edge_extents
        cmp     si, di
        jb      pair_along_y
        cmp     si, 0x3FFF              // d and its increments in 16 bits
        ja      pair_long
        cmp     ax, cx                  // x major: from the smaller x
        jle     3f
        xchg    ax, cx
        xchg    bx, dx
3:      mov     word ptr [pair_step], 4 // a row down unless y falls
        cmp     bx, dx
        jle     4f
        neg     word ptr [pair_step]
4:      mov     cx, si                  // CX = major, DI = minor
        call    pair_increments         // BP = d
        mov     si, ax                  // SI = x, DX = the run's first x
        mov     dx, ax
        mov     di, bx                  // DI = the row's table bytes
        sub     di, [band_first]
        shl     di, 2
        jcxz    7f
5:      test    bp, bp                  // d > 0: the next point is a row on
        jg      6f
        add     bp, [edge_inc_flat]
        inc     si
        loop    5b
        jmp     7f
6:      mov     ax, dx                  // the run ends: widen its rows
        mov     dx, si
        WIDEN_PAIR
        add     bp, [edge_inc_step]
        add     di, [pair_step]
        inc     si
        mov     dx, si
        loop    5b
7:      mov     ax, dx
        mov     dx, si
        WIDEN_PAIR
        pop     bp
        ret

pair_along_y:
        cmp     di, 0x3FFF
        ja      pair_long
        cmp     bx, dx                  // y major: from the smaller y
        jle     1f
        xchg    ax, cx
        xchg    bx, dx
1:      mov     word ptr [pair_step], 1 // x steps +1 unless it falls
        cmp     ax, cx
        jle     2f
        neg     word ptr [pair_step]
2:      mov     cx, di                  // CX = major, SI = minor
        mov     di, si
        call    pair_increments
        mov     si, ax                  // SI = x
        mov     di, bx                  // DI = the row's table bytes
        sub     di, [band_first]
        shl     di, 2
        mov     dx, [pair_dx]           // the copy's offsets held
        mov     bx, [pair_drow]
        jmp     5f
3:      add     di, 4                   // every point a row of its own
        test    bp, bp
        jg      6f
        add     bp, [edge_inc_flat]
5:      mov     ax, si
        WIDEN_PAIR_POINT
        dec     cx
        jns     3b
        pop     bp
        ret
6:      add     si, [pair_step]         // the minor step, out of line
        add     bp, [edge_inc_step]
        jmp     5b

pair_long:
        pop     bp
        mov     ax, [pair_a]
        mov     bx, [pair_b]
        mov     cx, [pair_c]
        mov     dx, [pair_d]
        call    walk_edge
        mov     ax, [pair_a]
        mov     bx, [pair_b]
        mov     cx, [pair_c]
        mov     dx, [pair_d]
        add     ax, [pair_dx]
        add     bx, [pair_dy]
        add     cx, [pair_dx]
        add     dx, [pair_dy]
        jmp     walk_edge

// ---- pair_increments --------------------------------------------------
// The midpoint walk's start: d = 2 minor - major, increments 2 minor and
// 2 minor - 2 major, for a major axis below 16384.
// In: CX = major, DI = minor. Out: BP = d; edge_inc_flat, edge_inc_step.
// Clobbers: DI.
pair_increments:
        shl     di, 1
        mov     [edge_inc_flat], di
        sub     di, cx
        mov     bp, di
        sub     di, cx
        mov     [edge_inc_step], di
        ret

// ---- add_along_x, add_along_y -----------------------------------------
// The point of the walk into the SpanTable: along and across as x and y
// (x major) or as y and x (y major).
// In: SI = along, DI = across; ES = the ScratchBuffer's segment.
// Clobbers: AX, BX.
add_along_x:
        mov     ax, si
        mov     bx, di
        jmp     add_span_point
add_along_y:
        mov     ax, di
        mov     bx, si
        jmp     add_span_point

// SLICE_STEP last, rest: the last x of the next row of the long pair's edge
// (or of its copy) from the last x and remainder of this one.
.macro SLICE_STEP last, rest
        add     \last, [slice_q]
        add     \rest, [slice_r]
        cmp     \rest, [slice_2m]
        jb      .Lslice_kept\@
        sub     \rest, [slice_2m]
        inc     \last
.Lslice_kept\@:
.endm

// LONG_SIDES_ROWS down: CX rows of the long pair where only the long sides
// reach, each stored outright by two stosw, down the table (DF clear, DI at
// the row's left word) or up it (DF set, DI at its right word): left = the
// edge's last x t + 1 rows back (BX away in table bytes) plus DX, right =
// SI, the edge's last x, stepped with BP = its remainder less 2m (< 0).
.macro LONG_SIDES_ROWS down
.Lrow\@:
        .if \down
        mov     ax, es:[bx+di+2]        // the copy's first x: the edge's
        add     ax, dx                  // last x t + 1 rows back, + 1, moved
        stosw
        mov     ax, si
        stosw
        .else
        mov     ax, si
        stosw
        mov     ax, es:[bx+di+2]
        add     ax, dx
        stosw
        .endif
        add     si, [slice_q]
        add     bp, [slice_r]
        js      .Lkept\@
        sub     bp, [slice_2m]
        inc     si
.Lkept\@:
        loop    .Lrow\@
.endm

// ---- walk_long_pair ---------------------------------------------------
// walk_edge_pair of an x-major edge and its copy moved by (pair_dx,
// pair_dy), by rows instead of points: each row's run of the edge starts
// after the last x of the row before and its last x comes from one step of
// a quotient and a remainder. Walked from the smaller x, with the copy
// t >= 0 rows behind the edge (else the copy is walked as the edge); the
// copy then lies left of the edge on every row both reach (it is moved
// along the normal, never forward in x when down the walk's rows, and the
// edge's runs of earlier rows lie left of this row's), so every row's right
// word is the edge's last x there, and the copy's runs are read back from
// the rows t before. The short edges reach only the first t + 1 rows and
// the last t + 1, which are widened; every row between holds the copy's
// first x .. the edge's last x and nothing else, so it is stored outright.
// In: AX = xa, BX = ya, CX = xb, DX = yb, |xb - xa| > |yb - ya| > 0;
// pair_dx, pair_dy; ES = the ScratchBuffer's segment; every row of both
// edges inside the band (so m < 4096 and the remainders fit 16 bits);
// every point inside the window's columns (the empty row then never wins).
// Out: CF set when declined (fewer than one row between the ends; nothing
// written), else the rows widened (touched_from and touched_to are not
// moved). Clobbers: AX, BX, CX, DX, SI, DI.
        .globl walk_long_pair
walk_long_pair:
        cmp     ax, cx                  // from the smaller x
        jle     1f
        xchg    ax, cx
        xchg    bx, dx
1:      sub     cx, ax                  // CX = M, unsigned
        mov     si, 4                   // SI = the row step in table bytes
        mov     di, [pair_dy]           // DI = t, in the walk's rows
        sub     dx, bx                  // DX = m
        jge     2f
        neg     dx
        neg     si
        neg     di
2:      mov     [pair_step], si
        mov     si, [pair_dx]
        test    di, di
        jns     3f
        add     ax, si                  // the copy leads: walk it as the edge
        add     bx, [pair_dy]
        neg     si
        neg     di
3:      mov     [slice_t], di
        inc     di                      // t + 2 <= m: a row between the ends
        inc     di
        cmp     di, dx
        ja      9f
        mov     [slice_m], dx
        mov     [slice_x], ax
        mov     [slice_shift], si
        mov     [slice_long], cx
        sub     bx, [band_first]        // DI = row 0's table bytes
        shl     bx, 2
        mov     di, bx
        mov     bx, dx                  // the step: M / m, 2 (M mod m)
        mov     ax, cx
        xor     dx, dx
        div     bx
        mov     [slice_q], ax
        shl     dx, 1
        mov     [slice_r], dx
        shl     bx, 1
        mov     [slice_2m], bx
        mov     ax, cx                  // the first run: x .. x + M / 2m,
        xor     dx, dx                  // with M mod 2m over
        div     bx
        push    bp
        push    di
        mov     bx, dx
        mov     dx, ax
        mov     ax, [slice_x]
        add     dx, ax
        mov     cx, [slice_t]           // rows 0 .. t: the edge
        inc     cx
        call    slice_rows
        mov     si, dx                  // SI, BP: the edge's last x, remainder
        mov     bp, bx
        mov     bx, [slice_t]           // BX = -(t + 1) rows, in table bytes
        inc     bx
        shl     bx, 2
        cmp     word ptr [pair_step], 0
        jl      4f
        neg     bx
4:      mov     dx, [slice_shift]
        inc     dx
        mov     cx, [slice_m]           // rows t + 1 .. m - 1: the long edges
        sub     cx, [slice_t]           // alone
        dec     cx
        sub     bp, [slice_2m]          // the remainder less 2m, below 0
        cmp     word ptr [pair_step], 0
        jl      5f
        LONG_SIDES_ROWS 1
        jmp     6f
5:      inc     di                      // up the table: each row's right
        inc     di                      // word first
        std
        LONG_SIDES_ROWS 0
        cld
        dec     di
        dec     di
6:      push    di                      // row m: the edge's last run, to its end
        mov     si, di
        sub     si, [pair_step]
        mov     ax, es:[si+2]
        inc     ax
        mov     dx, [slice_x]
        add     dx, [slice_long]
        push    bx
        call    slice_row
        pop     bx
        pop     di                      // rows m .. m + t: the copy's last
        lea     si, [bx+di]             // runs, from rows m - t - 1 .. m
        mov     ax, es:[si+2]
        add     ax, [slice_shift]
        inc     ax
        add     si, [pair_step]
        mov     cx, [slice_t]
        inc     cx
        call    copy_rows
        pop     si                      // row t: the copy's first run, from
        mov     di, si                  // row 0
        sub     di, bx
        sub     di, [pair_step]
        mov     ax, [slice_x]
        add     ax, [slice_shift]
        mov     cx, 1
        call    copy_rows
        pop     bp
        clc
        ret
9:      stc
        ret

// ---- slice_rows, slice_row ----------------------------------------------
// CX rows (slice_row: one) of the long pair's edge, each set to its run
// AX .. DX (no walk has reached them yet, and the empty row never wins in
// the window's columns), then AX .. DX made the next row's run from the
// remainder BX.
// In: AX, DX, BX; CX = rows (>= 1); DI = the first row's table bytes;
// ES = the ScratchBuffer's segment. Out: AX, DX, BX the next row's run and
// remainder; DI past the rows. Clobbers: CX.
slice_row:
        mov     cx, 1
slice_rows:
1:      mov     es:[di], ax
        mov     es:[di+2], dx
        mov     ax, dx
        inc     ax
        SLICE_STEP dx, bx
        add     di, [pair_step]
        loop    1b
        ret

// ---- copy_rows ----------------------------------------------------------
// CX rows of the long pair's copy, each to the edge's run on the row t back
// moved by the copy's x shift: AX .. the shift plus that row's right word
// (the edge's last x there), then AX = that + 1. The first row is widened
// (the edge has reached it), the others, which no walk has reached yet,
// set outright.
// In: AX, CX (>= 1); SI = the row t back, DI = the row, in table bytes;
// ES = the ScratchBuffer's segment. Out: SI, DI past the rows.
// Clobbers: AX, CX, DX.
copy_rows:
        mov     dx, es:[si+2]
        add     dx, [slice_shift]
        WIDEN_ROW di
        jmp     2f
1:      mov     dx, es:[si+2]
        add     dx, [slice_shift]
        mov     es:[di], ax
        mov     es:[di+2], dx
2:      mov     ax, dx
        inc     ax
        add     si, [pair_step]
        add     di, [pair_step]
        loop    1b
        ret
