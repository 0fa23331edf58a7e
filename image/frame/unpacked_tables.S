// The tables the file carries packed and LoadEntry's first call unpacks into
// memory after the file's end: the 8x8 font (each glyph's rows that differ
// from the row above them), both stroke glyph tables (a bit a glyph) and the
// triple line's companion offsets (half of them, as bytes). The
// generator unpacks each packing itself and compares it with the C++
// driver's table, so what is unpacked here is that table byte for byte.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text
// ---- unpack_font ------------------------------------------------------------------
// Near. In: ES = DS = the driver's segment, DF clear. Fills bitmap_font_8x8
// from packed_font_8x8: per glyph a mask byte (bit k: row k differs from the
// row above it, the row above row 0 being blank), then those rows. The font
// lies in four planes of a word a glyph (the glyph rasters' layout): row k
// of glyph g at byte (k mod 4) * 192 + 2g + k / 4.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl unpack_font
unpack_font:
        mov si, offset packed_font_8x8
        mov bx, offset bitmap_font_8x8  // BX = the glyph's word in plane 0
        mov cx, GLYPH_COUNT
1:      lodsb
        mov dh, al                      // DH = the rows that differ
        xor al, al                      // the row above the first: blank
        mov di, bx
        mov dl, GLYPH_BYTES
2:      shr dh, 1
        jnc 3f
        lodsb                           // a new row
3:      mov [di], al
        add di, 2 * GLYPH_COUNT         // the next plane
        dec dl
        test dl, 3
        jnz 2b
        sub di, 8 * GLYPH_COUNT - 1     // the four planes' high bytes
        test dl, dl
        jnz 2b
        inc bx
        inc bx
        loop 1b
        ret

// ---- build_stroke_glyph_tables ----------------------------------------------------
// Near. In: ES = DS = the driver's segment, DF clear. Fills
// standard_glyph_table and alternate_glyph_table (one run of words) with each
// glyph's first code: bit k of stroke_glyph_steps set, glyph k starts after
// the glyph end of the last glyph so placed (the first at stroke_codes);
// clear, glyph k is stroke_shared_glyph.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl build_stroke_glyph_tables
build_stroke_glyph_tables:
        mov si, offset stroke_glyph_steps
        mov di, offset stroke_codes     // the next glyph's first code
        mov bx, offset standard_glyph_table
        mov dx, 1                       // DX: the bits left above a 1; none left
1:      cmp dx, 1
        jne 2f
        lodsb                           // the next eight glyphs' bits
        mov dl, al
        mov dh, 1
2:      shr dx, 1
        jc 3f
        mov word ptr [bx], offset stroke_shared_glyph
        jmp 4f
3:      mov [bx], di
        xor ax, ax
        mov cx, -1
        repne scasb                     // DI past this glyph's end code
4:      inc bx
        inc bx
        cmp bx, offset glyph_tables_end
        jb 1b
        ret

// ---- build_triple_line_offsets ----------------------------------------------------
// Near. In: ES = DS = the driver's segment, DF clear. Fills
// triple_line_offsets: its first half from packed_triple_line_offsets' signed
// bytes, its second half the same offsets doubled.
// Clobbers: AX, CX, SI, DI, flags.
        .globl build_triple_line_offsets
build_triple_line_offsets:
        mov si, offset packed_triple_line_offsets
        mov di, offset triple_line_offsets
        mov cx, TRIPLE_LINE_HALF
1:      lodsb
        cbw
        stosw
        add ax, ax
        mov [di + 2 * TRIPLE_LINE_HALF - 2], ax
        loop 1b
        ret
