// Opening and closing the display: the two DOS blocks the driver owns from
// open to close (the ZoomTable and the 16 KB ScratchBuffer), both taken from
// the top end of the largest free block, and video mode 74h with the mode and
// page found by the first open put back at close.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .set SCRATCH_PARAGRAPHS, 0x400
        .set WHOLE_TABLE_WORDS, 0x8000
        .set NOT_BUILT, 0xFFFF          // set as an OR of all ones
        .set GRAPHICS_VIDEO_MODE, 0x74
        .set MODE_IN_FORCE, 0xFF
        .set STATUS_OK, 0
        .set STATUS_NO_ZOOM_TABLE, 8

// Arguments of OpenDisplay and OpenTables (5 words): far pointer to the word
// that receives the ScratchBuffer's segment, the maximum zoom, far pointer to
// the status byte. The routines below read them through the entry's BP
// (argument k of 5 at [bp + 6 + 2*(4-k)]; a far pointer by its offset word's
// displacement).
#define SCRATCH_SEG_OUT 12
#define MAX_ZOOM word ptr [bp + 10]
#define OPEN_STATUS 6

        .text
// ---- write_status -----------------------------------------------------------------
// Near. In: AL = status, BP = the open entry's frame. Clobbers: DI, ES.
write_status:
        LOAD_FAR_AT es, di, OPEN_STATUS
        mov es:[di], al
        ret

// ---- ensure_scratch_buffer --------------------------------------------------------
// Near. In: AH = 1 to report the status byte, 0 to leave it as the caller
// wrote it; BP = the open entry's frame; DS = the driver's segment.
// Allocates the ScratchBuffer unless it is held, and reports it.
// Clobbers: AX, BX, CX, DX, SI, DI, ES, flags.
ensure_scratch_buffer:
        mov cl, ah
        push cx
        cmp word ptr gs_scratchSeg, 0
        jne 1f
        mov si, SCRATCH_PARAGRAPHS
        call allocate_high
        test ax, ax
        jnz 2f
        pop cx
        test cl, cl
        jz 3f
        mov al, dl
        jmp write_status
2:      mov gs_scratchSeg, ax
1:      LOAD_FAR_AT es, di, SCRATCH_SEG_OUT
        mov ax, gs_scratchSeg
        call store_far_word
        pop cx
        test cl, cl
        jz 3f
        mov al, STATUS_OK
        jmp write_status
3:      ret

// ---- zoom_table_paragraphs ----------------------------------------------------------
// Near. In: AX = maximum zoom m. Out: CX = paragraphs: one more than the words
// need, m × 640 words when that fits in 16 bits and is not 0, else 32,768.
// Clobbers: AX, DX, flags.
zoom_table_paragraphs:
        mov cx, TABLE_SPAN
        mul cx
        test dx, dx
        jnz 1f
        test ax, ax
        jnz 2f
1:      mov ax, WHOLE_TABLE_WORDS
2:      shr ax, 3
        inc ax
        mov cx, ax
        ret

// ---- open_tables ----------------------------------------------------------------
// Near. In: BP = the open entry's frame, DS = the driver's segment. The memory
// part of an open: a ZoomTable unless one is held (none for maximum zoom 1),
// the ScratchBuffer, the OR mode. Out: CF set when it stopped because the
// ZoomTable could not be obtained (status 8, nothing else done).
// Clobbers: AX, BX, CX, DX, SI, DI, ES.
open_tables:
        cmp word ptr gs_zoomTableSeg, 0
        jne 2f                          // a held table keeps its size and contents
        mov ax, MAX_ZOOM
        cmp ax, 1
        je 2f
        call zoom_table_paragraphs
        push cx
        mov si, cx
        call allocate_high
        pop cx
        test ax, ax
        jnz 1f
        mov al, STATUS_NO_ZOOM_TABLE
        call write_status
        stc
        ret
1:      call attach_zoom_table
2:      mov ah, 1
        call ensure_scratch_buffer
        mov byte ptr gs_writeMode, WRITE_MODE_OR
        clc
        ret

// ---- OpenTables -----------------------------------------------------------------
// Far, 5 words (see above). Out: AX = 0.
        ENTRY OpenTables, 5, bx, cx, si, di
        call open_tables
        xor ax, ax
        ENTRY_RETURN

