"""Writes the page's example menu: every examples/*.t3100 as {name, text}."""
import json
import pathlib
import sys

source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
examples = [{"name": p.stem, "text": p.read_text(encoding="utf-8")} for p in sorted(source.glob("*.t3100"))]
# The demo first: the page opens with it.
examples.sort(key=lambda e: e["name"] != "demo")
target.write_text(json.dumps(examples), encoding="utf-8")
