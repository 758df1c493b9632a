#!/usr/bin/env python3
"""Lists call loops between the source files of a static library built file by file.

Each object file of the archive is one source file: x calls y when x leaves a symbol undefined that
y defines strongly (functions and data; inline functions and templates, which every user holds a
weak copy of, do not count). Any set of files that call each other in a loop is printed; the exit
status is 1 when there is one. Usage: scripts/call-cycles.py library.a
"""
import importlib.util
import os
import subprocess
import sys

STRONG = set("TDBR")


def load_loops():
    # The loop finder of include-cycles.py, so that both checks read the same way.
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include-cycles.py")
    spec = importlib.util.spec_from_file_location("include_cycles", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.loops


def symbols(archive):
    out = subprocess.run(["nm", "-A", "-P", archive], check=True, capture_output=True, text=True).stdout
    defined, undefined = {}, {}
    for line in out.splitlines():
        head, _, rest = line.partition(": ")
        fields = rest.split()
        if "[" not in head or len(fields) < 2:
            continue
        member = head[head.index("[") + 1:head.rindex("]")]
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.setdefault(member, set()).add(name)
        elif kind in STRONG:
            defined.setdefault(name, set()).add(member)
    return defined, undefined


def calls(archive):
    defined, undefined = symbols(archive)
    deps = {}
    for member, names in undefined.items():
        targets = deps.setdefault(member, set())
        for name in names:
            for owner in defined.get(name, ()):
                if owner != member:
                    targets.add(owner)
    return deps


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = load_loops()(calls(sys.argv[1]))
    for comp in found:
        print("call loop: " + " -> ".join(comp))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
