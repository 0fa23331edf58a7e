// What the driver tells about the device: the largest screen coordinates,
// and its name and version written on the screen in the 8 x 8 font.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .text
// ---- GetScreenExtents -------------------------------------------------------------
// Far, 4 words: far pointer to the word for the largest x, far pointer to the
// word for the largest y.
        ENTRY_NO_DS GetScreenExtents, 4, di
        LOAD_FAR_ARG es, di, 0
        mov ax, MAX_X
        call store_far_word
        LOAD_FAR_ARG es, di, 2
        mov ax, MAX_Y
        call store_far_word
        ENTRY_RETURN

        .set ID_ANCHOR_ROW, 28          // bottom row of the identification's cells

// ---- show_text --------------------------------------------------------------------
// Near. In: SI = a NUL-terminated text in the driver's segment, BP = pen x,
// ES = 0xB800, DS = the driver's segment. Draws it on the anchor row as one
// glyph run (codes below the blank take their cell undrawn; the texts are
// 7-bit, which the table generator checks, so no code asks for an
// overbar). Out: BP = the pen after the text.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
show_text:
        mov bx, si
1:      lodsb
        test al, 0x7F
        jnz 1b
        mov cx, si
        sub cx, bx
        dec cx                          // the codes before the end
        jz 2f
        mov si, bx
        mov ax, bp
        mov dx, ID_ANCHOR_ROW
        push cx
        call draw_glyph_run
        pop cx
        shl cx, 3                       // cells of 8 columns
        add bp, cx
2:      ret

// ---- ShowDriverId -----------------------------------------------------------------
// Far, 0 words. DeviceName from x = 0, VersionLine right after it, in screen
// coordinates whatever the window, origin and zoom, by the WriteMode.
        ENTRY ShowDriverId, 0, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        xor bp, bp                      // BP = pen x (the entry's frame is not read)
        mov si, offset DeviceName
        call show_text
        mov si, offset VersionLine
        call show_text
        ENTRY_RETURN
