// Text: strings in the stroke font, at any integer size, drawn as clipped
// world lines; size 1 at zoom 1 goes to the bitmap font.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/text/text_entries.inc"
#include "image/raster/pixel_address.inc"

#define OVERBAR_BIT     0x80
#define MARKER_BYTE     0xFF
#define LAST_SYMBOL     0x1F
#define BLANK_CODE      0x20
#define STROKE_ROWS_MAX 16





        .data
strokeText:     .word 0, 0      // the string: its offset (of the code last read), segment
strokeStartX:   .word 0         // where the string starts, and the pen returns
strokeStartY:   .word 0
strokeSize:     .word 0
strokeScale:    .word 0         // |size|
strokeStepX:    .word 0         // a stacked string's step between characters
strokeStepY:    .word 0
strokeCount:    .word 0         // codes left to draw
// A string at zoom 1 whose glyphs may go straight to the screen: the range
// of pen positions (x, then y) from which any glyph's walk lies inside the
// window and maps onto the screen (empty, minimum 0x7FFF and maximum 0x8000,
// at a zoom other than 1 or when a bound leaves 16 bits); the shift from world
// to screen; the pen's screen y while a glyph is drawn so.
strokePenMin:   .word 0, 0
strokePenMax:   .word 0, 0
strokeShift:    .word 0, 0
strokePenY:     .word 0
strokeSteps:    .word 0         // glyph_to_screen's stroke reader for the scale
// The same ranges in screen coordinates, while they are not empty.
strokeScreenMin: .word 0, 0
strokeScreenMax: .word 0, 0

        .section .rodata
        .balign 2
#include "stroke_font.inc"

        .text

// ---- uses_bitmap_font -------------------------------------------------------------
// Size 1 at zoom 1 goes to the bitmap font, except a lone code up to 0x20 (a
// stroke symbol or the blank), which stays in the stroke font.
// In:  ES:SI = the length-prefixed string, CX = size, DS = the driver's segment.
// Out: ZF set for the bitmap font. Clobbers: flags.
uses_bitmap_font:
        cmp cx, 1
        jne 9f
        cmp word ptr gs_zoom, 1
        jne 9f
        cmp byte ptr es:[si], 1
        jne 8f
        cmp byte ptr es:[si + 1], BLANK_CODE
        ja 8f
        test cx, cx                     // ZF clear: a lone symbol
        ret
8:      cmp cx, cx
9:      ret

// ---- scaled_text_at -------------------------------------------------------------
// DrawScaledText's work: the marker call, the bitmap fallback, or the string
// drawn from (AX, DX).
// In:  ES:SI = the length-prefixed string, AX = x, DX = y, CX = size,
//      DS = the driver's segment.
// Out: the current position at (x, y), except after the marker call.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
        .globl scaled_text_at
scaled_text_at:
        cmp byte ptr es:[si], 0
        jne 1f
        cmp byte ptr es:[si + 1], MARKER_BYTE
        jne 1f
        mov byte ptr gs_altGlyphPending, 1
        ret
1:      call uses_bitmap_font
        jnz 2f
        push ds
        push es
        pop ds
        call text_at
        pop ds
        mov byte ptr gs_altGlyphPending, 0
        ret
2:      mov gs_curX, ax
        mov gs_curY, dx
        jmp draw_stroke_string

// ---- scaled_text_rel ------------------------------------------------------------
// DrawScaledTextRel's work: as scaled_text_at from the current position moved
// by (AX, DX), with no marker call.
// In, Out, Clobbers: as scaled_text_at.
        .globl scaled_text_rel
scaled_text_rel:
        call uses_bitmap_font
        jnz 2f
        push ds
        push es
        pop ds
        call text_rel
        pop ds
        mov byte ptr gs_altGlyphPending, 0
        ret
2:      add gs_curX, ax
        add gs_curY, dx
        jmp draw_stroke_string

// ---- draw_stroke_string -----------------------------------------------------------
// Draws the string from the current position and puts the position back
// there; a negative size stacks the characters downwards. Clears the
// alternate-glyph marker.
// In:  ES:SI = the length-prefixed string, CX = size, DS = the driver's segment.
// Out: gs_curX, gs_curY at the start point; gs_altGlyphPending 0.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
        .globl draw_stroke_string
