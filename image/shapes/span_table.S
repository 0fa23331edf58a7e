// The SpanTable: for every world row of a filled shape the smallest and the
// largest x its boundary reaches, kept at the start of the ScratchBuffer.
// Row i holds world row band_first + i as two little-endian words, left then
// right. A shape resets the table, walks its boundary into it point by point
// and draws every row as one run (scan_spans does the three steps per band).
// The table covers world rows winYMin .. the row limit; ranges longer than
// 4096 rows (16 KB) are taken in bands of 4096, the first at winYMin.
.code16
.arch i286
.intel_syntax noprefix

#include "image/macros.inc"
#include "constants.inc"

#define SPAN_TABLE_ROWS 4096
#define LAST_SCREEN_ROW 399
#define LAST_SCREEN_COLUMN 639

        .data
// The band of one call, laid out as the C++ driver's SpanBand.
        .balign 2
        .globl band_limit, band_top, band_bottom, band_first, band_last
        .globl band_runPending, band_runLeft, band_runRight, band_runRow
band:
band_limit:      .long -1       // row limit of the call
band_top:        .long 0        // world rows the shape reaches
band_bottom:     .long -1
band_first:      .word 0        // world rows of the band
band_last:       .word -1
band_runPending: .byte 0        // a merged run of the zoomed direct fill waits
                 .byte 0
band_runLeft:    .word 0        // world x of that run, inside the window
band_runRight:   .word 0
                 .word 0
band_runRow:     .long 0        // its screen row
band_end:

// The rows of the band add_span_point reached, as indices from band_first
// (every other row is empty); a walk that knows them sets them itself.
        .globl touched_from, touched_to, fill_count, fill_offset
touched_from:    .word 0
touched_to:      .word 0
// Working words of the fills (the driver is not reentrant).
fill_row:        .word 0        // world row of the table row in hand
fill_offset:     .word 0        // its offset in the table
fill_count:      .word 0        // rows still to draw
fill_screen_row: .word 0
fill_shift_lo:   .word 0        // originX - winXMin, 32 bits
fill_shift_hi:   .word 0
span_box_visible: .byte 0       // the shape's points lie wholly_visible
                 .byte 0

        .text

// ---- span_row_limit ---------------------------------------------------
// The row limit L of the call: winYMax at a zoom other than 1 (every window
// row reaches the screen), else min(winYMax, winYMin + 399 - originY).
// In: nothing. Out: DX:AX = L, signed 32 bits. Clobbers: BX, CX.
        .globl span_row_limit
span_row_limit:
        mov     ax, [gs_winYMax]
        cwd
        cmp     word ptr [gs_zoom], 1
        jne     9f
        mov     bx, [gs_winYMin]        // CX:BX = winYMin + 399 - originY
        mov     cx, bx
        sar     cx, 15
        add     bx, LAST_SCREEN_ROW
        adc     cx, 0
        mov     ax, [gs_originY]
        cwd
        sub     bx, ax
        sbb     cx, dx
        mov     ax, [gs_winYMax]
        cwd
        cmp     cx, dx
        jg      9f
        jl      1f
        cmp     bx, ax
        jae     9f
1:      mov     ax, bx
        mov     dx, cx
9:      ret

// ---- begin_spans ------------------------------------------------------
// Starts the table for a shape that reaches world rows top .. bottom and
// places the first band at winYMin. Refused when nothing can be drawn: no
// ScratchBuffer, zoom 0, a zoom other than 1 with no ZoomTable, or a row
// limit above the window.
// In: DX:AX = row limit (span_row_limit), BX = top, CX = bottom.
// Out: CF set when refused. Clobbers: AX, DX, SI, DI.
        .globl begin_spans
begin_spans:
        cmp     word ptr [gs_scratchSeg], 0
        je      9f                      // never write through segment 0
        cmp     word ptr [gs_zoom], 0
        je      9f
        call    zoom_map_held
        jz      9f
        mov     si, [gs_winYMin]        // refused when limit < winYMin
        mov     di, si
        sar     di, 15
        cmp     dx, di
        jl      9f
        jg      2f
        cmp     ax, si
        jb      9f
2:      mov     [band_limit], ax
        mov     [band_limit+2], dx
        mov     [band_top], bx
        mov     [band_bottom], cx
        mov     ax, bx
        cwd
        mov     [band_top+2], dx
        mov     ax, cx
        cwd
        mov     [band_bottom+2], dx
        xor     ax, ax
        mov     [band_runPending], ax   // with the pad byte
        mov     [band_runLeft], ax
        mov     [band_runRight], ax
        mov     [band_runRow], ax
        mov     [band_runRow+2], ax
        mov     [band_first], si
        mov     ax, [band_limit]        // the limit fits a word from here on
        add     si, SPAN_TABLE_ROWS - 1
        jo      3f                      // past 32767: the limit is smaller
        cmp     si, ax
        jge     3f
        mov     ax, si
