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

// ---- draw_glyph_strokes -----------------------------------------------------------
// Walks one glyph from the current position; the pen stays where its last
// step leaves it.
// In:  SI = the glyph's first stroke code, strokeScale, DS = the driver's
//      segment, ES = 0xB800.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
draw_glyph_strokes:
1:      lodsb                           // a code: the index of its word
        xor ah, ah
        test al, al                     // code 0: the glyph's end
        jz 9f
        mov bx, ax
        shl bx, 1
        mov ax, stroke_word_table[bx]
        mov di, ax                      // the stroke word
        cbw
        imul word ptr strokeScale
        mov cx, ax                      // dx x scale
        mov ax, di
        mov al, ah
        shl al, 1
        sar al, 1
        cbw
        imul word ptr strokeScale
        mov bx, ax                      // dy x scale
        mov ax, cx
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
