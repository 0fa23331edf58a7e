// Text: strings in the stroke font, at any integer size, drawn as clipped
// world lines; size 1 at zoom 1 goes to the bitmap font.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/text/text_entries.inc"

#define OVERBAR_BIT     0x80
#define MARKER_BYTE     0xFF
#define LAST_SYMBOL     0x1F
#define BLANK_CODE      0x20

        .data
strokeText:     .word 0, 0      // offset, segment of the string
strokeStartX:   .word 0         // where the string starts, and the pen returns
strokeStartY:   .word 0
strokeSize:     .word 0
strokeScale:    .word 0         // |size|
strokeStepX:    .word 0         // a stacked string's step between characters
strokeStepY:    .word 0
strokeIndex:    .word 0         // the code being drawn, 1 .. count
strokeCount:    .word 0
// A string at zoom 1 whose glyphs may go straight to the screen: the box
// that holds any glyph's walk, scaled (strokeBoxUsable 0 when a product
// leaves 16 bits or the zoom is not 1); the pen in screen coordinates and
// the shift from world to screen while a glyph is drawn so.
strokeBoxUsable: .byte 0
strokeBoxX0:    .word 0
strokeBoxX1:    .word 0
strokeBoxY0:    .word 0
strokeBoxY1:    .word 0
strokePenX:     .word 0
strokePenY:     .word 0
strokeShiftX:   .word 0
strokeShiftY:   .word 0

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
        call scale_stroke_box
        mov word ptr strokeIndex, 1
2:      cmp word ptr strokeSize, 0
        jge 3f
        cmp word ptr strokeIndex, 1
        je 3f
        mov ax, strokeStepX
        add gs_curX, ax
        mov ax, strokeStepY
        add gs_curY, ax
3:      les si, strokeText
        add si, strokeIndex
        mov al, es:[si]
        push FRAME_BUFFER_SEGMENT
        pop es
        test al, OVERBAR_BIT
        jz 4f
        push ax
        call draw_overbar
        pop ax
4:      and ax, 0x7F
        mov bx, ax
        shl bx, 1
        mov si, [bx + standard_glyph_table]
        cmp byte ptr gs_altGlyphPending, 0
        je 5f
        mov byte ptr gs_altGlyphPending, 0
        cmp al, LAST_SYMBOL
        ja 5f
        mov bx, ax
        shl bx, 1
        mov si, [bx + alternate_glyph_table]
5:      call draw_glyph_strokes
        inc word ptr strokeIndex
        mov ax, strokeIndex
        cmp ax, strokeCount
        jbe 2b
9:      mov ax, strokeStartX
        mov gs_curX, ax
        mov ax, strokeStartY
        mov gs_curY, ax
        mov byte ptr gs_altGlyphPending, 0
        ret

// ---- draw_overbar ----------------------------------------------------------------
// The bar 8 units above the baseline, drawn before its glyph; the pen stays.
// In:  strokeScale, DS = the driver's segment, ES = 0xB800.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
draw_overbar:
        push word ptr gs_curX
        push word ptr gs_curY
        mov ax, strokeScale
        shl ax, 3                       // 8 x scale
        sub gs_curY, ax
        xor bx, bx
        call draw_line_rel
        pop word ptr gs_curY
        pop word ptr gs_curX
        ret

// ---- scale_stroke_box -------------------------------------------------------------
// The font's box times the scale, for glyph_on_screen; unusable at a zoom
// other than 1 or when a product leaves 16 bits.
// In:  AX = strokeScale, DS = the driver's segment. Clobbers: AX, BX, DX, flags.
scale_stroke_box:
        mov byte ptr strokeBoxUsable, 0
        cmp word ptr gs_zoom, 1
        jne 9f
        mov bx, ax
        .irp corner, X0, X1, Y0, Y1
        .ifc \corner, X0
        mov ax, STROKE_BOX_MIN_X
        .endif
        .ifc \corner, X1
        mov ax, STROKE_BOX_MAX_X
        .endif
        .ifc \corner, Y0
        mov ax, STROKE_BOX_MIN_Y
        .endif
        .ifc \corner, Y1
        mov ax, STROKE_BOX_MAX_Y
        .endif
        imul bx
        jo 9f
        mov strokeBox\corner, ax
        .endr
        inc byte ptr strokeBoxUsable
