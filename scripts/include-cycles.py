#!/usr/bin/env python3
"""Lists include loops between our own source files.

A file pair x.h/x.cpp counts as one unit: x depends on y when x.h or x.cpp includes y.h (or y.inc).
Any set of units that depend on each other in a loop is printed; the exit status is 1 when there is
one. Usage: scripts/include-cycles.py [root]   (root defaults to the repository)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root):
    deps = {}
    for top in ("src", "platform", "occt_import"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                stem, ext = os.path.splitext(name)
                if ext not in (".h", ".cpp", ".inc"):
                    continue
                path = os.path.join(folder, name)
                unit = os.path.relpath(os.path.join(folder, stem), root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                targets = deps.setdefault(unit, set())
                for inc in INCLUDE.findall(text):
                    for base in ("", "src"):
                        cand = os.path.join(root, base, inc)
                        if os.path.exists(cand):
                            target = os.path.relpath(os.path.splitext(cand)[0], root)
                            if target != unit:
                                targets.add(target)
                            break
    return deps


def loops(deps):
    # Tarjan's strongly connected components, iterative.
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(deps):
        if start in index:
            continue
        work = [(start, iter(sorted(deps.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(deps.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    comp.append(top)
                    if top == node:
                        break
                if len(comp) > 1:
                    out.append(sorted(comp))
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = loops(units(os.path.abspath(root)))
    for comp in found:
        print("include loop: " + " -> ".join(comp))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
