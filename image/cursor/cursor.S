// The graphic cursor: the arrow (drawn with save-under) or the crosshair (two
// inverted bars), kept at one world point.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set ARROW_WIDTH, 8

        .text
// ---- cross_bars -----------------------------------------------------------------
// Near. In: DS = the driver's segment. Inverts the crosshair's bars for the
// cursor's point (gs_cursorX, gs_cursorY, world) and half-length
// gs_cursorSize: the first call draws them, the same call again removes
// them; a half-length of 0 draws nothing.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags.
cross_bars:
        mov ax, gs_cursorX
        mov bx, gs_cursorY
        mov cx, gs_cursorSize
        jcxz 1f
        push ax
        push bx
        push cx
        mov dx, bx                      // the vertical bar: x, y - s .. x, y + s
        add dx, cx
        sub bx, cx
        mov cx, ax
        call invert_rect
        pop cx
        pop bx
        pop ax
        mov dx, bx                      // the horizontal bar: x - s .. x + s, y
        mov si, ax
        sub ax, cx
        add cx, si
        jmp invert_rect
1:      ret

// ---- show_arrow -----------------------------------------------------------------
// Near. In: SI = x, DI = y (world), DS = the driver's segment, ES = 0xB800.
// The arrow's tip at the point. Only the window's left and top bounds are
// tested; the screen's edges decide the rest: an arrow that would reach past
// the right edge or start on the last row is not drawn, and near the bottom
// it loses rows so that it never covers row 399.
// Clobbers: AX, BX, CX, DX, SI, DI, flags.
show_arrow:
        cmp si, gs_winXMin
        jl 9f
        cmp di, gs_winYMin
        jl 9f
        call zoom_map_held
        jz 9f
        mov ax, si
        call map_x
        mov cx, ax
        mov ax, di
        call map_y
        mov dx, ax
        test cx, cx                     // a negative origin can map it off the top or left
        js 9f
        test dx, dx
        js 9f
        cmp cx, MAX_X - (ARROW_WIDTH - 1)
        jg 9f
        cmp dx, MAX_Y
        jge 9f
        mov bx, CURSOR_ROWS
        cmp dx, MAX_Y - CURSOR_ROWS
        jle 1f
        mov bx, MAX_Y
        sub bx, dx
1:      call draw_cursor_bitmap
        mov byte ptr gs_cursorShown, 1
9:      ret

// ---- track_cursor ---------------------------------------------------------------
// Near. In: AL = show, SI = x, DI = y (world), DS = the driver's segment.
// Takes the cursor off the screen if it is shown, then draws it at the point
// when show is not 0.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags.
track_cursor:
        cmp byte ptr gs_cursorShown, 1
        jne 2f
        mov byte ptr gs_cursorShown, 0
        push ax
        push si
        push di
        cmp byte ptr gs_cursorStyle, 0
        je 1f
        call cross_bars                 // the bars off
        jmp 5f
1:      push FRAME_BUFFER_SEGMENT
        pop es
        call restore_under_cursor       // the arrow off
5:      pop di
        pop si
        pop ax
2:      test al, al
        jz 3f
        cmp byte ptr gs_cursorStyle, 0
        je 4f
        mov gs_cursorX, si
        mov gs_cursorY, di
        call cross_bars
        mov byte ptr gs_cursorShown, 1  // also when the window cut the bars away
3:      ret
4:      push FRAME_BUFFER_SEGMENT
        pop es
        jmp show_arrow

// ---- TrackCursor ----------------------------------------------------------------
// Far, 3 words: show (byte), x, y (world).
        ENTRY TrackCursor, 3, bx, cx, si, di
        mov al, ARG_BYTE(0)
        mov si, ARG(1)
        mov di, ARG(2)
        call track_cursor
        ENTRY_RETURN

// ---- SetCursorStyle -------------------------------------------------------------
// Far, 2 words: style (byte: 0 arrow, other crosshair), crosshair half-length
// in world units. The cursor is taken off with the style it was drawn in.
        ENTRY SetCursorStyle, 2, bx, cx, si, di
        xor ax, ax                      // show 0: the point is not read
        call track_cursor
        mov al, ARG_BYTE(0)
        mov gs_cursorStyle, al
        mov ax, ARG(1)
        mov gs_cursorSize, ax
        ENTRY_RETURN
