#!/usr/bin/env python3
"""Unity batches in which no file meets a file-scope name of another.

A unity batch compiles several source files as one translation unit. A helper at file scope (in an
anonymous namespace, say) then reaches the other files of the batch: a helper of the same name and
parameters fails to compile, one with other parameters joins the overload set of the other file's
calls, a local of that name shadows it. A `using namespace` at file scope also reaches the files
after it. So each file's names at namespace scope are read (functions, types, aliases, variables,
plus the names of the test-support namespaces it opens with `using namespace`), and each file goes,
in order, into the first batch that has room and none of whose files declares a name it mentions
or mentions a name it declares.

    unity_batches.py ROOT BATCH_SIZE [--alone=HEADER]... FILE...

prints one "BATCH FILE" line for each file of a batch of two or more; a file left alone is
compiled on its own, as is every file that includes (directly or not) a --alone header or opens a
namespace of the program (not of the test support) with `using namespace`.
"""
import collections
import functools
import os
import pathlib
import re
import sys

# Redeclaring a namespace alias for the same namespace is allowed; GoogleTest's PrintTo overloads
# on the printed type by design.
ALLOWED = {"fs", "PrintTo"}

KEYWORDS = {"const", "constexpr", "static", "inline", "struct", "class", "enum", "using", "template",
            "typename", "auto", "void", "int", "double", "float", "bool", "unsigned", "std", "return",
            "operator", "namespace", "extern", "noexcept"}
TOKEN = re.compile(r"[A-Za-z_]\w*|::|\S")


def strip(src):
    src = re.sub(r"//[^\n]*", "", src)
    src = re.sub(r"/\*.*?\*/", "", src, flags=re.S)
    src = re.sub(r'R"(\w*)\((.*?)\)\1"', '""', src, flags=re.S)
    src = re.sub(r'"(\\.|[^"\\\n])*"', '""', src)
    src = re.sub(r"'(\\.|[^'\\\n])*'", "''", src)
    src = re.sub(r"\[\[.*?\]\]", "", src, flags=re.S)  # attributes
    return re.sub(r"^\s*#[^\n]*", "", src, flags=re.M)


def skip_template_head(stmt):
    while stmt and stmt[0] == "template":
        depth = 0
        for j, tok in enumerate(stmt[1:], 1):
            depth += {"<": 1, ">": -1}.get(tok, 0)
            if depth == 0:
                stmt = stmt[j + 1:]
                break
        else:
            return []
    return stmt


def declared_name(stmt):
    """The name a namespace-scope declaration introduces, or None."""
    stmt = skip_template_head(stmt)
    if not stmt or stmt[:2] == ["using", "namespace"]:
        return None
    if stmt[0] in ("struct", "class", "enum", "union"):
        rest = stmt[2:] if len(stmt) > 1 and stmt[1] == "class" else stmt[1:]
        return rest[0] if rest and re.match(r"\w", rest[0]) else None
    if stmt[0] == "using" and len(stmt) > 2 and stmt[2] == "=":
        return stmt[1]
    if stmt[0].startswith("MATCHER") and len(stmt) > 2:
        return stmt[2]  # MATCHER(Name, ...) defines a class of that name
    if re.fullmatch(r"[A-Z_][A-Z0-9_]*", stmt[0]) and "(" in stmt:
        return None  # TEST(...) and friends: GoogleTest makes their names unique
    depth = 0
    for j, tok in enumerate(stmt):
        depth += {"<": 1, ">": -1}.get(tok, 0)
        if tok in ("=", "["):
            break
        if tok == "(" and depth <= 0:
            name = stmt[j - 1] if j else ""
            if j > 1 and stmt[j - 2] == "operator":
                return None  # operators of distinct types overload on purpose
            return name if re.match(r"\w", name) and name not in KEYWORDS else None
    for j, tok in enumerate(stmt):
        if tok in ("=", "[", "{"):
            return stmt[j - 1] if j and re.match(r"\w", stmt[j - 1]) else None
    return stmt[-1] if len(stmt) > 1 and re.match(r"\w", stmt[-1]) else None


