// Raster: glyphs of the 8 x 8 font, drawn upwards from their anchor row,
// with the optional overbar two rows above the cell: a run of glyphs on one
// anchor row.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

#define LAST_GLYPH_X    (MAX_X - 7)     // rightmost left column of a whole cell
#define GLYPH_TOP_ROWS  7               // rows of a cell above its anchor row
#define OVERBAR_RISE    9               // the overbar's row above the anchor row
#define OVERBAR_BIT     0x80
#define CELL_PITCH      8

        .section .rodata
// The font as unpack_coded_tables lays it out at load: four planes of a word for
// each code 0 .. 0x7F, those below 0x20 blank; plane j holds each glyph's
// bytes j and j + 4, rows y - j and y - j - 4, which lie in one bank 80
// bytes apart. Its words even, so that each is read in one bus cycle.
        .pushsection .data.bitmap_font_8x8, "aw"
        .balign 2
        .popsection
#include "font8x8.inc"

// With BX = the code doubled: CS:[BX + GLYPH_WORD(j)] is the glyph's word j,
// CS:[BX + GLYPH_BYTE(k)] its byte k (row y - k).
#define GLYPH_WORD(j) (bitmap_font_8x8 + (j) * FONT_PLANE_BYTES)
#define GLYPH_BYTE(k) (GLYPH_WORD((k) & 3) + ((k) >> 2))

        .data
// The run's rows and bounds, worked out once per run.
glyphRowBase:   .word 0         // offset of the anchor row
glyphUp:        .word 0, 0, 0   // rows y - 1, y - 2, y - 3 less the row below each
glyphRow:       .word 0         // the anchor row
glyphCodesEnd:  .word 0         // SI after the run's last code
glyphUpBank:    .byte 0         // the anchor bank + 1 glyphUp was set for (0: none)

        .text

// Glyph byte k (row y - k) of the glyph at BX combined by \op into
// ES:[DI + \disp], shifted right by CL over a byte pair.
.macro GLYPH_ROW op, k, disp
        mov al, cs:[bx + GLYPH_BYTE(\k)]
        xor ah, ah
        ror ax, cl
        \op es:[di + \disp], ax
.endm

// Glyph word j: rows y - j and y - j - 4 (the bank's two rows) from DI.
.macro GLYPH_BANK op, shifted, j
        .if \shifted
        GLYPH_ROW \op, \j, 0
        GLYPH_ROW \op, \j + 4, -ROW_BYTES
        .else
        mov ax, cs:[bx + GLYPH_WORD(\j)]
        \op es:[di], al
        \op es:[di - ROW_BYTES], ah
        .endif
.endm

// The eight rows bank by bank from the anchor byte DI; the run's three steps
// up reach the other banks.
.macro GLYPH_CELL op, shifted
        GLYPH_BANK \op, \shifted, 0
        .irp j, 1, 2, 3
        add di, cs:glyphUp + 2 * (\j - 1)
        GLYPH_BANK \op, \shifted, \j
        .endr
.endm

// The cells one at a time by one rule and one shift: SI = the next code,
// CH = codes left, CL = x mod 8, BH = 0, BP = the cell's x, DX = its anchor byte
// (the byte after the last cell drawn, worked out afresh after a cell off
// the screen, whose x may have wrapped round). The rare cases stand before
// the loop, so that a drawn cell without an overbar takes no jump but the
// loop's; the run is entered at \entry, its first cell. A code below 0x20
// combines its blank glyph and no overbar. Returns when CH reaches 0.
.macro GLYPH_RUN op, shifted, entry
.Lglyph_off\@:                         // off the screen
        add bp, CELL_PITCH
        mov dx, bp
        shr dx, 3
        add dx, cs:glyphRowBase
        dec ch
        jnz .Lglyph_cell\@
        ret
.Lglyph_bar\@:
        cmp bl, 2 * FIRST_GLYPH_CODE
        jb .Lglyph_no_bar\@
        call glyph_bar_offset
        jc .Lglyph_no_bar\@
        .if \shifted
        mov ax, 0x00FF
        ror ax, cl
        \op es:[di], ax
        .else
        \op byte ptr es:[di], 0xFF
        .endif
.Lglyph_no_bar\@:
        mov di, dx
        jmp .Lglyph_rows\@
\entry:
.Lglyph_cell\@:
        lodsb
        cmp bp, LAST_GLYPH_X
        ja .Lglyph_off\@
        mov bl, al
        add bl, bl                      // BX = the low seven bits doubled,
        mov di, dx                      // CF = the overbar bit
        jc .Lglyph_bar\@
.Lglyph_rows\@:
        GLYPH_CELL \op, \shifted
        inc dx
        add bp, CELL_PITCH
        dec ch
        jnz .Lglyph_cell\@
        ret
.endm

