// DrawGrid and DrawGridOffset's work: a regular grid of single-pixel dots
// over the window, laid out in screen steps. The grid is anchored
// (xOffset, yOffset) world units from the window's top-left corner and
// advances by the truncated screen step spacing / zoom, so at zooms that do
// not divide the spacing it drifts from the world multiples of the spacing.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

// One byte column of the grid: the pattern combined into each of the grid's
// rows, top to bottom, by op (or, xor), four rows a pass, the first pass
// entered at the row that leaves whole passes after it.
// In: AL = pattern, DI = the byte column, SI = address of the first row's
// row_table entry, DX = the step between the rows' entries, CX = rows (at
// least 1); ES = 0xB800. Clobbers: BX, CX, SI.
        .macro GRID_BYTE_COLUMN op
        mov bx, cx
        neg bx
        and bx, 3                   // rows the first pass skips
        shl bx, 1
        add cx, 3
        shr cx, 2                   // CX = passes
        jmp [grid_entries_\op + bx]
1:      GRID_DOT \op
2:      GRID_DOT \op
3:      GRID_DOT \op
4:      GRID_DOT \op
        loop 1b
        ret
        .section .rodata
grid_entries_\op: .word 1b, 2b, 3b, 4b
        .text
        .endm

// One row of GRID_BYTE_COLUMN. Clobbers: BX, SI.
        .macro GRID_DOT op
        mov bx, [si]
        \op es:[bx + di], al
        add si, dx
        .endm

        .data
grid_columns: .word 0
grid_rows:    .word 0
grid_step:    .word 0           // screen step between dots
grid_x:       .word 0           // screen column of the first dots
grid_y:       .word 0           // screen row of the first dots
grid_row_entry: .word 0         // its row_table entry's address
grid_writer:  .word 0           // grid_byte_column_or or _xor

        .text

// ---- entry_DrawGrid, entry_DrawGridOffset --------------------------------
// Far. DrawGrid(spacing) is DrawGridOffset(spacing, 0, 0).
        ENTRY DrawGrid, 1, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        mov ax, ARG(0)
        xor bx, bx
        xor cx, cx
        call draw_grid_offset
        ENTRY_RETURN

        ENTRY DrawGridOffset, 3, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        mov ax, ARG(0)
        mov bx, ARG(1)
        mov cx, ARG(2)
        call draw_grid_offset
        ENTRY_RETURN

// ---- draw_grid_offset ----------------------------------------------------
// Beyond what the host may pass: no spacing, no zoom, a zoom with no table,
// or negative offsets would place dots outside the window; such a grid
// draws nothing, and so does one that would leave the screen.
// In: AX = spacing, BX = xOffset, CX = yOffset; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl draw_grid_offset
draw_grid_offset:
        mov si, [gs_winXMax]
        sub si, [gs_winXMin]
        sub si, bx                  // ex
        js 9f
        mov di, [gs_winYMax]
        sub di, [gs_winYMin]
        sub di, cx                  // ey
        js 9f
        test ax, ax
        jz 9f
        cmp word ptr [gs_zoom], 0
        je 9f
        call zoom_map_held
        jz 9f
        test bx, bx
        js 9f
        test cx, cx
        js 9f
        push bp
        mov bp, ax                  // spacing
        push cx
        push bx
        xor dx, dx
        mov ax, si
        div bp
        inc ax
        mov [grid_columns], ax
        xor dx, dx
        mov ax, di
        div bp
        inc ax
        mov [grid_rows], ax
        xor dx, dx
        mov ax, bp
        div word ptr [gs_zoom]
        mov [grid_step], ax
        pop bx                      // xOffset
        mov ax, [gs_originX]
        mov cx, [grid_columns]
        mov si, MAX_X
        call grid_axis
        pop bx                      // yOffset
        jc 8f
        mov [grid_x], ax
        mov ax, [gs_originY]
        mov cx, [grid_rows]
        mov si, MAX_Y
        call grid_axis
        jc 8f
        mov [grid_y], ax
        cmp word ptr [grid_step], 0
        jne 2f
        // Every dot lands on the first pixel: OR sets it once; XOR toggles it
        // columns * rows times, an odd number only when both are odd.
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne 1f
        mov ax, [grid_columns]
        and ax, [grid_rows]
        test al, 1
        jz 8f
1:      mov word ptr [grid_columns], 1
        mov word ptr [grid_rows], 1
        // Column by column: the dots that share a byte column are merged
        // into one pattern, and each byte column goes down the rows once.
2:      mov bx, [grid_y]
        shl bx, 1
        add bx, offset row_table
        mov [grid_row_entry], bx
        mov bx, offset grid_byte_column_or
        cmp byte ptr [gs_writeMode], WRITE_MODE_XOR
        jne 3f
        mov bx, offset grid_byte_column_xor
3:      mov [grid_writer], bx
        mov bp, [grid_step]
        mov si, [grid_x]            // SI = the next dot's column
        mov dx, bp
        shl dx, 1                   // DX = the step between the rows' entries
4:      mov di, si
        shr di, 3                   // DI = the byte column
        xor al, al
5:      mov bx, si
        and bx, 7
        or al, [bit_mask + bx]
        add si, bp
        dec word ptr [grid_columns]
        jz 6f
        mov bx, si
        shr bx, 3
        cmp bx, di
        je 5b                       // the next dot shares the byte
6:      push si
        mov si, [grid_row_entry]
        mov cx, [grid_rows]
        call [grid_writer]
        pop si
        cmp word ptr [grid_columns], 0
        jne 4b
8:      pop bp
9:      ret

// ---- grid_byte_column_or, grid_byte_column_xor ---------------------------
// GRID_BYTE_COLUMN by each rule.
grid_byte_column_or:
        GRID_BYTE_COLUMN or
grid_byte_column_xor:
        GRID_BYTE_COLUMN xor

// ---- grid_axis -----------------------------------------------------------
// The first dot of one axis, origin + offset / zoom, and whether count dots
// from it in steps of grid_step stay within 0 .. last.
// Precondition: offset has bit 15 clear, count >= 1, the zoom is not 0.
// In: AX = origin, BX = offset, CX = count, SI = last.
// Out: CF = 1 when the dots leave 0 .. last, else AX = the first dot.
// Clobbers: BX, DX, DI.
grid_axis:
        push ax
        mov ax, bx
        xor dx, dx
        div word ptr [gs_zoom]
        mov bx, ax
        pop ax
        add ax, bx                  // the first dot; below 0 it reads above 32,767
        cmp ax, si
        ja 8f
        mov di, si
        sub di, ax                  // room from the first dot to last
        push ax
        mov ax, cx
        dec ax
        mul word ptr [grid_step]    // DX:AX = (count - 1) * step
        test dx, dx
        jnz 7f
        cmp ax, di
        ja 7f
        pop ax
        clc
        ret
7:      pop ax
8:      stc
        ret
