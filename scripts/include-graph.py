#!/usr/bin/env python3
"""Prints the include graph of core/ and checks its layers.

Each folder of core/ is a layer; a file may include files of its own layer
and of the layers below it, never of one above. The string table
(res/resource.h) and the standard library are open to every layer. Exits 1,
naming each fault, when a file includes one of a higher layer, includes a
file that is not there, or when files include each other in a circle.

Usage: scripts/include-graph.py [--quiet]
"""
import pathlib
import re
import sys

LAYERS = ["file", "format", "texture", "session"]  # lowest first
OPEN_TO_ALL = {"resource.h"}

root = pathlib.Path(__file__).resolve().parent.parent
core = root / "core"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(name):
    return LAYERS.index(name.split("/")[0])


def main():
    quiet = "--quiet" in sys.argv[1:]
    files = sorted(p.relative_to(core).as_posix() for p in core.rglob("*")
                   if p.suffix in (".h", ".cpp"))
    faults = []
    graph = {}
    for name in files:
        if name.split("/")[0] not in LAYERS:
            faults.append(f"{name}: not in a layer's folder ({', '.join(LAYERS)})")
            continue
        targets = []
        for target in include.findall((core / name).read_text(encoding="utf-8")):
            if target in OPEN_TO_ALL:
                continue
            if not (core / target).is_file():
                faults.append(f"{name}: includes {target}, which is not a file of core/")
                continue
            if layer_of(target) > layer_of(name):
                faults.append(f"{name}: includes {target}, of a higher layer")
            targets.append(target)
        graph[name] = targets

    # Files that include each other in a circle, header or source alike:
    # a .cpp stands for its own header, so that two sources that include
    # each other's headers are found too.
    def unit(name):
        return name[:-4] + ".h" if name.endswith(".cpp") else name

    units = {}
    for name, targets in graph.items():
        units.setdefault(unit(name), set()).update(unit(t) for t in targets if unit(t) != unit(name))
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(units.get(node, ())):
            if state.get(nxt) == "open":
                cycle = stack[stack.index(nxt):] + [nxt]
                faults.append("circle: " + " -> ".join(c.removesuffix(".h") for c in cycle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(units):
        if node not in state:
            visit(node)

    if not quiet:
        for layer in reversed(LAYERS):
            print(f"{layer}/")
            for name in files:
                if name.startswith(layer + "/"):
                    uses = ", ".join(graph.get(name, [])) or "-"
                    print(f"  {name.removeprefix(layer + '/')}: {uses}")
    for fault in faults:
        print("include-graph: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