9:      ret

// ---- glyph_on_screen ---------------------------------------------------------------
// Whether every pen position of any glyph walked from the pen (gs_curX,
// gs_curY) lies inside the window and maps onto the screen: the scaled font
// box from the pen, each end checked without a wrap of 16 bits. Then each
// stroke is drawn whole, as the window and the screen would leave it.
// In:  strokeBox*, DS = the driver's segment.
// Out: CF clear when it holds. Clobbers: AX, BX, flags.
        // One axis: \pen plus the box within [\lo, \hi] and, shifted by
        // \origin less \lo, within [0, \max].
        .macro BOX_ON_SCREEN pen, box0, box1, lo, hi, origin, max
        mov ax, \pen
        mov bx, ax
        add ax, \box0
        jo 8f
        cmp ax, \lo
        jl 8f
        add bx, \box1
        jo 8f
        cmp bx, \hi
        jg 8f
        sub bx, \lo                    // at most \max here ...
        cmp bx, \max
        ja 8f
        sub ax, \lo                    // ... and this no more
        add ax, \origin
        jo 8f
        js 8f
        add bx, \origin
        jo 8f
        cmp bx, \max
        jg 8f
        .endm
glyph_on_screen:
        cmp byte ptr strokeBoxUsable, 0
        je 8f
        BOX_ON_SCREEN gs_curX, strokeBoxX0, strokeBoxX1, gs_winXMin, gs_winXMax, gs_originX, MAX_X
        BOX_ON_SCREEN gs_curY, strokeBoxY0, strokeBoxY1, gs_winYMin, gs_winYMax, gs_originY, MAX_Y
        clc
        ret
8:      stc
        ret

// ---- draw_glyph_strokes -----------------------------------------------------------
// Walks one glyph from the current position; the pen stays where its last
// step leaves it. A glyph that glyph_on_screen passes goes straight to the
// screen lines, the pen walked in screen coordinates; any other goes stroke
// by stroke through the clipped line.
// In:  SI = the glyph's first stroke code, strokeScale, DS = the driver's
//      segment, ES = 0xB800.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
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
        // AX = the stroke word DI's dx and BX its dy, times strokeScale.
        // Clobbers: DX.
        .macro SCALED_STEP
        mov ax, di
        mov al, ah
        shl al, 1
        sar al, 1
        cbw
        imul word ptr strokeScale
        mov bx, ax                      // dy x scale
        mov ax, di
        cbw
        imul word ptr strokeScale       // dx x scale
        .endm
draw_glyph_strokes:
        call glyph_on_screen
        jnc glyph_to_screen
1:      NEXT_STROKE_WORD 9f
        SCALED_STEP
        test di, 0x8000
        jz 2f
        push si
        call draw_line_rel
        pop si
        jmp 1b
2:      add gs_curX, ax
        add gs_curY, bx
        jmp 1b
9:      ret

glyph_to_screen:
        mov ax, gs_originX
        sub ax, gs_winXMin
        mov strokeShiftX, ax
        add ax, gs_curX
        mov strokePenX, ax
        mov ax, gs_originY
        sub ax, gs_winYMin
        mov strokeShiftY, ax
        add ax, gs_curY
        mov strokePenY, ax
1:      NEXT_STROKE_WORD 9f
        SCALED_STEP
        add bx, strokePenY
        mov dx, bx                      // the step's end
        mov cx, strokePenX
        add cx, ax
        mov ax, strokePenX              // and its start
        mov bx, strokePenY
        mov strokePenX, cx
        mov strokePenY, dx
        test di, 0x8000
        jz 1b
        push si
        call screen_ends
        pop si
        jmp 1b
9:      mov ax, strokePenX
        sub ax, strokeShiftX
        mov gs_curX, ax
        mov ax, strokePenY
        sub ax, strokeShiftY
        mov gs_curY, ax
        ret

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
