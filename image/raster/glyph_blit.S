// Raster: one glyph of the 8 x 8 font, drawn upwards from its anchor row,
// with the optional overbar two rows above the cell.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

#define LAST_GLYPH_X    (MAX_X - 7)     // rightmost left column of a whole cell
#define GLYPH_TOP_ROWS  7               // rows of a cell above its anchor row
#define OVERBAR_RISE    9               // the overbar's row above the anchor row
#define OVERBAR_BIT     0x80

        .section .rodata
#include "font8x8.inc"

        .text

// Glyph byte k of the glyph at CS:BX, shifted right by CL over a byte pair,
// combined by \op into the pair at ES:[DI + \disp]. A pair's second byte gets
// 0 bits when CL is 0, which changes nothing under OR or XOR.
.macro GLYPH_BYTE op, k, disp
        mov al, cs:[bx + \k]
        xor ah, ah
        ror ax, cl
        \op es:[di + \disp], ax
.endm

// The eight rows bank by bank: rows y - k and y - k - 4 lie in one bank, 80
// bytes apart, so three row steps reach all eight.
.macro GLYPH_CELL op
        GLYPH_BYTE \op, 0, 0
        GLYPH_BYTE \op, 4, -ROW_BYTES
        ROW_UP di
        GLYPH_BYTE \op, 1, 0
        GLYPH_BYTE \op, 5, -ROW_BYTES
        ROW_UP di
        GLYPH_BYTE \op, 2, 0
        GLYPH_BYTE \op, 6, -ROW_BYTES
        ROW_UP di
        GLYPH_BYTE \op, 3, 0
        GLYPH_BYTE \op, 7, -ROW_BYTES
        test ch, OVERBAR_BIT
        jz 8f
        cmp dx, OVERBAR_RISE            // the bar's row lies above the screen
        jb 8f
        sub di, ROW_BYTES               // row y - 7
        ROW_UP di
        ROW_UP di                       // row y - 9
        mov ax, 0x00FF
        ror ax, cl
        \op es:[di], ax
8:      ret
.endm

// ---- draw_glyph_8x8 ------------------------------------------------------------
// Draws the glyph of code AL AND 0x7F with its bottom-left pixel at (CX, DX),
// by the WriteMode; bit 7 of AL adds the overbar on row DX - 9.
// In:  AL = code, CX = screen x, DX = screen y (the anchor row), ES = 0xB800.
//      DS is not used: the font and the state are read through CS.
// Out: nothing.
// Clobbers: AX, BX, CX, DI, flags. Keeps DX, SI, BP, DS, ES.
// Codes whose low seven bits are below 0x20 draw nothing. Callers keep the
// cell on the screen; a cell that would leave it (x > 632, y < 7, y > 399) is
// dropped whole, and an overbar above row 0 is dropped with its glyph drawn.
        .globl draw_glyph_8x8
draw_glyph_8x8:
        cmp cx, LAST_GLYPH_X
        ja 9f
        cmp dx, MAX_Y
        ja 9f
        cmp dx, GLYPH_TOP_ROWS
        jb 9f
        mov bl, al
        and bl, 0x7F
        sub bl, FIRST_GLYPH_CODE
        jb 9f
        mov bh, al                      // the code, for its overbar bit
        call pixel_address              // DI: the anchor row's byte of column x
        and cl, 7
        mov ch, bh
        xor bh, bh
        shl bx, 3
        add bx, offset bitmap_font_8x8
        cmp byte ptr cs:gs_writeMode, WRITE_MODE_OR
        jne 2f
        GLYPH_CELL or
2:      GLYPH_CELL xor
9:      ret
