// Weak entries for every slot: each only removes its argument words. A room
// that writes an operation defines entry_<name> itself, and the link takes
// that definition over the weak one here.
        .code16
        .arch i286
        .intel_syntax noprefix
#include "image/macros.inc"

        .text
// ---- entry_<name> (weak) -----------------------------------------------------
// Far, `words` argument words. Does nothing. Clobbers nothing.
        .macro UNBUILT name, words
        .ifndef entry_\name             // slots of one operation share its entry
        .weak entry_\name
entry_\name:
        .if \words
        retf 2 * \words
        .else
        retf
        .endif
        .endif
        .endm
#define T3100_ENTRY(slot, name, words, kinds, result, built) UNBUILT name, words
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY
