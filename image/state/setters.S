// The GraphicsState's plain setters and getters: colour, window, origin, and
// the one-level SaveState/RestoreState copy.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "graphics_state_layout.inc"

        .section .rodata.colour_table, "a"
#include "colour_table.inc"

        .text
// ---- GetColor -----------------------------------------------------------------
// Far, 0 words. Out: AL = the colour byte.
        LEAF_ENTRY GetColor, 0
        mov al, cs:gs_color
        LEAF_RETURN

        // BL = colour index: gs_color = colour_table[index] for index <= 15,
        // nothing for a larger one. Clobbers BX, flags.
        .macro SET_COLOR_INDEX
        cmp bl, 15
        ja 1f
        xor bh, bh
        mov bl, cs:colour_table[bx]
        mov cs:gs_color, bl
1:
        .endm

// ---- SetColor -----------------------------------------------------------------
// Far, 1 word: colour index (low byte). An index above 15 changes nothing.
// The one argument is read through BX, without a frame.
        LEAF_ENTRY SetColor, 1
        push bx
        mov bx, sp
        mov bl, ss:[bx + 6]             // above BX and the far return
        SET_COLOR_INDEX
        pop bx
        LEAF_RETURN

// ---- SetWindow ----------------------------------------------------------------
// Far, 4 words: xMin, yMin, xMax, yMax, stored as given.
        ENTRY SetWindow, 4
        mov ax, ARG(0)
        mov gs_winXMin, ax
        mov ax, ARG(1)
        mov gs_winYMin, ax
        mov ax, ARG(2)
        mov gs_winXMax, ax
        mov ax, ARG(3)
        mov gs_winYMax, ax
        ENTRY_RETURN

// ---- SetOrigin ----------------------------------------------------------------
// Far, 2 words: x, y, stored as given.
        ENTRY SetOrigin, 2
        mov ax, ARG(0)
        mov gs_originX, ax
        mov ax, ARG(1)
        mov gs_originY, ax
        ENTRY_RETURN

// ---- SaveState ----------------------------------------------------------------
// Far, 0 words. Copies colour, zoom, current position, window and origin into
// the saved copy (one level: a second save replaces the first).
        // The fields lie alike in both but for tableZoom, which only the
        // state has after its zoom: colour (and the padding byte after it)
        // and zoom as two words, then curX .. originY.
        .if GS_OFFSET_zoom - GS_OFFSET_color - 2 || GS_OFFSET_curX - GS_OFFSET_zoom - 4
        .error "the saved fields no longer lie as SaveState and RestoreState copy them"
        .endif
        .if GS_OFFSET_saved_zoom - GS_OFFSET_saved_color - 2 || GS_OFFSET_saved_curX - GS_OFFSET_saved_zoom - 2
        .error "the saved fields no longer lie as SaveState and RestoreState copy them"
        .endif
        .set SAVED_RUN_WORDS, (GS_OFFSET_originY - GS_OFFSET_curX) / 2 + 1
        ENTRY SaveState, 0, cx, si, di
        push ds
        pop es
        mov si, offset gs_color
        mov di, offset gs_saved_color
        movsw
        movsw
        inc si                          // past tableZoom
        inc si
        mov cx, SAVED_RUN_WORDS
        rep movsw
        ENTRY_RETURN

// ---- RestoreState -------------------------------------------------------------
// Far, 0 words. Puts the saved copy back: the colour through the colour
// table, the zoom as a value (no ZoomTable build), then the rest.
        ENTRY RestoreState, 0, bx, cx, si, di
        push ds
        pop es
        mov si, offset gs_saved_color
        mov di, offset gs_color
        movsw
        movsw
        inc di                          // tableZoom kept
        inc di
        mov cx, SAVED_RUN_WORDS
        rep movsw
        mov bl, gs_color
        SET_COLOR_INDEX
        ENTRY_RETURN