def scan(path):
    """({namespace: names declared at its scope}, [namespaces opened by using-directives], every
    identifier of the file)."""
    toks = TOKEN.findall(strip(path.read_text(errors="replace")))
    names, opened, stack, stmt = collections.defaultdict(set), [], [], []
    for tok in toks:
        at_namespace_scope = all(kind != "block" for kind in stack)
        if tok == "{":
            if at_namespace_scope and stmt[:1] == ["namespace"] and "=" not in stmt:
                stack.append(stmt[-1] if len(stmt) > 1 else "")
            else:
                if at_namespace_scope and (name := declared_name(stmt)):
                    names[stack[-1] if stack else ""].add(name)
                stack.append("block")
            stmt = []
        elif tok == "}":
            if stack:
                stack.pop()
            stmt = []
        elif tok == ";":
            if at_namespace_scope and stmt[:2] == ["using", "namespace"]:
                opened.append(stmt[-1])
            elif at_namespace_scope and (name := declared_name(stmt)):
                names[stack[-1] if stack else ""].add(name)
            stmt = []
        elif at_namespace_scope:
            stmt.append(tok)
    return names, opened, {tok for tok in toks if re.match(r"\w", tok)}


def support_namespaces(root):
    """Names declared in the namespaces of the test-support headers, by namespace."""
    declared = collections.defaultdict(set)
    for header in pathlib.Path(root, "tests").rglob("*.h"):
        for namespace, names in scan(header)[0].items():
            if namespace:
                declared[namespace] |= names
    return declared


def clash(a, b):
    """Whether two files may not share a batch: a name one declares at file scope that the other
    names at all (a call of the other's would meet it as an overload, a local of that name would
    shadow it), or that the other opens with a using-directive."""
    (declared_a, opened_a, words_a), (declared_b, opened_b, words_b) = a, b
    return bool(declared_a & words_b
                or declared_b & words_a
                or (declared_a - opened_a) & opened_b
                or (declared_b - opened_b) & opened_a)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


@functools.cache
def includes(root, path):
    return INCLUDE.findall(pathlib.Path(root, path).read_text(errors="replace"))


@functools.cache
def is_file(path):
    return path.is_file()


def project_headers(root, source):
    """The project headers the source includes, directly or not (paths from the root)."""
    seen, todo = set(), [pathlib.Path(source)]
    while todo:
        current = todo.pop()
        for name in includes(root, current):
            for base in (current.parent, pathlib.Path("src"), pathlib.Path()):
                candidate = pathlib.Path(os.path.normpath(base / name))
                if is_file(pathlib.Path(root, candidate)):
                    if candidate not in seen:
                        seen.add(candidate)
                        todo.append(candidate)
                    break
    return seen


def batches(root, batch_size, files, alone_headers=()):
    support = support_namespaces(root)
    open_batches = []  # [(file, (declared, opened, words))]
    header_words = {}
    for f in files:
        headers = project_headers(root, f)
        if any(h.as_posix() in alone_headers for h in headers):
            open_batches.append([(f, None)])
            continue
        by_namespace, directives, words = scan(pathlib.Path(root, f))
        # The names its headers mention count as the file's own: another file's helper would meet them.
        for header in headers:
            if header not in header_words:
                header_words[header] = scan(pathlib.Path(root, header))[2]
            words = words | header_words[header]
        if any(d not in support and not d.endswith("_literals") for d in directives):
            open_batches.append([(f, None)])  # opens a namespace of the program to what follows
            continue
        declared = set().union(*by_namespace.values()) - ALLOWED
        opened = set().union(*(support.get(namespace, set()) for namespace in directives))
        entry = (f, (declared, opened, words))
        for batch in open_batches:
            if (len(batch) < batch_size and batch[0][1] is not None
                    and not any(clash(entry[1], other) for _, other in batch)):
                batch.append(entry)
                break
        else:
            open_batches.append([entry])
    return [[f for f, _ in batch] for batch in open_batches]


if __name__ == "__main__":
    root, size, *sources = sys.argv[1:]
    alone = [h.removeprefix("--alone=") for h in sources if h.startswith("--alone=")]
    sources = [f for f in sources if not f.startswith("--alone=")]
    for number, batch in enumerate(b for b in batches(root, int(size), sources, alone) if len(b) > 1):
        for f in batch:
            print(number, f)