draw_stroke_string:
        mov ax, gs_curX
        mov strokeStartX, ax
        mov ax, gs_curY
        mov strokeStartY, ax
        mov al, es:[si]
        xor ah, ah
        test ax, ax
        jz 9f
        test cx, cx
        jz 9f
        call zoom_map_held
        jz 9f
        mov strokeCount, ax
        mov strokeText, si
        mov strokeText + 2, es
        mov strokeSize, cx
        mov ax, cx
        test ax, ax
        jns 1f
        neg ax
1:      mov strokeScale, ax
        imul bx, ax, -8                 // a stacked string cancels the advance
        mov strokeStepX, bx
        imul bx, ax, 10                 // and steps down
        mov strokeStepY, bx
        call pen_ranges
2:      les si, strokeText              // the next code, read as it is reached
        inc si
        mov strokeText, si
        mov al, es:[si]
        push FRAME_BUFFER_SEGMENT
        pop es
        test al, OVERBAR_BIT
        jnz 7f
3:      and ax, 0x7F
        mov bx, ax
        shl bx, 1
        mov si, [bx + standard_glyph_table]
        cmp byte ptr gs_altGlyphPending, 0
        jne 8f
4:      call draw_glyph_strokes
        dec word ptr strokeCount
        jz 9f
        cmp word ptr strokeSize, 0
        jge 2b
        mov ax, strokeStepX             // stacked: the next one below
        add gs_curX, ax
        mov ax, strokeStepY
        add gs_curY, ax
        jmp 2b
7:      push ax
        call draw_overbar
        pop ax
        jmp 3b
8:      mov byte ptr gs_altGlyphPending, 0
        cmp al, LAST_SYMBOL
        ja 4b
        mov si, [bx + alternate_glyph_table]
        jmp 4b
9:      mov ax, strokeStartX
        mov gs_curX, ax
        mov ax, strokeStartY
        mov gs_curY, ax
        mov byte ptr gs_altGlyphPending, 0
        ret

// ---- draw_overbar ----------------------------------------------------------------
// The bar 8 units above the baseline, drawn before its glyph; the pen stays.
// From a pen that pen_in_range passes the bar lies in the glyphs' box, so at
// zoom 1 it goes straight to its screen row and at other zooms through
// zoomed_line_rel; from any other pen through the clipped line.
// In:  strokeScale, DS = the driver's segment, ES = 0xB800.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
        .if STROKE_BOX_MIN_Y > -8 || STROKE_BOX_MAX_X < 8
        .error "the overbar must lie in the glyphs' box"
        .endif
draw_overbar:
        mov ax, strokeScale
        shl ax, 3                       // 8 x scale
        mov di, offset draw_line_rel
        call pen_in_range
        jc 1f
        mov di, offset zoomed_line_rel
        cmp word ptr gs_zoom, 1
        jne 1f
        mov cx, gs_curX
        add cx, strokeShift             // the bar's left end on the screen
        mov bx, gs_curY
        add bx, strokeShift + 2
        sub bx, ax                      // its row
        add ax, cx                      // and its right end
        mov dx, bx
        xchg ax, cx
        jmp screen_line
1:      push word ptr gs_curX
        push word ptr gs_curY
        sub gs_curY, ax
        xor bx, bx
        call di
        pop word ptr gs_curY
        pop word ptr gs_curX
        ret

// ---- pen_ranges ------------------------------------------------------------------
// The pen's ranges for pen_in_range, and the shifts from world to screen;
// both ranges empty for a scale too large for any glyph to fit the screen.
// Picks glyph_to_screen's stroke reader (strokeSteps) for the scale.
// In:  strokeScale, DS = the driver's segment.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
pen_ranges:
        mov ax, strokeScale
        mov bx, offset steps_by_2
        cmp ax, 2
        je 0f
        mov bx, offset steps_by_4
        cmp ax, 4
        je 0f
        mov bx, offset steps_by_product
