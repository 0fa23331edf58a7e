// The tables the file carries packed and LoadEntry's first call unpacks into
// memory after the file's end: the stroke words, the stroke codes and the
// 8x8 font (in prefix codes, one run of bits), both stroke glyph tables (a bit a glyph)
// and the triple line's companion offsets (half of them, as bytes). The
// generator unpacks each packing itself and compares it with the C++
// driver's table, so what is unpacked here is that table byte for byte.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .section .rodata.packed_tables, "a"
#include "packed_tables.inc"

        .text
// ---- next_code --------------------------------------------------------------------
// Near. In: BX = a prefix code's symbol counts by length (length 1 first),
// SI = the next packed byte, DH = the bits of the byte before still unread,
// top first, with a 1 below them (0x80: none). The code is canonical: the
// codes of one length are consecutive and their symbols too, numbered on
// from the shorter lengths', so a code less its length's first code, added
// to the shorter lengths' symbols, is its symbol; a bit longer, that
// difference doubles less the length's count.
// Out: AL = the symbol; SI, DH past its code. Clobbers: AH, BX, flags.
next_code:
        xor ax, ax                      // AL = the code less its length's first,
1:      shl dh, 1                       // AH = the shorter lengths' symbols
        jnz 2f
        mov dh, [si]                    // the next byte: its top bit out, a 1 in
        inc si
        stc
        rcl dh, 1
2:      adc al, al
        sub al, [bx]
        jb 3f                           // a code of this length
        add ah, [bx]
        inc bx
        jmp 1b
3:      add al, [bx]
        add al, ah
        ret

        // AL = the byte of the next symbol of code \table (\table\()_counts)
        // from \table\()_values. Clobbers AH, BX, flags.
        .macro CODED_BYTE table
        mov bx, offset \table\()_counts
        call next_code
        mov bx, offset \table\()_values
        xlat
        .endm

// ---- unpack_coded_tables ----------------------------------------------------------
// Near. In: ES = DS = the driver's segment, DF clear. From packed_tables'
// bits fills stroke_word_table, a word a low byte and a high byte (each a
// symbol, the byte's rank among the values of its code's table), then
// stroke_codes, a code a symbol (the stroke words' ranks), then
// bitmap_font_8x8: glyph by glyph, a row a symbol (0: the row above again,
// the row above row 0 being blank; k: font_row_values[k - 1]). The font lies
// in four planes of a word a code (the glyph rasters' layout): row k of
// code c at byte (k mod 4) * FONT_PLANE_BYTES + 2c + k / 4; the codes below
// the first glyph code stay blank.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
        .globl unpack_coded_tables
unpack_coded_tables:
        mov si, offset packed_tables
        mov dh, 0x80                    // no bits left
        mov di, offset stroke_word_table
        mov cx, STROKE_WORD_COUNT
0:      CODED_BYTE stroke_low
        stosb
        CODED_BYTE stroke_high
        stosb
        loop 0b
        mov di, offset stroke_codes
        mov cx, STROKE_CODE_COUNT
1:      mov bx, offset stroke_code_counts
        call next_code
        stosb
        loop 1b
        mov di, offset bitmap_font_8x8 + 2 * FIRST_GLYPH_CODE // glyph 0's word in plane 0
        mov cx, GLYPH_COUNT * GLYPH_BYTES
2:      xor dl, dl                      // DL = the row above the first: blank
3:      mov bx, offset font_row_counts
        call next_code
        test al, al
        jz 4f
        mov bx, offset font_row_values - 1
        xlat
        mov dl, al                      // a new row
4:      mov [di], dl
        add di, FONT_PLANE_BYTES        // the next plane
        dec cx
        test cl, 3
        jnz 3b
        sub di, 4 * FONT_PLANE_BYTES - 1 // the four planes' high bytes, or the next glyph
        test cl, 7
        jnz 3b
        jcxz 5f
        jmp 2b
5:      ret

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
