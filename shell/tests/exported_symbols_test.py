#!/usr/bin/env python3
"""The module's dynamic symbol table holds exactly its entry points.

usage: exported_symbols_test.py LIBRARY NAME...

Reads the defined symbols of LIBRARY's dynamic symbol table with readelf and compares them
with the NAMEs (empty arguments are ignored): every name must be there, and nothing else.
"""
import subprocess
import sys


def defined_dynamic_symbols(library):
    out = subprocess.run(["readelf", "--dyn-syms", "--wide", library], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        # Num: Value Size Type Bind Vis Ndx Name
        fields = line.split()
        if len(fields) < 8 or not fields[0].endswith(":") or not fields[0][:-1].isdigit():
            continue
        bind, ndx, name = fields[4], fields[6], fields[7]
        if ndx == "UND" or bind == "LOCAL" or not name:
            continue
        names.add(name.split("@")[0])
    return names


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    expected = {n for n in sys.argv[2:] if n}
    found = defined_dynamic_symbols(sys.argv[1])
    missing, extra = sorted(expected - found), sorted(found - expected)
    for n in missing:
        print("missing entry point:", n)
    for n in extra[:50]:
        print("exported but not an entry point:", n)
    if len(extra) > 50:
        print("... and %d more" % (len(extra) - 50))
    print("%d defined dynamic symbols, %d entry points expected" % (len(found), len(expected)))
    sys.exit(1 if missing or extra else 0)


if __name__ == "__main__":
    main()
