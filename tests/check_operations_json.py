#!/usr/bin/env python3
"""Checks operations.json: one object per slot in slot order, each with the
fields the web page reads, every argument named with its kind and meaning."""
import json
import sys

ops = json.load(open(sys.argv[1]))
assert isinstance(ops, list) and len(ops) == 52, "52 slots"
for slot, op in enumerate(ops):
    where = f"slot {slot}"
    assert op["slot"] == slot, where
    for field in ("name", "summary", "result", "returns", "position"):
        assert isinstance(op[field], str), f"{where}: {field}"
    assert op["name"] and op["summary"] and op["position"], where
    assert op["result"] in ("None", "Byte", "Word", "Far"), where
    assert (op["returns"] == "") == (op["result"] == "None"), where
    names = [a["name"] for a in op["arguments"]] + op["toolOmits"]
    assert len(names) == len(set(names)), f"{where}: names repeat"
    for a in op["arguments"]:
        assert a["kind"] in ("s", "u", "b", "P") and a["name"] and a["meaning"], f"{where}: {a}"
by_name = {op["name"]: op for op in ops}
assert [a["name"] for a in by_name["DrawOval"]["arguments"]] == ["x", "y", "radiusX", "radiusY", "style"]
assert by_name["OpenDisplay"]["toolOmits"] == ["scratchSegOut", "openStatus"]
assert [a["name"] for a in by_name["OpenDisplay"]["arguments"]] == ["maxZoom"]
print("operations.json: 52 slots")
