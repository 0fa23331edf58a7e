// Read by the packer, not part of the image: the data area's bounds and the
// words that hold the driver's own segment, which go into the MZ relocation
// table.
        .code16
        .arch i286
        .intel_syntax noprefix

        .section .imageinfo, "", @progbits
        .long image_data_start
        .long image_end
        .long 1
        .long reloc_device_name_segment