3:      mov     [band_last], ax
        clc
        ret
9:      stc
        ret

// ---- more_span_bands --------------------------------------------------
// Whether rows of the call lie past the band: band_last below both the row
// limit and the shape's bottom row.
// In: nothing. Out: ZF/SF as `cmp`, JL taken when there are more. Clobbers: AX.
more_span_bands:
        mov     ax, [band_last]
        cmp     ax, [band_limit]
        jge     1f
        cmp     ax, [band_bottom]
1:      ret

// ---- next_span_band ---------------------------------------------------
// Moves to the next band that the shape reaches: the one after band_last,
// or, when the shape starts further down, the band of 4096 rows holding
// its top row; none when that band would start past the row limit.
// In: nothing. Out: CF set after the last band. Clobbers: AX, BX, DX.
        .globl next_span_band
next_span_band:
        call    more_span_bands
        jge     9f
        inc     ax                      // below the limit, so no overflow
        mov     bx, [band_top]
        cmp     ax, bx
        jge     1f
        sub     bx, ax                  // rows to the top's band, as unsigned
        and     bx, -SPAN_TABLE_ROWS
        add     ax, bx
1:      cmp     ax, [band_limit]        // a shape below the rows the call
        jg      9f                      // covers has no band left
        mov     [band_first], ax
        mov     dx, ax
        add     dx, SPAN_TABLE_ROWS - 1
        jo      2f
        cmp     dx, [band_limit]
        jle     3f
2:      mov     dx, [band_limit]
3:      mov     [band_last], dx
        clc
        ret
9:      stc
        ret

// ---- reset_spans ------------------------------------------------------
// Sets every row of the band to the empty row (empty_row_left/right), also
// the rows the shape will not reach: the table is the ScratchBuffer's
// content after the call. No row is reached yet.
// The first row is written, then copied on as one block move from 4 bytes
// behind itself, which repeats it.
// In: a band placed by begin_spans. Out: ES = the ScratchBuffer's segment.
// Clobbers: AX, BX, CX, SI, DI.
        .globl reset_spans
reset_spans:
        call    empty_row
        mov     cx, [band_last]
        sub     cx, [band_first]
        inc     cx                      // 1 .. 4096 rows
        mov     [touched_from], cx
        mov     word ptr [touched_to], -1
        mov     es, [gs_scratchSeg]
        xor     di, di
        stosw
        xchg    ax, bx
        stosw
        dec     cx                      // the other rows' words
        shl     cx, 1
        xor     si, si
        push    ds
        push    es
        pop     ds
        rep     movsw
        pop     ds
        ret

// ---- empty_row --------------------------------------------------------
// The empty row: left winXMax + 2 and right winXMin - 2, just outside the
// window on the far sides, saturated so that a window at an end of the
// 16-bit range still gets empty rows outside it.
// In: nothing. Out: AX = left, BX = right. Clobbers: nothing else.
        .globl empty_row
empty_row:
        mov     ax, [gs_winXMax]
        add     ax, 2
        jno     1f
        mov     ax, 0x7FFF
1:      mov     bx, [gs_winXMin]
        sub     bx, 2
        jno     2f
        mov     bx, 0x8000
2:      ret

// ---- add_span_point ---------------------------------------------------
// Widens the row of y to include x; rows outside the band are ignored.
// In: AX = x, BX = y, ES = the ScratchBuffer's segment (as reset_spans
// leaves it). Out: nothing. Clobbers: BX.
        .globl add_span_point
add_span_point:
        cmp     bx, [band_first]
        jl      9f
        cmp     bx, [band_last]
        jg      9f
        sub     bx, [band_first]
        cmp     bx, [touched_from]
        jge     1f
        mov     [touched_from], bx
1:      cmp     bx, [touched_to]
        jle     2f
        mov     [touched_to], bx
2:      shl     bx, 2
        cmp     ax, es:[bx]
        jge     3f
        mov     es:[bx], ax
3:      cmp     ax, es:[bx+2]
        jle     9f
        mov     es:[bx+2], ax
9:      ret

