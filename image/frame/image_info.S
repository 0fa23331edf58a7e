// Read by the packer, not part of the image: the data area's bounds, the
// words that hold the driver's own segment (for the MZ relocation table),
// the code's end and the data's end (for the header's load module map), and
// the file's end (what the file carries; the rest of the image is memory
// beyond the load module that starts at zero).
        .code16
        .arch i286
        .intel_syntax noprefix

        .section .imageinfo, "", @progbits
        .long image_data_start
        .long image_end
        .long 1
        .long reloc_device_name_segment
        .long image_code_end
        .long image_data_end
        .long image_file_end
