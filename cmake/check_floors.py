#!/usr/bin/env python3
"""Fails when an include or a library link points up a floor or sideways,
or when two files of the project need each other.

koruvex is built in floors, each using only the floors below it:
base, then matrix, then measures / export / input / analysis side by side,
then terminal, then shell (and the program's main). partcmp stands apart
and uses nothing of koruvex but its ground floor, base. Tests, fuzz targets
and benchmarks sit on top and may use any floor, except that what tests
partcmp keeps to partcmp and base as well.
"""
import pathlib
import re
import sys

FLOORS = {"base": 0, "matrix": 1, "measures": 2, "export": 2, "input": 2, "analysis": 2,
          "terminal": 3, "shell": 4}
KORUVEX = set(FLOORS) - {"base"} | {"tests"}  # what partcmp may not use
LIBRARIES = {"koruvex_" + folder: folder for folder in FLOORS}
LIBRARIES["partcmp_lib"] = "partcmp"

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
include = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]*"', re.M)
problems = []


for path in sorted(root.rglob("*")):
    if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(root).parts[:1]:
        continue
    rel = path.relative_to(root)
    folder = rel.parts[0] if len(rel.parts) > 1 else ""
    is_test = path.name.endswith("_test.cpp")
    # A test of partcmp, wherever it is, keeps to partcmp and base as well.
    partcmp_side = folder == "partcmp" or path.name.startswith("partcmp")
    for used in include.findall(path.read_text(errors="replace")):
        if partcmp_side:
            ok = used not in KORUVEX or used == "base"
        elif used == folder or folder not in FLOORS or is_test:
            ok = True
        else:
            ok = used in FLOORS and FLOORS[used] < FLOORS[folder]
        if not ok and partcmp_side:
            problems.append(f"{rel}: includes {used}/, but partcmp uses nothing of koruvex but base/")
        elif not ok:
            problems.append(f"{rel}: includes {used}/, which is not below {folder}/")

link = re.compile(r"(?:koruvex_subsystem|target_link_libraries)\(\s*(\w+)([^)]*)\)", re.S)
for cmake in sorted(root.glob("*/CMakeLists.txt")):
    for target, rest in link.findall(cmake.read_text()):
        folder = LIBRARIES.get(target)
        if folder is None:
            continue
        for used in re.findall(r"\w+", rest):
            used_folder = LIBRARIES.get(used)
            if used_folder is None or used_folder == folder:
                continue
            if folder == "partcmp":
                ok = used_folder == "base"
            else:
                ok = used_folder != "partcmp" and FLOORS[used_folder] < FLOORS[folder]
            if not ok:
                problems.append(f"{cmake.relative_to(root)}: {target} links {used}, which is not below it")


def include_cycles():
    """Groups of units (a header with its .cpp) that include each other,
    each round the loop: a unit of them cannot be read, tested or moved
    without the others."""
    unit_of = lambda rel: str(rel.with_suffix(""))
    uses = {}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(root).parts[:1]:
            continue
        rel = path.relative_to(root)
        if path.name.endswith("_test.cpp") or rel.parts[0] not in FLOORS:
            continue
        unit = unit_of(rel)
        for name in re.findall(r'^\s*#\s*include\s+"([^"]+)"', path.read_text(errors="replace"), re.M):
            used = unit_of(pathlib.Path(name))
            if used != unit and (root / name).exists():
                uses.setdefault(unit, set()).add(used)
    # Tarjan's strongly connected components.
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for used in sorted(uses.get(unit, ())):
            if used not in index:
                visit(used)
                low[unit] = min(low[unit], low[used])
            elif used in on_stack:
                low[unit] = min(low[unit], index[used])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(uses):
        if unit not in index:
            visit(unit)
    return groups


for group in include_cycles():
    problems.append("these files include each other: " + ", ".join(group))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