0:      mov strokeSteps, bx
        xor bx, bx
        cmp ax, MAX_X                   // scale x units stays in 16 bits
        ja 1f
        mov cx, MAX_X
        imul si, ax, -STROKE_BOX_MIN_X
        imul di, ax, STROKE_BOX_MAX_X
        call pen_range
        mov ax, strokeScale
        mov cx, MAX_Y
        imul si, ax, -STROKE_BOX_MIN_Y
        imul di, ax, STROKE_BOX_MAX_Y
        jmp pen_range
1:      call 8f
8:      mov word ptr strokePenMin[bx], 0x7FFF
        mov word ptr strokePenMax[bx], 0x8000
        mov bl, 2
        ret

// ---- pen_range -------------------------------------------------------------------
// One axis: the pens p for which p + [-SI, DI] lies in [winMin, winMax]
// and, at zoom 1, shifted by origin less winMin, in [0, CX]. The shift
// wraps at 16 bits as the clipped line's mapping does; where the world values
// it puts on the screen wrap past 32767, the first exceeds the last and the
// range is empty. A pen bound that leaves 16 bits leaves it empty too, which
// only sends glyphs through the clipped lines.
// In:  BX = 0 for x, 2 for y; CX = the axis' last screen coordinate; SI, DI
//      = the font box's reach below and above the pen, scaled (>= 0);
//      DS = the driver's segment.
// Out: strokePenMin[BX], strokePenMax[BX], strokeShift[BX]; BX = 2.
// Clobbers: AX, CX, flags.
pen_range:
        mov ax, gs_originX[bx]
        sub ax, gs_winXMin[bx]
        mov strokeShift[bx], ax         // screen = world + shift
        sub cx, ax                      // the last world value on the screen
        neg ax                          // the first
        cmp word ptr gs_zoom, 1
        je 0f
        mov ax, 0x8000                  // at other zooms the window alone
        mov cx, 0x7FFF
0:      cmp ax, gs_winXMin[bx]
        jge 1f
        mov ax, gs_winXMin[bx]
1:      cmp cx, gs_winXMax[bx]
        jle 2f
        mov cx, gs_winXMax[bx]
2:      add ax, si                      // the least pen
        jo 8b
        sub cx, di                      // the greatest
        jo 8b
        mov strokePenMin[bx], ax
        mov strokePenMax[bx], cx
        add ax, strokeShift[bx]
        mov strokeScreenMin[bx], ax
        add cx, strokeShift[bx]
        mov strokeScreenMax[bx], cx
        mov bl, 2
        ret

// ---- pen_in_range ----------------------------------------------------------------
// Whether the current position lies in the pen's ranges: then every pen
// position of any glyph walked from it lies inside the window, and at zoom
// 1 maps onto the screen, so that no stroke needs clipping and at zoom 1
// each is drawn whole, as the window and the screen would leave it.
// In:  strokePenMin, strokePenMax, DS = the driver's segment.
// Out: CF clear when it does. Clobbers: DX, flags.
pen_in_range:
        mov dx, gs_curX
        cmp dx, strokePenMin
        jl 8f
        cmp strokePenMax, dx
        jl 8f
        mov dx, gs_curY
        cmp dx, strokePenMin + 2
        jl 8f
        cmp strokePenMax + 2, dx
        jl 8f
        clc
        ret
8:      stc
        ret

// ---- draw_glyph_strokes -----------------------------------------------------------
// Walks one glyph from the current position; the pen stays where its last
// step leaves it. A glyph from a pen that pen_in_range passes goes straight
// to the screen at zoom 1 (glyph_to_screen) and stroke by stroke through
// zoomed_line_rel at other zooms; any other stroke by stroke through the
// clipped line. At zoom 1 the glyphs of the string that follow on go too
// (glyph_to_screen): the pen then stays where the last one drawn leaves it.
// In:  SI = the glyph's first stroke code, strokeScale, strokeText,
//      strokeCount, DS = the driver's segment, ES = 0xB800.
// Out: strokeText, strokeCount at the last glyph drawn.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
        // DI = the stroke word of the next code at SI (the index of its
        // word); code 0, the glyph's end, goes to \end. Clobbers: AX, BX.
        .macro NEXT_STROKE_WORD end
        lodsb
        xor ah, ah
        test al, al
        jz \end
        mov bx, ax
        shl bx, 1
        mov di, stroke_word_table[bx]
        .endm
