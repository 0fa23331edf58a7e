// PlotPointList: single points given as offsets from a first point in the
// host's memory. Pair 0 is a world point and is always plotted; pairs
// 1 .. count - 1 are offsets from it, and the pair (0, 0) ends the list
// early. The current position serves as pair 0 while plotting and is put
// back afterwards.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "image/raster/pixel_address.inc"

        .text

// ---- entry_PlotPointList -------------------------------------------------
// Far. PlotPointList(count, points: far pointer); plot_point_list.
        ENTRY PlotPointList, 3, bx, cx, si, di
        LOAD_FRAME_BUFFER_ES
        mov cx, ARG(0)
        mov dx, ARG(1)                  // the list's segment
        mov si, ARG(2)
        call plot_point_list
        ENTRY_RETURN

// ---- read_host_pair ------------------------------------------------------
// The two words at seg:off and seg:off + 2 of the host's memory, offsets
// kept to 16 bits; a word at offset 0xFFFF is read as two bytes, its second
// at offset 0, as the segment wraps.
// In: DX = segment, SI = offset. Out: AX = first word, BX = second word.
// Clobbers: ES (left at the host's segment).
read_host_pair:
        mov es, dx
        call load_far_word
        mov bx, ax
        add si, 2
        call load_far_word
        sub si, 2
        xchg ax, bx
        ret

// ---- plot_point_list -----------------------------------------------------
// PlotPointList's work: pair 0 always read and plotted, pairs 1 .. count - 1
// as offsets from it until a pair (0, 0); a count of 1 or less plots pair 0
// alone. The current position is put back. A pair that lies below offset
// 0xFFFD is read as two plain words; one that reaches the segment's end
// through read_host_pair.
// In: CX = count, DX = the list's segment, SI = its offset; ES = 0xB800.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI.
        .globl plot_point_list
plot_point_list:
        call zoom_map_held
        jz 9f
        push bp
        push word ptr [gs_curX]
        push word ptr [gs_curY]
        mov bp, cx
        mov [point_list_seg], dx
        call read_host_pair
        mov [gs_curX], ax
        mov [gs_curY], bx
        xor ax, ax
        xor bx, bx
        call plot_listed_point
        cmp bp, 1
        jle 8f
        dec bp                      // pairs after pair 0
        cmp word ptr [gs_zoom], 1
        jne 1f
        call points_at_zoom_1
        jmp 8f
1:      add si, 4                   // offsets wrap within the host's segment
        mov es, [point_list_seg]
        cmp si, 0xFFFD
        jae 3f
        mov ax, es:[si]
        mov bx, es:[si + 2]
2:      mov cx, ax
        or cx, bx
        jz 8f
        call plot_listed_point
        dec bp
        jnz 1b
8:      pop word ptr [gs_curY]
        pop word ptr [gs_curX]
        pop bp
9:      ret
3:      mov dx, es
        call read_host_pair
        jmp 2b

// ---- points_at_zoom_1 -----------------------------------------------------
// Pairs 1 .. BP of the list at zoom 1, until a pair (0, 0): each offset's
// point tested and mapped as plot_world_point does, with the sums it needs
// worked out once: u + (curX - winXMin) is the point's window-relative x,
// inside the window exactly when it is at most winXMax - winXMin read
// unsigned (a window with winXMax < winXMin holds no point), and plus
// originX its screen x; y alike. The list is read through DS, the driver's
// words through CS.
// In: BP = pairs (at least 1), SI = offset of pair 0, point_list_seg;
// ES = 0xB800. Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI, BP.
points_at_zoom_1:
        mov ax, [gs_winXMax]
        sub ax, [gs_winXMin]
        jl 9f                       // no x in the window
        mov [point_width], ax
        mov ax, [gs_winYMax]
        sub ax, [gs_winYMin]
        jl 9f
        mov [point_height], ax
        mov ax, [gs_curX]
        sub ax, [gs_winXMin]
        mov [point_shift_x], ax
        mov ax, [gs_curY]
        sub ax, [gs_winYMin]
        mov [point_shift_y], ax
        mov dl, [gs_writeMode]
        push ds
        mov ds, [point_list_seg]
1:      add si, 4                   // offsets wrap within the host's segment
        cmp si, 0xFFFD
        jae 6f
        mov ax, [si]
        mov bx, [si + 2]
2:      mov cx, ax
        or cx, bx
        jz 8f
        add ax, cs:[point_shift_x]
        cmp ax, cs:[point_width]
        ja 5f
        add bx, cs:[point_shift_y]
        cmp bx, cs:[point_height]
        ja 5f
        add ax, cs:[gs_originX]
        cmp ax, MAX_X               // unsigned: off the screen either way
        ja 5f
        add bx, cs:[gs_originY]
        cmp bx, MAX_Y
        ja 5f
        PIXEL_ADDRESS ax, bx, cx
        mov bx, ax
        and bx, 7
        mov al, cs:[bit_mask + bx]
        cmp dl, WRITE_MODE_XOR
        je 4f
        or es:[di], al
5:      dec bp
        jnz 1b
8:      pop ds
9:      ret
4:      xor es:[di], al
        jmp 5b
6:      push dx
        mov dx, ds
        call read_host_pair
        mov cx, FRAME_BUFFER_SEGMENT
        mov es, cx
        pop dx
        jmp 2b

// ---- plot_listed_point ---------------------------------------------------
// plot_world_point with the frame buffer selected again.
// In: AX = u, BX = v. Out: ES = 0xB800. Clobbers: AX, BX, CX, DX, DI.
plot_listed_point:
        mov cx, FRAME_BUFFER_SEGMENT
        mov es, cx
        jmp plot_world_point

        .data
point_list_seg: .word 0         // the host's segment of the list being plotted
// points_at_zoom_1's sums: the window's extents less one, and what takes an
// offset to its window-relative point.
point_width:   .word 0
point_height:  .word 0
point_shift_x: .word 0
point_shift_y: .word 0
