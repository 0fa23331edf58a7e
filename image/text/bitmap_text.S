// Text: strings in the 8 x 8 bitmap font at zoom 1, placed in world
// coordinates, tested against the window and drawn glyph by glyph.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/text/text_entries.inc"

#define CELL_PITCH      8
#define CELL_ROWS_ABOVE 7       // rows of a cell above its anchor row

        .text

8:      ret                             // in short reach of layout_bitmap_text's first tests

// ---- entry_DrawText ---------------------------------------------------------------
// Far, 4 words: text (far pointer to a length-prefixed string), x, y; on
// into text_at.
        COUNTED_TEXT_ENTRY DrawText, 4, ds

// ---- text_at ----------------------------------------------------------------
// DrawText's work: the current position becomes (AX, DX), then the string at
// DS:SI is laid out there.
// In:  DS:SI = the length-prefixed string, AX = x, DX = y.
// Out: gs_curX, gs_curY. Clobbers: AX, BX, CX, DX, SI, DI, ES, flags.
        .globl text_at
text_at:
        mov cs:gs_curX, ax
        mov cs:gs_curY, dx
        mov bx, FRAME_BUFFER_SEGMENT
        mov es, bx                      // and on into layout_bitmap_text

// ---- layout_bitmap_text --------------------------------------------------------
// Draws the length-prefixed string at DS:SI with the bottom-left pixel of its
// first cell at world point (AX, DX). Nothing is drawn at a zoom other than
// 1, for an empty string, or when the string ends left of the window, starts
// right of it, or its rows leave it. Cells left of the window are skipped;
// the first cell reaching winXMax ends the string. The window tests are made
// on true values, so strings near the ends of the coordinate range cannot
// wrap into the window.
// In:  DS:SI = the string, AX = x, DX = y, ES = 0xB800. The state is read
//      through CS.
// Out: nothing; the current position is not touched.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
        .globl layout_bitmap_text
layout_bitmap_text:
        cmp word ptr cs:gs_zoom, 1
        jne 8b
        mov cl, [si]
        xor ch, ch                      // n
        jcxz 8b
        cmp dx, cs:gs_winYMax
        jg 8b
        mov bx, cs:gs_winYMin
        add bx, CELL_ROWS_ABOVE
        jo 8b                           // winYMin past 32760: no top row inside
        cmp dx, bx
        jl 8b                           // y - 7 below winYMin
        sub dx, bx
        add dx, cs:gs_originY
        add dx, CELL_ROWS_ABOVE         // the anchor row on the screen
        inc si                          // the first code
        // The common case first: every cell inside the window.
        mov bx, cx
        shl bx, 3
        add bx, ax
        jo 1f
        cmp bx, cs:gs_winXMax
        jg 1f
        mov di, cs:gs_winXMin
        cmp ax, di
        jl 1f
        sub ax, di
        add ax, cs:gs_originX
        jmp draw_glyph_run
1:      mov bx, cx
        shl bx, 3
        add bx, ax
        jo 2f                           // x + 8n past 32767 is not left of the window
        cmp bx, cs:gs_winXMin
        jl 9f
2:      cmp ax, cs:gs_winXMax
        jg 9f
        // First cell drawn: 0, or ceil((winXMin - x) / 8) when x lies left.
        xor di, di
        cmp ax, cs:gs_winXMin
        jge 3f
        mov di, cs:gs_winXMin
        sub di, ax                      // 1 .. 65535
        add di, CELL_PITCH - 1
        rcr di, 1
        shr di, 2
        // Last cell drawn: the last one ending before winXMax, at most n - 1.
3:      mov bx, ax
        add bx, CELL_PITCH
        jo 9f                           // the first cell already reaches past 32767
        cmp bx, cs:gs_winXMax
        jg 9f
        neg bx
        add bx, cs:gs_winXMax           // winXMax - x - 8, 0 .. 65527
        shr bx, 3
        dec cx
        cmp bx, cx
        jbe 4f
        mov bx, cx
4:      cmp di, bx
        ja 9f
        sub bx, di
        inc bx                          // codes drawn
        add si, di                      // the first code drawn
        shl di, 3
        add di, ax
        sub di, cs:gs_winXMin
        add di, cs:gs_originX
        mov ax, di                      // its screen column
        mov cx, bx
        jmp draw_glyph_run
9:      ret

// ---- text_rel ---------------------------------------------------------------
// DrawTextRel's work: the current position moves by (AX, DX), then the string
// at DS:SI is laid out there.
// In, Out, Clobbers: as text_at.
        .globl text_rel
text_rel:
        add ax, cs:gs_curX
        add dx, cs:gs_curY
        jmp text_at

// ---- zero_terminated_text -------------------------------------------------------
// DrawTextZ's and DrawTextZRel's work once the current position is set: at
// zoom 1 the string is copied into the textCopyBuffer and laid out at the
// current position; at any other zoom the textCopyBuffer stays as it was.
// In:  AX = maxLength, ES:SI = the zero-terminated string, DS = the driver's
//      segment.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
zero_terminated_text:
        cmp word ptr gs_zoom, 1
        jne 9f
        call copy_to_text_buffer
        mov ax, gs_curX
        mov dx, gs_curY
        jmp text_at
9:      ret

// ---- entry_DrawTextRel -------------------------------------------------------------
// Far, 4 words: text (far pointer to a length-prefixed string), dx, dy.
        COUNTED_TEXT_ENTRY DrawTextRel, 4, ds, text_rel

// ---- entry_DrawTextZ, entry_DrawTextZRel ------------------------------------------
// Far, 5 words: maxLength, text (far pointer to a zero-terminated string), x,
// y (or dx, dy).
        ZERO_TERMINATED_TEXT_ENTRY DrawTextZ, 5, mov, zero_terminated_text
        ZERO_TERMINATED_TEXT_ENTRY DrawTextZRel, 5, add, zero_terminated_text