draw_glyph_strokes:
        mov di, offset draw_line_rel
        call pen_in_range
        jc 1f
        cmp word ptr gs_zoom, 1
        je glyph_to_screen
        mov di, offset zoomed_line_rel
1:      push bp
        mov bp, di                      // BP = how a stroke is drawn
0:      NEXT_STROKE_WORD 9f
        mov ax, di                      // AX = dx, BX = dy, times the scale,
        mov al, ah                      // wrapping at 16 bits
        shl al, 1
        sar al, 1
        cbw
        imul word ptr strokeScale
        mov bx, ax
        mov ax, di
        cbw
        imul word ptr strokeScale
        test di, 0x8000
        jz 2f
        push si
        call bp
        pop si
        jmp 0b
2:      add gs_curX, ax
        add gs_curY, bx
        jmp 0b
9:      pop bp
        ret

// ---- zoomed_line_rel --------------------------------------------------------------
// draw_line_rel for a stroke of a glyph that lies in the window at a zoom
// other than 1: nothing to clip, so both ends go through the ZoomTable as
// the clipped line maps them, and the stroke is dropped when one lands off
// the screen.
// In:  AX = dx, BX = dy; a ZoomTable held; DS = the driver's segment,
//      ES = 0xB800.
// Out: the current position moved. Clobbers: AX, BX, CX, DX, SI, DI, flags.
zoomed_line_rel:
        mov cx, gs_curX
        mov dx, gs_curY
        add ax, cx
        add bx, dx
        mov gs_curX, ax
        mov gs_curY, bx
        push es
        mov es, gs_zoomTableSeg
        call zoomed_end                 // the end
        jc 9f
        xchg ax, cx
        xchg bx, dx
        call zoomed_end                 // the start
        jc 9f
        pop es
        jmp screen_ends
9:      pop es
        ret

// ---- zoomed_end -------------------------------------------------------------------
// A point in the window mapped through the ZoomTable, as map_point and
// screen_check take it.
// In:  AX = x, BX = y; ES = the ZoomTable's segment, DS = the driver's
//      segment.
// Out: AX, BX = the screen point; CF set when it lies off the screen.
// Clobbers: DI, flags.
zoomed_end:
        xchg ax, di
        sub di, gs_winXMin
        shl di, 1
        mov ax, es:[di]
        add ax, gs_originX
        mov di, bx
        sub di, gs_winYMin
        shl di, 1
        mov bx, es:[di]
        add bx, gs_originY
        cmp ax, MAX_X + 1               // carry: on the screen
        jnc 8f
        cmp bx, MAX_Y + 1
8:      cmc
        ret

// ---- glyph_to_screen --------------------------------------------------------------
// draw_glyph_strokes for a glyph wholly on the screen: the pen walked in
// screen coordinates, its x in BP; a row straight to its row span, any other
// stroke to the screen line. A glyph's box fits the screen's 640 columns
// here, so the scale is at most 24 and each step a byte product (at sizes 2
// and 4 a sum: strokeSteps is the stroke reader for the scale). While the
// string goes on with a glyph without an overbar from a pen in the ranges,
// that glyph follows straight on, the pen kept on the screen: the codes it
// takes are counted off strokeCount and strokeText left at the last one
// drawn, as the string's walk would.
// In, Clobbers: as draw_glyph_strokes.
glyph_to_screen:
        push bp
        mov bp, gs_curX
        add bp, strokeShift
        mov ax, gs_curY
        add ax, strokeShift + 2
        mov strokePenY, ax
        jmp word ptr strokeSteps
// The stroke readers, one per scale: each reads the next stroke word (the
// glyph's end to 9, placed between them in a short jump's reach of each)
// and pushes itself as the return of the stroke's drawing; then CX = dx x
// scale, AX = dy x scale, DI = the word. Sizes 2 and 4 take their products
// as sums.
steps_by_product:
        NEXT_STROKE_WORD 9f
        push offset steps_by_product
        mov ax, di
        imul byte ptr strokeScale
        xchg ax, cx
        mov ax, di
        mov al, ah
        add al, al                      // 2 dy, the pen bit dropped
        imul byte ptr strokeScale
        sar ax, 1
        jmp 1f
