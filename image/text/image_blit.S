// Text and images: PutImage, one-bit images from host memory drawn at their
// natural size with the top-left corner at an offset from the current
// position, clipped to the window in whole rows and whole bytes.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"

        .data
imgBitmap:      .word 0, 0      // offset, segment of the rows drawn
imgRows:        .word 0         // R: rows as drawn
imgBytes:       .word 0         // B: bytes per row as drawn
imgW:           .word 0         // last source column, for a transform
imgH:           .word 0         // last source row, for a transform
imgCode:        .byte 0         // transform code, 0 for none
imgXEnd:        .word 0         // world x one past the right column
imgYEnd:        .word 0         // world y one past the bottom row
imgCutTop:      .word 0
imgCutBottom:   .word 0
imgLeftBytes:   .word 0
imgRightBytes:  .word 0
imgSx:          .word 0, 0      // screen column of the left edge, 32 bits
imgSy:          .word 0, 0      // screen row of the first row drawn, 32 bits
imgLeft:        .word 0         // screen column of the first byte drawn
imgVisibleBytes: .word 0
imgVisibleRows: .word 0

        .text

// ---- ceil_by_zoom ---------------------------------------------------------------
// In:  AX = n >= 1. Out: AX = ceil(n / zoom), from the ZoomTable.
// Clobbers: BX, ES, flags.
ceil_by_zoom:
        add ax, gs_zoom
        dec ax
        jmp map_relative

// ---- cut_for -------------------------------------------------------------------
// Rows or pixels cut off on one side.
// In:  AX = the overhang (signed). Out: AX = ceil(overhang / zoom), 0 when it
// is not positive. Clobbers: BX, ES, flags.
cut_for:
        test ax, ax
        jg ceil_by_zoom
        xor ax, ax
        ret

// ---- trunc_by_zoom --------------------------------------------------------------
// In:  AX = v (signed). Out: AX = v / zoom truncated toward zero.
// Clobbers: BX, ES, flags.
trunc_by_zoom:
        test ax, ax
        jns map_relative
        neg ax
        call map_relative
        neg ax
        ret

// ---- signed_sum_32 --------------------------------------------------------------
// In:  AX, BX signed. Out: DX:AX = AX + BX in 32 bits. Clobbers: BX, CX, flags.
signed_sum_32:
        cwd
        mov cx, dx
        xchg ax, bx
        cwd
        add ax, bx
        adc dx, cx
        ret

// ---- put_image_at ---------------------------------------------------------------
// PutImage's work once the current position has moved to the image's corner.
// In:  imgBitmap, imgRows, imgBytes, imgW, imgH, imgCode; DS = the driver's
//      segment.
// Out: nothing. Clobbers: AX, BX, CX, DX, SI, DI, ES, flags. Keeps BP, DS.
put_image_at:
        call zoom_map_held
        jz 9f
        mov ax, imgBytes
        shl ax, 3
        mul word ptr gs_zoom
        add ax, gs_curX
        mov imgXEnd, ax
        mov ax, imgRows
        mul word ptr gs_zoom
        add ax, gs_curY
        mov imgYEnd, ax
        mov ax, gs_curX
        cmp ax, gs_winXMax
        jg 9f
        mov ax, gs_curY
        cmp ax, gs_winYMax
        jg 9f
        mov ax, imgXEnd
        cmp ax, gs_winXMin
        jl 9f
        mov ax, imgYEnd
        cmp ax, gs_winYMin
        jl 9f

        mov ax, imgYEnd
        dec ax
        sub ax, gs_winYMax
        call cut_for
        mov imgCutBottom, ax
        mov ax, gs_winYMin
        sub ax, gs_curY
        call cut_for
        mov imgCutTop, ax
        mov ax, imgXEnd
        dec ax
        sub ax, gs_winXMax
        call cut_for
        add ax, 7                       // a partly clipped byte is dropped whole
        rcr ax, 1
        shr ax, 2
        mov imgRightBytes, ax
        mov ax, gs_winXMin
        sub ax, gs_curX
        call cut_for
        add ax, 7
        rcr ax, 1
        shr ax, 2
        mov imgLeftBytes, ax

        mov ax, gs_curY
        sub ax, gs_winYMin
        call trunc_by_zoom
        mov bx, gs_originY
        call signed_sum_32
        add ax, imgCutTop
        adc dx, 0
        mov imgSy, ax
        mov imgSy + 2, dx
        mov ax, gs_curX
        sub ax, gs_winXMin
        call trunc_by_zoom
        mov bx, gs_originX
        call signed_sum_32
        mov imgSx, ax
        mov imgSx + 2, dx

        mov ax, imgBytes   // bytes left between the cut sides
        cwd
        sub ax, imgLeftBytes
        sbb dx, 0
        sub ax, imgRightBytes
        sbb dx, 0
        jnz 9f                          // negative
        test ax, ax
        jz 9f
        mov imgVisibleBytes, ax
        mov ax, imgRows    // rows left between the cut sides
        cwd
        sub ax, imgCutTop
        sbb dx, 0
        sub ax, imgCutBottom
        sbb dx, 0
        jnz 9f
        test ax, ax
        jz 9f
        mov imgVisibleRows, ax

        // The window's screen image lies on the screen, so this holds for
        // every image the host may pass; one that would leave it is not drawn.
        mov ax, imgLeftBytes
        xor dx, dx
        shl ax, 1
        rcl dx, 1
        shl ax, 1
        rcl dx, 1
        shl ax, 1
        rcl dx, 1
        add ax, imgSx
        adc dx, imgSx + 2
        jnz 9f                          // left of column 0 or far right of it
        cmp ax, MAX_X + 1
        jae 9f
        mov imgLeft, ax
        mov bx, ax
        shr bx, 3
        add bx, imgVisibleBytes
        test al, 7
        jnz 1f
        dec bx                          // the last screen byte a row covers
