// The GraphicsState: one labelled field per field of the C++ struct
// (gs_<field>, gs_saved_<field> for the SaveState copy), at the struct's
// offsets and with its load-time values, generated from the struct itself.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"
#include "constants.inc"
#include "graphics_state_layout.inc"

        .section .data.state, "aw"
        .balign 2
        .globl graphics_state
graphics_state:
#include "graphics_state.inc"
        .globl graphics_state_end
graphics_state_end:
        .if graphics_state_end - graphics_state - GRAPHICS_STATE_BYTES
        .error "the GraphicsState's size differs from the C++ struct's"
        .endif