// ---- OpenDisplay ----------------------------------------------------------------
// Far, 5 words (see above). The memory part, then mode 74h unless it is in
// force (the mode and page found then remembered), zoom 1, OR mode.
// Out: AX = 0.
        ENTRY OpenDisplay, 5, bx, cx, si, di
        call open_tables
        sbb si, si                      // SI = 0xFFFF when the tables stopped
        cmp byte ptr gs_graphicsModeSet, MODE_IN_FORCE
        je 1f
        mov byte ptr gs_graphicsModeSet, MODE_IN_FORCE
        call enter_graphics_mode
        // The ScratchBuffer is tried once per call: here only when the memory
        // part stopped before it, and then the status stays 8.
        test si, si
        jz 1f
        mov ah, 0
        call ensure_scratch_buffer
1:      mov word ptr gs_zoom, 1
        mov byte ptr gs_writeMode, WRITE_MODE_OR
        xor ax, ax
        ENTRY_RETURN

// ---- video_service ----------------------------------------------------------------
// Near. In: AX, BX as the video function reads them. int 10h with CX, DX and
// ES zero (none of the functions here reads them).
// Clobbers: AX, BX, CX, DX, ES as the BIOS leaves them.
video_service:
        xor cx, cx
        mov es, cx
        xor dx, dx
        int 0x10
        ret

// ---- enter_graphics_mode ----------------------------------------------------------
// Near. Remembers the BIOS mode and page, then sets mode 74h.
// Clobbers: AX, BX, CX, DX, ES.
enter_graphics_mode:
        xor bx, bx
        mov ax, 0x0F00
        call video_service
        mov gs_savedVideoMode, al
        mov gs_savedVideoPage, bh
        xor bx, bx
        mov ax, GRAPHICS_VIDEO_MODE
        jmp video_service

// ---- leave_graphics_mode ----------------------------------------------------------
// Near. Puts back the remembered mode and page, cursor at the page's top left.
// Clobbers: AX, BX, CX, DX, ES.
leave_graphics_mode:
        xor bx, bx
        mov al, gs_savedVideoMode
        xor ah, ah
        call video_service
        xor bx, bx
        mov al, gs_savedVideoPage
        mov ah, 0x05
        call video_service
        mov bh, gs_savedVideoPage
        xor bl, bl
        mov ax, 0x0200
        jmp video_service

// ---- free_scratch_buffer ----------------------------------------------------------
// Near. Gives the ScratchBuffer back to DOS if it is held.
// Clobbers: AX, BX, CX, DX, ES, flags.
free_scratch_buffer:
        mov ax, gs_scratchSeg
        test ax, ax
        jz 1f
        call release_block
        and word ptr gs_scratchSeg, 0
1:      ret

// ---- close_tables -----------------------------------------------------------------
// Near. Gives back the ZoomTable and the ScratchBuffer.
// Clobbers: AX, BX, CX, DX, ES, flags.
close_tables:
        mov ax, gs_zoomTableSeg
        test ax, ax
        jz 1f
        call release_block
        call detach_zoom_table
1:      or word ptr gs_tableZoom, NOT_BUILT
        jmp free_scratch_buffer

// ---- CloseTables ----------------------------------------------------------------
// Far, 0 words.
        ENTRY CloseTables, 0, bx, cx
        call close_tables
        ENTRY_RETURN

// ---- CloseDisplay ---------------------------------------------------------------
// Far, 0 words. Leaves mode 74h if an open set it, then closes the tables.
        ENTRY CloseDisplay, 0, bx, cx
        cmp byte ptr gs_graphicsModeSet, 0
        je 1f
        mov byte ptr gs_graphicsModeSet, 0
        call leave_graphics_mode
        call free_scratch_buffer
1:      call close_tables
        ENTRY_RETURN

// ---- GetScratchBuffer -------------------------------------------------------------
// Far, 0 words. Out: DX:AX = the ScratchBuffer (segment 0 when none is held).
        LEAF_ENTRY GetScratchBuffer, 0
        mov dx, cs:gs_scratchSeg
        xor ax, ax
        LEAF_RETURN
