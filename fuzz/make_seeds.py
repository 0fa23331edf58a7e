#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/*).

Call-sequence inputs follow fuzz/call_sequence.hpp: byte 0 the layout and
prefix, then the prefix's bytes, then steps. Words are written exactly
(value tag 0xC0 + little-endian word); far pointers into the host block
(pointer tag 0 + offset word).
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SLOTS = {}
for line in open(os.path.join(ROOT, "driver/frame/entry_list.def")):
    m = re.match(r"T3100_ENTRY\((\d+), (\w+), (\d+), \"(\w*)\"", line)
    if m and m.group(2) not in SLOTS:
        SLOTS[m.group(2)] = (int(m.group(1)), m.group(4))
LOAD_ENTRY = 52


def w(v):
    return bytes([0xC0]) + struct.pack("<H", v & 0xFFFF)


def host_ptr(off):
    return bytes([0]) + struct.pack("<H", off)


def call(name, *args):
    """args: ints for words, ('p', off) for a host pointer, ('raw', bytes)."""
    slot, kinds = (LOAD_ENTRY, "P") if name == "LoadEntry" else SLOTS[name]
    out = bytes([slot])
    for a in args:
        if isinstance(a, tuple) and a[0] == "p":
            out += host_ptr(a[1])
        elif isinstance(a, tuple) and a[0] == "raw":
            out += a[1]
        else:
            out += w(a)
    return out


def poke(off, data):
    return bytes([0xE0]) + struct.pack("<H", off) + bytes([len(data)]) + bytes(data)


def prefix(mode, zoom_index=0, zoom_byte=0, window=b""):
    return bytes([mode, zoom_index, zoom_byte]) + window


SEEDS = {
    "open_lines_rects": prefix(0) + call("DrawLine", 0, 0, 639, 399) + call("FillRect", 10, 10, 100, 50)
    + call("SetXorMode") + call("InvertRect", 0, 0, 639, 399) + call("DrawDottedLine", 5, 300, 600, 20)
    + call("DrawTripleLine", 20, 20, 300, 200) + call("ClearRect", 50, 50, 60, 60),
    "zoom2_shapes": prefix(0x40, 3, 0x05, w(0x100) + w(0x80) + struct.pack("<HHHH", 800, 600, 10, 10))
    + call("DrawOval", 300, 200, 100, 50, 0) + call("DrawOval", 400, 300, 30, 30, 1)
    + call("DrawWideLine", 0, 0, 500, 300, 9, 1) + call("DrawWideArc", 300, 300, 80, 100, 0, 900, 5, 0),
    "unopened_draws": bytes([0x04]) + call("DrawLine", 0, 0, 100, 100) + call("FillRect", 0, 0, 10, 10)
    + call("SaveRect", 0, 0, 10, 10) + call("RestoreRect") + call("PutImage", ("p", 0x200), 0, 0, 2, 8, 0, 0, 0),
    # The zoom word alike the status pointer's segment and offset, which point
    # into a free block: the pointer alone moves into the host block.
    "out_pointer_alike_zoom": bytes([0x04]) + call("OpenDisplay", ("p", 0x20), 0x605F,
                                                   ("raw", bytes([7]) + struct.pack("<HH", 0x605F, 0x605F))),
    "tight_memory": bytes([0x01]) + struct.pack("<H", 0x0500) + bytes([8, 0]) + call("OpenDisplay", ("p", 0x10), 200, ("p", 0x12))
    + call("CloseDisplay") + call("OpenTables", ("p", 0x10), 2, ("p", 0x12)) + call("CloseTables"),
    "tables_save_copy": prefix(0x08) + call("SaveRect", 0, 0, 63, 39) + call("RestoreRect")
    + call("CopyRows", 0, 10, ("p", 0x40)) + call("GetScratchBuffer") + call("CloseDisplay"),
    "text": prefix(0) + poke(0x100, b"\x05Hello") + call("DrawText", ("p", 0x100), 10, 20)
    + poke(0x120, b"World\xc1\x00") + call("DrawTextZ", 10, ("p", 0x120), 30, 40)
    + call("DrawScaledText", ("p", 0x100), 100, 200, 3) + call("DrawScaledTextZ", 20, ("p", 0x120), 50, 300, -2),
    "image_blit": prefix(0) + poke(0x200, [0xF0, 0x0F] * 16) + call("MoveTo", 100, 100)
    + call("PutImage", ("p", 0x200), 0, 0, 2, 16, 15, 15, 0) + call("PutImage", ("p", 0x200), 40, 0, 2, 16, 15, 15, 3)
    + call("PutImage", ("p", 0x200), 80, 0, 2, 16, 15, 15, 6),
    "points_grid_cursor": prefix(0) + poke(0x300, struct.pack("<8h", 10, 10, 5, 0, 0, 5, 0, 0))
    + call("PlotPointList", 4, ("p", 0x300)) + call("DrawGridOffset", 16, 3, 5) + call("DrawGrid", 8)
    + call("TrackCursor", 1, 320, 200) + call("SetCursorStyle", 1, 10) + call("TrackCursor", 1, 100, 100),
    "state_and_info": prefix(0) + call("SaveState") + call("SetColor", 0) + call("SetZoom", 1)
    + call("RestoreState") + call("GetColor") + call("GetZoom") + call("ShowDriverId")
    + call("GetScreenExtents", ("p", 0x20), ("p", 0x22)) + call("LoadEntry", ("p", 0x30)) + call("NullEntry", 1, 2, 3),
    # Unopened, the driver at the arena's start (the tool's layout): a zoom
    # other than 1 with no ZoomTable held.
    "zoom_without_table": bytes([0x04]) + call("SetXorMode") + call("SetZoom", 2)
    + call("SetWindow", 15, -349, 29226, 684) + call("DrawDottedLineRel", 17681, 15) + call("SetZoom", 161)
    + call("SetWindow", 56274, 32768, 65319, 65535) + call("DrawTripleLine", 500, -6034, -682, 7)
    + call("SetZoom", 1000) + poke(0x200, [0xFF]) + call("PutImage", ("p", 0x200), 1, 1, 0, 0, 7, 0, 0),
    "relative_moves": prefix(0xC0) + call("MoveTo", 120, 110) + call("DrawLineRel", 30, 20)
    + call("MoveRel", -10, 5) + call("DrawDottedLineRel", 40, -30) + call("DrawTripleLineRel", 10, 10)
    + call("DrawOvalRel", 0, 0, 20, 10, 0) + call("DrawWideLineRel", 30, 5, 3, 0) + call("DrawTextRel", ("p", 0x100), 0, 0),
}