1:      cmp bx, ROW_BYTES
        jae 9f
        cmp word ptr imgSy + 2, 0
        jne 9f
        mov ax, imgSy
        cmp ax, MAX_Y
        ja 9f
        add ax, imgVisibleRows
        dec ax
        cmp ax, MAX_Y
        ja 9f

        mov cl, imgCode
        test cl, cl
        jz 2f
        mov ax, imgW
        mov bx, imgH
        call transform_fits
        jc 9f
        mov si, imgBitmap
        mov dx, imgBitmap + 2
        call transform_image
        mov imgBitmap, si
        mov imgBitmap + 2, dx

2:      mov ax, imgBytes
        mul word ptr imgCutTop
        add ax, imgLeftBytes
        add ax, imgBitmap
        mov si, ax                      // the first byte drawn
        LOAD_FRAME_BUFFER_ES
        mov ax, imgLeftBytes
        or ax, imgRightBytes
        jnz 3f
        mov cx, imgSx                   // uncut sides: one blit
        mov dx, imgSy
        mov ax, imgVisibleRows
        mov bx, imgBytes
        push ds
        mov ds, imgBitmap + 2
        call blit_bits
        pop ds
        ret
3:      mov imgBitmap, si               // cut sides: one blit a row
4:      mov si, imgBitmap
        mov cx, imgLeft
        mov dx, imgSy
        mov ax, 1
        mov bx, imgVisibleBytes
        push ds
        mov ds, imgBitmap + 2
        call blit_bits
        pop ds
        mov ax, imgBytes
        add imgBitmap, ax
        inc word ptr imgSy
        dec word ptr imgVisibleRows
        jnz 4b
9:      ret

// ---- entry_PutImage ---------------------------------------------------------------
// Far, 9 words: bitmap (far pointer), R, B, dx, dy, w, h, code (a byte).
        ENTRY PutImage, 9, bx, cx, si, di
        mov ax, ARG(4)
        add gs_curX, ax
        mov ax, ARG(5)
        add gs_curY, ax
        mov ax, ARG(1)
        mov imgBitmap, ax
        mov ax, ARG(0)
        mov imgBitmap + 2, ax
        mov ax, ARG(2)
        mov imgRows, ax
        mov ax, ARG(3)
        mov imgBytes, ax
        mov ax, ARG(6)
        mov imgW, ax
        mov ax, ARG(7)
        mov imgH, ax
        mov al, ARG_BYTE(8)
        mov imgCode, al
        call put_image_at
        ENTRY_RETURN
