#!/usr/bin/python3
# Reads the accessibility tree of one running program over AT-SPI, from outside that program, the
# way a screen reader does, and prints it as JSON: a list of nodes in depth-first order, each with
# its role name, name, description, the index of its parent (-1 for the application), its depth
# and the states a screen reader acts on.
#
#   atspi_tree.py PID [SECONDS]   waits up to SECONDS (default 30) for the program to register
#
# Exit code 0 with the tree on stdout; 1 with one line on stderr when the program never showed up
# on the accessibility bus or its tree could not be read.
import json
import sys
import time

import pyatspi

STATES = {
    "showing": pyatspi.STATE_SHOWING,
    "visible": pyatspi.STATE_VISIBLE,
    "selected": pyatspi.STATE_SELECTED,
    "checked": pyatspi.STATE_CHECKED,
    "focusable": pyatspi.STATE_FOCUSABLE,
    "focused": pyatspi.STATE_FOCUSED,
    "selectable": pyatspi.STATE_SELECTABLE,
    "defunct": pyatspi.STATE_DEFUNCT,
}
MAX_NODES = 20000


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                continue
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def walk(root):
    nodes = []
    stack = [(root, -1, 0)]
    while stack and len(nodes) < MAX_NODES:
        acc, parent, depth = stack.pop()
        states = acc.getState()
        node = {
            "role": acc.getRoleName(),
            "name": acc.name or "",
            "description": acc.description or "",
            "parent": parent,
            "depth": depth,
        }
        for key, state in STATES.items():
            node[key] = bool(states.contains(state))
        index = len(nodes)
        nodes.append(node)
        children = []
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                children.append(child)
        for child in reversed(children):
            stack.append((child, index, depth + 1))
    return nodes


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print("usage: atspi_tree.py PID [SECONDS]")
        return 0 if len(sys.argv) >= 2 else 2
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    app = find_application(pid, seconds)
    if app is None:
        print(f"no application of process {pid} on the accessibility bus", file=sys.stderr)
        return 1
    try:
        nodes = walk(app)
    except Exception as error:  # a D-Bus error from the program's side
        print(f"the tree of process {pid} could not be read: {error}", file=sys.stderr)
        return 1
    json.dump(nodes, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