// Two cells a step, byte-aligned from an even byte, the anchor row in bank
// \bank: ES:SI = the next code pair, DS = 0xB800 (so that no combine takes
// a segment prefix), DI = the pair's anchor byte, CX = pairs, BH = 0.
// Each bank's two rows of both glyphs are two word combines, the steps
// between banks folded into the displacements, so DI moves a word a pair;
// a code below 0x20 combines its blank word. A pair with a code of bit 7
// (an overbar) goes to \special (in short reach of the loop's top, with SI
// past the pair); after the last pair the loop falls through.
.macro GLYPH_PAIRS op, bank, special
.Lglyph_pair\@:
        lods ax, word ptr es:[si]
        test ax, (OVERBAR_BIT << 8) | OVERBAR_BIT
        jnz \special
        add ax, ax                      // both codes doubled (a code below
                                        // 0x20 draws its blank word)
        mov bl, ah
        mov bp, bx                      // BP = the right glyph's
        mov bl, al                      // BX = the left glyph's
        .irp j, 0, 1, 2, 3
        .if \j <= \bank
        GLYPH_PAIR_BANK \op, \j, (-\j*BANK_BYTES)
        .else
        GLYPH_PAIR_BANK \op, \j, ((4-\j)*BANK_BYTES-ROW_BYTES)
        .endif
        .endr
        inc di
        inc di                          // the next pair's anchor byte
        loop .Lglyph_pair\@
.endm

// Word j of both glyphs into rows y - j and y - j - 4, at DI + \disp and
// ROW_BYTES above: AX, DX = the left glyph's and the right glyph's bytes j
// (low) and j + 4 (high); exchanging AH and DL gives each row's pair.
.macro GLYPH_PAIR_BANK op, j, disp
        mov ax, cs:[bx + GLYPH_WORD(\j)]
        mov dx, cs:[bp + GLYPH_WORD(\j)]
        xchg ah, dl
        \op [di + \disp], ax
        \op [di + \disp - ROW_BYTES], dx
.endm

// ---- glyph_bar_offset -------------------------------------------------------------
// Near. The overbar's byte of the cell whose anchor byte is DX: CF clear and
// DI = its offset when the overbar's row lies on the screen, else CF set.
// Clobbers: AX, DI, flags.
glyph_bar_offset:
        mov di, cs:glyphRow
        cmp di, OVERBAR_RISE
        jb 9f
        add di, di
        mov ax, cs:row_table[di - 2 * OVERBAR_RISE]
        sub ax, cs:glyphRowBase
        add ax, dx
        mov di, ax
        clc
9:      ret

// ---- glyph_cells -------------------------------------------------------------------
// Near. CH cells one at a time from SI, BP, DX as GLYPH_RUN takes them, by
// the WriteMode.
// In:  SI, CH (1 .. 255), CL, BP, DX as GLYPH_RUN; ES = 0xB800; glyphRow
//      and glyphRowBase set. Out: SI, BP, DX past the cells, CH = 0;
//      glyphUp set for the anchor row's bank (kept from the run before
//      when its bank was the same).
// Clobbers: AX, BX, DI, flags.
glyph_cells:
        mov bx, cs:glyphRow
        and bx, 3
        inc bx
        cmp bl, cs:glyphUpBank
        je 1f
        mov cs:glyphUpBank, bl
        // A step up is one bank down, but from bank 0 it is to bank 3 one
        // row higher: step y mod 4 + 1 of the three (none for bank 3).
        mov ax, -BANK_BYTES
        mov cs:glyphUp, ax
        mov cs:glyphUp + 2, ax
        mov cs:glyphUp + 4, ax
        add bx, bx
        cmp bl, 8
        je 1f
        mov word ptr cs:glyphUp[bx - 2], 3 * BANK_BYTES - ROW_BYTES
1:      cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 2f
        test cl, cl
        jnz glyph_or_shifted
        jmp glyph_or_aligned
2:      test cl, cl
        jnz glyph_xor_shifted
        jmp glyph_xor_aligned
        GLYPH_RUN or, 1, glyph_or_shifted
        GLYPH_RUN or, 0, glyph_or_aligned
        GLYPH_RUN xor, 1, glyph_xor_shifted
        GLYPH_RUN xor, 0, glyph_xor_aligned

// ---- draw_glyph_run ------------------------------------------------------------
// Draws CX codes from DS:SI in cells one after the other, the first cell's
// bottom-left pixel at (AX, DX), each cell 8 columns right of the one before
// (x kept to 16 bits), by the WriteMode. The anchor row's offsets and the
// bit offset are worked out once. A byte-aligned run wholly on the screen
// whose codes lie apart from the frame buffer and do not wrap round their
// segment goes two cells a step from an even byte, by a loop of its rule
// and its anchor row's bank; any other run, and a run from its first code
// of bit 7 on, goes cell by cell, each code read just before its cell is
// drawn.
// In:  DS:SI = the first code, CX = codes (1 .. 255), AX = screen x, DX =
//      screen y (the anchor row), ES = 0xB800. The font, the tables and the
//      state are read through CS.
// Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
// Codes whose low seven bits are below 0x20 are not drawn, a cell that would
// leave the screen (x > 632, y < 7, y > 399) is dropped whole, an overbar
// above row 0 is dropped with its glyph drawn.
        .globl draw_glyph_run
