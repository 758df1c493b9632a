#!/usr/bin/env python3
"""Rewrites #include lines that name a header by its old place to its new one.

The basic vocabulary (vectors, results, number reading and text, file reading, environment numbers,
the system's error texts) moved to src/basics/, the measuring plan's own logic to src/plan/. Run it
after merging a branch that still includes the old paths: it rewrites the files in place and prints
each file it changed. It also adds the header a moved declaration now lives in where a file uses
it without including that header: the plan revision's functions are no longer reached through
app/app_state.h, and the frame's refreshes moved from plan_revision.h to what they refresh. Usage: scripts/moved-includes.py [root]   (root defaults to the repository)
"""
import os
import re
import sys

BASICS = ["vec3.h", "result.h", "numbers.h", "number_text.h", "read_file.h", "env_u32.h"]
PLAN = ["path_geometry.h", "plan_order.h", "branch_order.h", "operation_sync.h", "derived_data.h",
        "new_points.h", "active_frame.h", "tilt_rotation.h", "point_numbers.h", "wcs_method_choice.h",
        "plan_lookup.h", "plan_revision.h", "feature_tilt.h", "wcs_branch_derivation.h"]

MOVED = {f"app/{name}": f"basics/{name}" for name in BASICS}
MOVED.update({f"app/{name}": f"plan/{name}" for name in PLAN})
MOVED["i18n/os_error_text.h"] = "basics/os_error_text.h"
MOVED["codegen/wcs_branch_rules.h"] = "plan/wcs_branch_rules.h"
MOVED["tests/app/plan_fixtures.h"] = "tests/plan/plan_fixtures.h"

# A header and the names it declares that a file may have reached through another header before.
NEEDED = [
    ("plan/plan_revision.h", r"\b(note_plan_change|start_new_plan|notice_unnoted_plan_change|plan_revision|"
                             r"set_plan_revision_checks|plan_revision_checks|count_stale_plan_read|"
                             r"stale_plan_reads|last_stale_plan_read|reset_stale_plan_reads)\("),
    ("plan/derived_data.h", r"\brefresh_derived_plan_data_for_frame\("),
    ("plan/branch_order.h", r"\bsync_branch_order_for_frame\("),
    ("app/snapshots.h", r"\bhas_unsaved_changes_for_frame\("),
]

INCLUDE = re.compile(r'^(\s*#\s*include\s+")([^"]+)(")', re.M)
TOPS = ("src", "platform", "occt_import", "tests", "bench")


def add_needed(text, own_header):
    for header, use in NEEDED:
        if header == own_header or f'#include "{header}"' in text or not re.search(use, text):
            continue
        # Among our includes: after the last one that sorts before it, else before the first.
        ours = [m for m in INCLUDE.finditer(text) if "/" in m.group(2) and not m.group(2).startswith(".")]
        if not ours:
            continue
        before = [m for m in ours if m.group(2) < header]
        line = f'#include "{header}"\n'
        if before:
            end = text.index("\n", before[-1].end()) + 1
            text = text[:end] + line + text[end:]
        else:
            start = ours[0].start()
            text = text[:start] + line + text[start:]
    return text


NEW_PLACES = tuple(sorted({new.split("/")[0] + "/" for new in MOVED.values()} | {"tests/plan/"}))
OUR_INCLUDE_LINE = re.compile(r'^#include "([a-z_]+/[^"]+)"$')


def sort_blocks(text, own_header):
    # A run of our includes that names a new place is put back in order (and a repeat dropped); a
    # file's own header stays first.
    lines = text.split("\n")
    out, block = [], []

    def flush():
        paths = [OUR_INCLUDE_LINE.match(line).group(1) for line in block]
        if any(path.startswith(NEW_PLACES) for path in paths):
            first = [own_header] if paths[0] == own_header else []
            rest = sorted(set(paths) - set(first))
            block[:] = [f'#include "{path}"' for path in first + rest]
        out.extend(block)
        block.clear()

    for line in lines:
        if OUR_INCLUDE_LINE.match(line):
            block.append(line)
            continue
        flush()
        out.append(line)
    flush()
    return "\n".join(out)


def new_place(include, folder, root):
    # A relative include ("../app/plan_fixtures.h") is looked up by the path it names.
    if include.startswith("."):
        named = os.path.relpath(os.path.normpath(os.path.join(folder, include)), root)
        if named.startswith("src/"):
            named = named[len("src/"):]
        return MOVED.get(named, include)
    return MOVED.get(include, include)


def rewrite(text, own_header, folder, root):
    text = INCLUDE.sub(lambda m: m.group(1) + new_place(m.group(2), folder, root) + m.group(3), text)
    return sort_blocks(add_needed(text, own_header), own_header)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    for top in TOPS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if os.path.splitext(name)[1] not in (".h", ".cpp", ".inc"):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                own = os.path.relpath(os.path.splitext(path)[0] + ".h", os.path.join(root, "src"))
                new = rewrite(text, own, folder, root)
                if new != text:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(new)
                    print(os.path.relpath(path, root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