SCRIPTS = {
    "lines": "# a frame and its diagonals\nOpenDisplay 1\nSetWindow 0 0 639 399\nSetOrigin 0 0\n"
    "DrawLine 0 0 639 399\nDrawLine 639 0 0 399\nFillRect 10 10 100 50\n",
    "text_and_points": "OpenDisplay 2\nSetZoom 2\nDrawText \"Hello\" 10 20\nDrawTextZ 5 \"World\" 30 40\n"
    "PlotPointList 3 points(100,100 5,0 0,5)\nDrawScaledText bytes(0 0xFF) 0 0 1\n",
    "image_raw": "OpenDisplay 1\nPutImage bits(F0F0 0F0F) 2 2 0 0 0 0 0\nCall 28 0 0 10 10\nCloseDisplay\n",
    "faults": "OpenDisplay\nDrawLine 1 2 3\nCall 99 1\nNoSuchThing 1 2\nDrawText 5 6 7\n",
}


def main():
    out = os.path.join(HERE, "corpus", "call_sequence")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    out = os.path.join(HERE, "corpus", "script_parser")
    os.makedirs(out, exist_ok=True)
    for name, text in SCRIPTS.items():
        with open(os.path.join(out, name + ".t3s"), "w") as f:
            f.write(text)
    # MZ loader: the real image (byte 0 = 0: plenty of memory), and cut or
    # damaged copies of it.
    image = sys.argv[1] if len(sys.argv) > 1 else None
    out = os.path.join(HERE, "corpus", "mz_loader")
    os.makedirs(out, exist_ok=True)
    if image:
        drv = open(image, "rb").read()
        # Room for the image but not for the host's stack block after it.
        header_bytes = struct.unpack_from("<H", drv, 8)[0] * 16
        image_paragraphs = (len(drv) - header_bytes + 15) // 16
        short_of_stack = 0x100 + 1 + image_paragraphs + 1 + 0x80
        k = -(-(short_of_stack - 0x120) // 0x20)
        variants = {
            "image_short_of_stack": bytes([1 + 2 * k]) + drv,
            "image": b"\0" + drv,
            "image_tight_memory": b"\x41" + drv,
            "header_only": b"\0" + drv[:64],
            "bad_signature": b"\0ZM" + drv[2:256],
            "relocation_outside": b"\0" + drv[:6] + b"\xff\x00" + drv[8:512],
        }
        for name, data in variants.items():
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