// ---- rows_to_fill -----------------------------------------------------
// The rows of the band a fill has to read, as indices from band_first: the
// rows add_span_point reached, since every other row is empty and draws
// nothing. Only a window of the whole 16-bit range of columns lets an empty
// row into it; then every row is read.
// In: nothing. Out: SI = from, DI = to (none when from > to).
// Clobbers: AX, BX.
rows_to_fill:
        mov     si, [touched_from]
        mov     di, [touched_to]
        call    empty_row
        cmp     ax, [gs_winXMax]
        jg      9f
        cmp     bx, [gs_winXMin]
        jl      9f
        xor     si, si
        mov     di, [band_last]
        sub     di, [band_first]
9:      ret

// ---- start_row_loop ---------------------------------------------------
// Sets the fills' loop to rows from .. to of the band.
// In: SI = from, DI = to. Out: fill_count, fill_offset, fill_row set; CF
// set when there is no row. Clobbers: AX, DI.
start_row_loop:
        sub     di, si
        jl      9f
        inc     di
        mov     [fill_count], di
        mov     ax, si
        add     ax, [band_first]
        mov     [fill_row], ax
        mov     ax, si
        shl     ax, 2
        mov     [fill_offset], ax
        clc
        ret
9:      stc
        ret

// ---- next_row ---------------------------------------------------------
// Steps the fills' loop. Out: ZF set after the last row. Clobbers: nothing.
next_row:
        add     word ptr [fill_offset], 4
        inc     word ptr [fill_row]
        inc     word ptr [fill_screen_row]
        dec     word ptr [fill_count]
        ret

// ---- note_span_box ----------------------------------------------------
// Notes whether the box that holds every point of the shape is
// wholly_visible, for the fills; a shape calls it before scan_spans.
// In: AX = x1, BX = y1, CX = x2, DX = y2 (x1 <= x2, y1 <= y2).
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl note_span_box
note_span_box:
        call    wholly_visible
        cmc
        sbb     al, al
        mov     [span_box_visible], al
        ret

// ---- visible_rows -----------------------------------------------------
// Both fills of a shape whose points lie in a wholly_visible box, with
// every empty row outside the window: each row that holds points drawn as
// its run, nothing clipped; the current position at the right end of the
// last one (fill_spans keeps that, the direct fill puts it back).
// In: a filled band. Out: CF set when the rows are not of that kind
// (nothing drawn). Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
visible_rows:
        cmp     byte ptr [span_box_visible], 0
        je      8f
        call    empty_row
        cmp     ax, [gs_winXMax]
        jg      1f
        cmp     bx, [gs_winXMin]
        jge     8f
1:      mov     si, [touched_from]
        mov     cx, [touched_to]
        sub     cx, si
        jl      5f                      // no point
        inc     cx
        mov     [fill_count], cx
        mov     bx, si                  // BP = the row's frame-buffer offset
        add     bx, [band_first]
        add     bx, [run_shift_y]
        shl     bx, 1
        push    bp
        mov     bp, row_table[bx]
        shl     si, 2                   // SI = its offset in the table
        push    si
        mov     ax, offset visible_rows_or      // XOR, or else OR
        cmp     byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne     2f
        mov     ax, offset visible_rows_xor
2:      push    ds
        mov     ds, [gs_scratchSeg]
        call    ax
        pop     ds
        pop     bp
        pop     bx                      // the last row read that holds
        mov     es, [gs_scratchSeg]     // points, if any, back from SI
3:      cmp     si, bx
        jbe     4f
        sub     si, 4
        mov     ax, es:[si]
        cmp     ax, es:[si+2]
        jg      3b
        mov     ax, es:[si+2]
        mov     [gs_curX], ax
        shr     si, 2
        add     si, [band_first]
        mov     [gs_curY], si
4:      push    FRAME_BUFFER_SEGMENT
        pop     es
5:      clc
        ret
8:      stc
        ret


// ---- fill_spans -------------------------------------------------------
// Draws the band's rows that reach into the window's columns, each world
// row through draw_line (clipped and mapped there), top row first; leaves
// the current position at the right end of the last row drawn.
// In: a filled band. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl fill_spans
fill_spans:
        call    visible_rows
        jnc     9f
        call    rows_to_fill
        call    start_row_loop
        jc      9f
1:      mov     bx, [fill_offset]
        call    read_span_row
        cmp     ax, [gs_winXMax]        // a row that misses the window's
        jg      2f                      // columns draws nothing
        cmp     cx, [gs_winXMin]
        jl      2f
        mov     bx, [fill_row]
        mov     dx, bx
        call    draw_line
2:      call    next_row
        jnz     1b
9:      ret