steps_by_4:
        NEXT_STROKE_WORD 9f
        push offset steps_by_4
        mov ax, di
        cbw
        add ax, ax
        add ax, ax
        xchg ax, cx
        mov ax, di
        mov al, ah
        add al, al                      // 2 dy, the pen bit dropped
        cbw
        add ax, ax
        jmp 1f
9:      mov ax, bp                      // the glyph's end: the next pen
        mov dx, strokePenY
        cmp word ptr strokeSize, 0
        jge 0f
        add ax, strokeStepX             // stacked: one below
        add dx, strokeStepY
0:      cmp word ptr strokeCount, 1
        jbe 8f                          // the string's last glyph
        cmp ax, strokeScreenMin
        jl 8f
        cmp ax, strokeScreenMax
        jg 8f
        cmp dx, strokeScreenMin + 2
        jl 8f
        cmp dx, strokeScreenMax + 2
        jg 8f
        les di, strokeText              // the next code, without an overbar
        inc di
        mov bl, es:[di]
        push FRAME_BUFFER_SEGMENT
        pop es
        test bl, OVERBAR_BIT
        jnz 8f
        mov strokeText, di
        dec word ptr strokeCount
        mov bp, ax
        mov strokePenY, dx
        xor bh, bh
        shl bx, 1
        mov si, standard_glyph_table[bx]
        jmp word ptr strokeSteps
8:      mov ax, bp                      // the pen back to world coordinates
        sub ax, strokeShift
        mov gs_curX, ax
        mov ax, strokePenY
        sub ax, strokeShift + 2
        mov gs_curY, ax
        pop bp
        ret
steps_by_2:
        NEXT_STROKE_WORD 9b
        push offset steps_by_2
        mov ax, di
        cbw
        add ax, ax
        xchg ax, cx
        mov ax, di
        mov al, ah
        add al, al                      // 2 dy, the pen bit dropped
        cbw
1:      test di, di
        js 3f
        add bp, cx                      // a move
        add strokePenY, ax
        ret
3:      mov bx, strokePenY              // a line from (BP, BX) by (CX, AX)
        test ax, ax
        jz 5f
        add strokePenY, ax
        mov dx, bx                      // to the screen line: (BP, BX) to
        add dx, ax                      // (BP + CX, DX)
        mov ax, bp
        add cx, bp
        mov bp, cx
        push si
        call screen_line
        pop si
        ret
5:      mov dx, bp                      // a row: from the left end
        add bp, cx
        mov cx, bp
        cmp cx, dx
        jle 4f
        xchg cx, dx
4:      PIXEL_ADDRESS cx, bx
        cmp byte ptr gs_writeMode, WRITE_MODE_XOR
        je 4f
        jmp row_span_or
4:      jmp row_span_xor

// ---- scaled_text_z --------------------------------------------------------------
// DrawScaledTextZ's and DrawScaledTextZRel's work once the current position
// is set: the string is copied into the textCopyBuffer (at any zoom) and
// drawn from the current position as DrawScaledText draws it.
// In:  AX = maxLength, ES:SI = the zero-terminated string, CX = size,
//      DS = the driver's segment.
// Out, Clobbers: as scaled_text_at.
scaled_text_z:
        push cx
        call copy_to_text_buffer
        pop cx
        push ds
        pop es
        mov ax, gs_curX
        mov dx, gs_curY
        jmp scaled_text_at

// ---- entry_DrawScaledText, entry_DrawScaledTextRel --------------------------------
// Far, 5 words: text (far pointer to a length-prefixed string), x, y (or dx,
// dy), size.
        COUNTED_TEXT_ENTRY DrawScaledText, 5, es, scaled_text_at
        COUNTED_TEXT_ENTRY DrawScaledTextRel, 5, es, scaled_text_rel

// ---- entry_DrawScaledTextZ, entry_DrawScaledTextZRel ------------------------------
// Far, 6 words: maxLength, text (far pointer to a zero-terminated string), x,
// y (or dx, dy), size.
        ZERO_TERMINATED_TEXT_ENTRY DrawScaledTextZ, 6, mov, scaled_text_z
        ZERO_TERMINATED_TEXT_ENTRY DrawScaledTextZRel, 6, add, scaled_text_z
