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
        .set CELL_PITCH, 8

// ---- show_text --------------------------------------------------------------------
// Near. In: SI = a NUL-terminated text in the driver's segment, BP = pen x,
// ES = 0xB800, DS = the driver's segment. Draws it on the anchor row; codes
// below the blank take their cell undrawn. Out: BP = the pen after the text.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
show_text:
        mov dx, ID_ANCHOR_ROW
1:      lodsb
        and al, 0x7F
        jz 3f
        cmp al, FIRST_GLYPH_CODE
        jb 2f
        mov cx, bp
        call draw_glyph_8x8
2:      add bp, CELL_PITCH
        jmp 1b
3:      ret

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