9:      ret                             // in short reach of the first tests
draw_glyph_run:
        mov bx, dx
        sub bx, GLYPH_TOP_ROWS
        cmp bx, MAX_Y - GLYPH_TOP_ROWS
        ja 9b                           // y below 7 or past 399
        push bp
        mov bp, ax                      // BP = x
        mov ch, cl                      // CH = codes
        mov cl, 7
        and cl, al                      // CL = the bit offset
        mov cs:glyphRow, dx
        mov bx, dx
        add bx, bx                      // BX = 2y, kept for the paired loops
        mov di, cs:row_table[bx]
        mov cs:glyphRowBase, di
        mov dx, bp
        shr dx, 3
        add dx, di                      // DX = the first cell's anchor byte
        test cl, cl
        jnz 7f
        // Byte-aligned: paired when the run lies on the screen (no cell
        // dropped) and its codes may be read ahead of their cells.
        mov al, ch
        xor ah, ah
        mov di, ax                      // DI = codes
        shl ax, 3
        add ax, bp
        jc 7f
        cmp ax, MAX_X + 1
        ja 7f                           // the last cell leaves the screen
        mov ax, ds
        cmp ax, FRAME_BUFFER_SEGMENT - 0x0FFF   // its 64 KB end below 0xB8000
        jae 6f
2:      add di, si
        jc 7f                           // the codes wrap round the segment
        mov cs:glyphCodesEnd, di
        test dl, 1
        jnz 5f
3:      mov al, ch
        shr al, 1
        jz 7f                           // one code left
        cbw
        mov cx, ax                      // CX = pairs
        mov di, dx
        mov ax, ds
        mov es, ax                      // ES = the codes'
        mov ax, FRAME_BUFFER_SEGMENT
        mov ds, ax
        // The loop of the rule and the anchor row's bank.
        and bx, 6                       // BH = 0, as the loops take it
        cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 4f
1:      jmp cs:glyph_pair_loops[bx]
4:      or bl, 8                        // the XOR loops
        jmp 1b
6:      cmp ax, FRAME_BUFFER_SEGMENT + 0x0800   // its start past 0xBFFFF
        jae 2b
7:      call glyph_cells
8:      pop bp
        ret
5:      push cx                         // the first cell lies at an odd byte
        push bx
        mov ch, 1
        call glyph_cells
        pop bx
        pop cx
        dec ch
        jz 8b
        jmp 3b

        .section .rodata.glyph_pair_loops
// The paired loops: OR for anchor banks 0 .. 3, then XOR.
glyph_pair_loops:
        .word glyph_pairs_or_0, glyph_pairs_or_1, glyph_pairs_or_2, glyph_pairs_or_3
        .word glyph_pairs_xor_0, glyph_pairs_xor_1, glyph_pairs_xor_2, glyph_pairs_xor_3
        .text

// Each loop ends in glyph_pairs_done; a pair with a special code goes to
// the glyph_pair_special stub between the two loops it serves. Each loop
// starts on an even byte, so that its first word is fetched whole every
// pair.
        .balign 2
glyph_pairs_or_0:
        GLYPH_PAIRS or, 0, 1f
        jmp glyph_pairs_done
1:      jmp glyph_pair_special
        .balign 2
glyph_pairs_or_1:
        GLYPH_PAIRS or, 1, 1b
        jmp glyph_pairs_done
        .balign 2
glyph_pairs_or_2:
        GLYPH_PAIRS or, 2, 1f
        jmp glyph_pairs_done
1:      jmp glyph_pair_special
        .balign 2
glyph_pairs_or_3:
        GLYPH_PAIRS or, 3, 1b
        jmp glyph_pairs_done
        .balign 2
glyph_pairs_xor_0:
        GLYPH_PAIRS xor, 0, 1f
        jmp glyph_pairs_done
1:      jmp glyph_pair_special
        .balign 2
glyph_pairs_xor_1:
        GLYPH_PAIRS xor, 1, 1b
        jmp glyph_pairs_done
        .balign 2
glyph_pairs_xor_2:
        GLYPH_PAIRS xor, 2, 1f
        jmp glyph_pairs_done
glyph_pair_special:
        dec si
        dec si
        jmp glyph_pairs_done
1:      jmp glyph_pair_special
        .balign 2
glyph_pairs_xor_3:
        GLYPH_PAIRS xor, 3, 1b
glyph_pairs_done:
        mov ax, es
        mov ds, ax
        mov ax, FRAME_BUFFER_SEGMENT
        mov es, ax
        cmp si, cs:glyphCodesEnd
        jne 1f
        pop bp
        ret
1:      mov dx, di                      // the next cell's anchor byte
        mov bp, di
        sub bp, cs:glyphRowBase
        shl bp, 3                       // and its x
        mov cx, cs:glyphCodesEnd
        sub cx, si                      // codes left, 1 .. 255
        mov ch, cl
        xor cl, cl
        jmp 7b
