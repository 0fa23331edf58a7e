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
#include "font8x8.inc"

        .data
// The rows of a run's anchor row, worked out once per run.
glyphRowBase:   .word 0         // offset of the anchor row
glyphUp:        .word 0, 0, 0   // rows y - 1, y - 2, y - 3 less the row below each
glyphBarRise:   .word 0         // the overbar's row less the anchor row
glyphBarShown:  .byte 0         // 1 when the overbar's row lies on the screen

        .text

// Glyph byte k (row y - k) of the glyph at CS:[BX + GLYPH_BASE] combined by
// \op into ES:[DI + \disp]: one byte at a byte-aligned column, else the
// byte shifted right by CL over a byte pair.
#define GLYPH_BASE (bitmap_font_8x8 - FIRST_GLYPH_CODE * GLYPH_BYTES)
.macro GLYPH_ROW op, shifted, k, disp
        mov al, cs:[bx + GLYPH_BASE + \k]
        .if \shifted
        xor ah, ah
        ror ax, cl
        \op es:[di + \disp], ax
        .else
        \op es:[di + \disp], al
        .endif
.endm

// The eight rows bank by bank from the anchor byte DI: rows y - k and
// y - k - 4 lie in one bank, 80 bytes apart, and the run's three steps up
// reach the other banks.
.macro GLYPH_CELL op, shifted
        GLYPH_ROW \op, \shifted, 0, 0
        GLYPH_ROW \op, \shifted, 4, -ROW_BYTES
        .irp k, 1, 2, 3
        add di, cs:glyphUp + 2 * (\k - 1)
        GLYPH_ROW \op, \shifted, \k, 0
        GLYPH_ROW \op, \shifted, \k + 4, -ROW_BYTES
        .endr
.endm

// The run's cells by one rule and one shift: SI = the next code, CH = codes
// left, CL = x mod 8, BP = the cell's x, DX = its anchor byte (the byte
// after the last cell drawn, worked out afresh after a cell off the screen,
// whose x may have wrapped round). The rare cases stand before the loop, so
// that a drawn cell without an overbar takes no jump but the loop's. Ends
// at 8f.
.macro GLYPH_RUN op, shifted
        jmp .Lglyph_cell\@
.Lglyph_off\@:                         // off the screen
        add bp, CELL_PITCH
        mov dx, bp
        shr dx, 3
        add dx, cs:glyphRowBase
        dec ch
        jnz .Lglyph_cell\@
        jmp 8f
.Lglyph_blank\@:                       // below the first glyph code
        inc dx
        add bp, CELL_PITCH
        dec ch
        jnz .Lglyph_cell\@
        jmp 8f
.Lglyph_bar\@:
        cmp byte ptr cs:glyphBarShown, 0
        je .Lglyph_rows\@
        add di, cs:glyphBarRise
        .if \shifted
        mov ax, 0x00FF
        ror ax, cl
        \op es:[di], ax
        .else
        \op byte ptr es:[di], 0xFF
        .endif
        mov di, dx
        jmp .Lglyph_rows\@
.Lglyph_cell\@:
        lodsb
        cmp bp, LAST_GLYPH_X
        ja .Lglyph_off\@
        mov bl, al
        and bx, 0x7F
        cmp bl, FIRST_GLYPH_CODE
        jb .Lglyph_blank\@
        shl bx, 3
        mov di, dx
        test al, OVERBAR_BIT
        jnz .Lglyph_bar\@
.Lglyph_rows\@:
        GLYPH_CELL \op, \shifted
        inc dx
        add bp, CELL_PITCH
        dec ch
        jnz .Lglyph_cell\@
        jmp 8f
.endm

// ---- draw_glyph_run ------------------------------------------------------------
// Draws CX codes from DS:SI in cells one after the other, the first cell's
// bottom-left pixel at (AX, DX), each cell 8 columns right of the one before
// (x kept to 16 bits), by the WriteMode. The anchor row's offsets, the rule
// and the bit offset are worked out once; each cell is then its code's read
// and one combine a row.
// In:  DS:SI = the first code, CX = codes (1 .. 255), AX = screen x, DX =
//      screen y (the anchor row), ES = 0xB800. The font, the tables and the
//      state are read through CS.
// Out: nothing.
// Clobbers: AX, BX, CX, DX, SI, DI, flags. Keeps BP, DS, ES.
// Codes whose low seven bits are below 0x20 are not drawn, a cell that would leave the screen (x > 632, y < 7,
// y > 399) is dropped whole, an overbar above row 0 is dropped with its
// glyph drawn.
        .globl draw_glyph_run
draw_glyph_run:
        cmp dx, MAX_Y
        ja 9f
        cmp dx, GLYPH_TOP_ROWS
        jb 9f
        push bp
        mov bp, ax                      // BP = x
        mov ch, cl                      // CH = codes
        mov cl, al
        and cl, 7                       // CL = the bit offset
        mov bx, dx
        shl bx, 1
        mov di, cs:row_table[bx]
        mov cs:glyphRowBase, di
        .irp k, 1, 2, 3
        mov ax, cs:row_table[bx - 2 * \k]
        sub ax, cs:row_table[bx - 2 * (\k - 1)]
        mov cs:glyphUp + 2 * (\k - 1), ax
        .endr
        mov byte ptr cs:glyphBarShown, 0
        cmp dx, OVERBAR_RISE
        jb 1f
        mov ax, cs:row_table[bx - 2 * OVERBAR_RISE]
        sub ax, di
        mov cs:glyphBarRise, ax
        inc byte ptr cs:glyphBarShown
1:      mov dx, bp
        shr dx, 3
        add dx, di                      // DX = the first cell's anchor byte
        cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 3f
        test cl, cl
        jnz 2f
        GLYPH_RUN or, 0
2:      GLYPH_RUN or, 1
3:      test cl, cl
        jnz 4f
        GLYPH_RUN xor, 0
4:      GLYPH_RUN xor, 1
8:      pop bp
9:      ret
