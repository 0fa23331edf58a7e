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

// ---- plot_listed_point ---------------------------------------------------
// plot_world_point with the frame buffer selected again.
// In: AX = u, BX = v. Out: ES = 0xB800. Clobbers: AX, BX, CX, DX, DI.
plot_listed_point:
        mov cx, FRAME_BUFFER_SEGMENT
        mov es, cx
        jmp plot_world_point

        .data
point_list_seg: .word 0         // the host's segment of the list being plotted
