// The driver's constant texts: DeviceName (named by the DriverHeader's far
// pointer) and VersionLine, NUL-terminated.
        .code16
        .arch i286
        .intel_syntax noprefix

        .section .rodata.texts, "a"
        .globl DeviceName, VersionLine
#include "texts.inc"