// ---- fill_spans_direct ------------------------------------------------
// Draws the band's rows that reach into the window straight onto the
// screen through screen_line; the current position is kept.
// In: a filled band. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
        .globl fill_spans_direct
fill_spans_direct:
        cmp     word ptr [gs_zoom], 1
        je      fill_direct_unzoomed
        jmp     fill_direct_zoomed

// ---- fill_direct_unzoomed ---------------------------------------------
// Zoom 1: a run's screen columns are its world columns moved by the
// origin, clipped to the screen's columns rather than the window's; rows
// off the screen (an origin off it) are skipped.
// In, out, clobbers: as fill_spans_direct.
fill_direct_unzoomed:
        push    word ptr [gs_curY]
        push    word ptr [gs_curX]
        call    visible_rows
        pop     word ptr [gs_curX]
        pop     word ptr [gs_curY]
        jnc     9f
        mov     ax, [gs_originX]        // shift = originX - winXMin, 32 bits
        cwd
        mov     bx, [gs_winXMin]
        sub     ax, bx
        sbb     dx, 0
        test    bx, bx
        jns     1f
        inc     dx
1:      mov     [fill_shift_lo], ax
        mov     [fill_shift_hi], dx
        mov     ax, [band_first]        // screen row of the band's first row
        sub     ax, [gs_winYMin]        // (first >= winYMin: unsigned)
        xor     dx, dx
        mov     bx, [gs_originY]
        add     ax, bx
        adc     dx, 0
        test    bx, bx
        jns     2f
        dec     dx
2:      test    dx, dx                  // rows reach the screen only when it
        jnz     3f                      // lies in -4095 .. 399
        cmp     ax, LAST_SCREEN_ROW
        jbe     4f
        ret
3:      inc     dx
        jnz     9f
        cmp     ax, -(SPAN_TABLE_ROWS - 1)
        jb      9f
4:      push    ax                      // the first screen row
        call    rows_to_fill
        pop     bx
        mov     ax, bx                  // from = max(from, -row)
        neg     ax
        cmp     si, ax
        jge     5f
        mov     si, ax
5:      mov     ax, LAST_SCREEN_ROW     // to = min(to, 399 - row)
        sub     ax, bx
        cmp     di, ax
        jle     6f
        mov     di, ax
6:      add     bx, si
        mov     [fill_screen_row], bx
        call    start_row_loop
        jc      9f
7:      mov     bx, [fill_offset]
        call    read_span_row
        cmp     ax, [gs_winXMax]
        jg      8f
        cmp     cx, [gs_winXMin]
        jl      8f
        cwd                             // a = left + shift
        add     ax, [fill_shift_lo]
        adc     dx, [fill_shift_hi]
        js      10f                     // left of the screen: from column 0
        jnz     8f                      // right of the screen: no run
        cmp     ax, LAST_SCREEN_COLUMN
        ja      8f
        jmp     11f
10:     xor     ax, ax
11:     mov     si, ax
        mov     ax, cx                  // b = right + shift
        cwd
        add     ax, [fill_shift_lo]
        adc     dx, [fill_shift_hi]
        js      8f
        jnz     12f
        cmp     ax, LAST_SCREEN_COLUMN
        jbe     13f
12:     mov     ax, LAST_SCREEN_COLUMN
13:     mov     cx, ax
        mov     ax, si
        mov     bx, [fill_screen_row]
        mov     dx, bx
        call    screen_line
8:      call    next_row
        jnz     7b
9:      ret

// ---- fill_direct_zoomed -----------------------------------------------
// Other zooms: rows and columns go through the mapping the rest of the
// shape uses, so the body lines up with its outline and caps; runs are cut
// to the window's columns, and all world rows of one screen row make one
// run (band_run*), so that XOR inverts each pixel once. A run may go on
// into the next band; the last band draws it.
// In, out, clobbers: as fill_spans_direct.
fill_direct_zoomed:
        call    rows_to_fill
        call    start_row_loop
        jc      8f
1:      mov     bx, [fill_offset]
        call    read_span_row
        mov     si, ax                  // SI = lo = max(left, winXMin)
        mov     di, cx                  // DI = hi = min(right, winXMax)
        cmp     si, [gs_winXMax]
        jg      7f
        cmp     di, [gs_winXMin]
        jl      7f
        cmp     si, [gs_winXMin]
        jge     2f
        mov     si, [gs_winXMin]
2:      cmp     di, [gs_winXMax]
        jle     3f
        mov     di, [gs_winXMax]
