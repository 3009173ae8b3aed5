#!/usr/bin/env python3
"""Fails when a folder of the game includes one it may not.

Each folder may include only the folders below it, so their includes form no cycle:

    services     platform
    level        services
    screens      level, services
    actors       screens, level, services
    snake        actors, screens, level, services
    progression  snake, actors, screens, level, services
    app          everything
    platform     only itself

A lower piece that must act on a higher one does it through an event or a handler that the
higher piece registers. Run from anywhere: `folder_includes.py [ROOT]` checks the source tree
at ROOT (by default the one this file sits in); `--self-test` checks the checker.
"""

import os
import re
import sys
import tempfile

GAME = ["level", "snake", "actors", "screens", "progression", "services"]
ALLOWED = {
    "services": {"platform"},
    "level": {"platform", "services"},
    "screens": {"platform", "level", "services"},
    "actors": {"platform", "screens", "level", "services"},
    "snake": {"platform", "actors", "screens", "level", "services"},
    "progression": {"platform", "snake", "actors", "screens", "level", "services"},
    "app": {"platform", *GAME},
    "platform": set(),
}
FOLDERS = set(ALLOWED)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+["<]([^">/]+)/[^">]*[">]', re.MULTILINE)


def includes(root):
    """(folder, included folder, file, line) for every include of one of our folders."""
    found = []
    for folder in sorted(FOLDERS):
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".hpp", ".h")):
                    continue
                path = os.path.join(base, name)
                with open(path, errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if target in FOLDERS and target != folder:
                        line = text.count("\n", 0, m.start()) + 1
                        found.append((folder, target, os.path.relpath(path, root), line))
    return found


def cycle(edges):
    """A cycle of the folder graph as a list of folders (first == last), or None."""
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def check(root):
    """The faults of the tree at root, one line each."""
    faults = []
    edges = {}
    for folder, target, path, line in includes(root):
        edges.setdefault(folder, {}).setdefault(target, (path, line))
        if target not in ALLOWED[folder]:
            faults.append(f"{path}:{line}: {folder}/ may not include {target}/")
    game_edges = {f: t for f, t in edges.items() if f in GAME}
    found = cycle({f: {t for t in ts if t in GAME} for f, ts in game_edges.items()})
    if found:
        path, line = edges[found[0]][found[1]]
        faults.append("include cycle between game folders: " + " -> ".join(found) +
                      f" ({path}:{line} includes {found[1]}/)")
    return faults


def self_test():
    def tree(files):
        root = tempfile.mkdtemp(prefix="folder-includes-")
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return root

    clean = tree({
        "level/GameManager.cpp": '#include "level/GameManager.hpp"\n#include "platform/core/Log.hpp"\n',
        "screens/Ui.cpp": '#include "level/GameManager.hpp"\n#include <glm/vec3.hpp>\n',
        "snake/Head.cpp": '#include "actors/Member.hpp"\n#include "screens/Ui.hpp"\n',
        "app/main.cpp": '#include "snake/Head.hpp"\n#include "level/GameManager.hpp"\n',
    })
    upward = tree({
        "level/GameManager.cpp": '#include "platform/core/Log.hpp"\n\n  #  include "screens/Ui.hpp"\n',
        "screens/Ui.cpp": '#include "level/GameManager.hpp"\n',
    })
    loop = tree({
        "actors/Member.cpp": '#include "snake/Head.hpp"\n',
        "snake/Head.cpp": '#include "actors/Member.hpp"\n',
    })
    into_game = tree({"platform/core/Engine.cpp": '#include "level/GameManager.hpp"\n'})
    failures = []
    if check(clean):
        failures.append(f"a clean tree has faults: {check(clean)}")
    up = check(upward)
    if not any("level/GameManager.cpp:3: level/ may not include screens/" in f for f in up):
        failures.append(f"an upward include went unnoticed: {up}")
    if not any("include cycle between game folders: level -> screens -> level" in f for f in up):
        failures.append(f"the level/screens cycle went unnoticed: {up}")
    lp = check(loop)
    if not any(f.startswith("include cycle between game folders: actors -> snake -> actors")
               for f in lp):
        failures.append(f"the actors/snake cycle went unnoticed: {lp}")
    if not check(into_game):
        failures.append("platform/ including game code went unnoticed")
    for line in failures:
        print("self-test: " + line)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