3:      mov     ax, [fill_row]          // DX:AX = screen row of the world row
        call    screen_row_32
        cmp     byte ptr [band_runPending], 0
        je      5f
        cmp     ax, [band_runRow]
        jne     5f
        cmp     dx, [band_runRow+2]
        jne     5f
        cmp     si, [band_runLeft]      // the same screen row: widen the run
        jge     4f
        mov     [band_runLeft], si
4:      cmp     di, [band_runRight]
        jle     7f
        mov     [band_runRight], di
        jmp     7f
5:      push    si
        push    di
        push    dx
        push    ax
        call    flush_run
        pop     ax
        pop     dx
        pop     di
        pop     si
        mov     byte ptr [band_runPending], 1
        mov     [band_runLeft], si
        mov     [band_runRight], di
        mov     [band_runRow], ax
        mov     [band_runRow+2], dx
7:      call    next_row
        jnz     1b
8:      call    more_span_bands
        jl      9f
        call    flush_run
9:      ret

// ---- screen_column_32, screen_row_32 -----------------------------------
// The screen column (row) of a world column (row) inside the window as a
// true value, also where the origin puts it off the screen.
// In: AX = world x (y). Out: DX:AX = map + originX (originY).
// Clobbers: BX.
screen_column_32:
        sub     ax, [gs_winXMin]
        call    map_relative
        mov     bx, [gs_originX]
        jmp     1f
screen_row_32:
        sub     ax, [gs_winYMin]
        call    map_relative
        mov     bx, [gs_originY]
1:      xor     dx, dx
        add     ax, bx
        adc     dx, 0
        test    bx, bx
        jns     2f
        dec     dx
2:      ret

// ---- read_span_row ----------------------------------------------------
// In: BX = the row's offset in the table. Out: AX = left, CX = right;
// ES = 0xB800 again. Clobbers: nothing else.
read_span_row:
        mov     es, [gs_scratchSeg]
        mov     ax, es:[bx]
        mov     cx, es:[bx+2]
        push    FRAME_BUFFER_SEGMENT
        pop     es
        ret

// ---- flush_run --------------------------------------------------------
// Draws the waiting run of the zoomed direct fill, if any, and clears it.
// The ZoomTable may hold values of another zoom (after RestoreState), so
// the mapped run is held to the screen here.
// In: band_run*. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI; ES = 0xB800 in and out.
flush_run:
        cmp     byte ptr [band_runPending], 0
        je      9f
        mov     byte ptr [band_runPending], 0
        cmp     word ptr [band_runRow+2], 0
        jne     9f                      // above row 0 or far below 399
        cmp     word ptr [band_runRow], LAST_SCREEN_ROW
        ja      9f
        mov     ax, [band_runLeft]      // a = max(map + originX, 0)
        call    screen_column_32
        test    dx, dx
        jns     1f
        xor     ax, ax
        jmp     2f
1:      jnz     9f                      // right of column 639 (> b)
        cmp     ax, LAST_SCREEN_COLUMN
        ja      9f
2:      mov     si, ax
        mov     ax, [band_runRight]     // b = min(map + originX, 639)
        call    screen_column_32
        test    dx, dx
        js      9f                      // left of column 0 (< a)
        jnz     3f
        cmp     ax, LAST_SCREEN_COLUMN
        jbe     4f
3:      mov     ax, LAST_SCREEN_COLUMN
4:      cmp     si, ax
        jg      9f
        mov     cx, ax
        mov     ax, si
        mov     bx, [band_runRow]
        mov     dx, bx
        call    screen_line
9:      ret

// ---- scan_spans -------------------------------------------------------
// The whole scan conversion of a shape: for every band the shape reaches,
// reset the table, let the walk add the boundary points, draw the rows.
// In: DX:AX = row limit, BX = top, CX = bottom (world rows the shape
// reaches), SI = the walk (a near routine: in ES = the ScratchBuffer's
// segment, clobbers all but BP and ES), DI = fill_spans or
// fill_spans_direct; ES = 0xB800; note_span_box made for the shape, or not. Out: CF set when begin_spans refused
// (nothing drawn); ES = 0xB800. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl scan_spans
scan_spans:
        push    si
        push    di
        call    begin_spans             // keeps BX, CX
        jc      9f
        push    bp
        mov     bp, sp
1:      call    reset_spans
        call    word ptr [bp+4]         // the walk
        push    FRAME_BUFFER_SEGMENT
        pop     es
        call    word ptr [bp+2]         // the fill
        call    next_span_band
        jnc     1b
        pop     bp
        clc
9:      mov     byte ptr [span_box_visible], 0  // noted for one shape, drawn or refused
        pop     di
        pop     si
        ret
