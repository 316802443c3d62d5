#!/usr/bin/env python3
# The yardstick of bench_context: the same reads through pyatspi, timed inside the interpreter
# (its start and imports left out). Prints the seconds and what was found.
#   menus PID  : every item under the active window's menu bar, with its name and key binding
#   button PID LABEL : the window's tree breadth first until a push button whose name holds LABEL
import sys
import time

import pyatspi

ROLE_MENU_BAR = pyatspi.ROLE_MENU_BAR


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit("no application of pid %d" % pid)


def window(app):
    for w in app:
        if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE):
            return w
    return app[0]


def menus(pid):
    w = window(application(pid))
    start = time.perf_counter()
    level, bar = [w], None
    while level and bar is None:
        nxt = []
        for n in level:
            if n.getRole() == ROLE_MENU_BAR:
                bar = n
                break
            nxt.extend(c for c in n if c is not None)
        level = nxt
    found = []

    def walk(node, depth):
        for item in node:
            if item is None or not item.name and item.childCount == 0:
                continue
            if item.childCount and depth <= 3:
                walk(item, depth + 1)
                continue
            action = item.queryAction()
            found.append((item.name, action.getKeyBinding(0) if action.nActions else ""))
            if len(found) >= 1500:
                return

    walk(bar, 1)
    print("%.6f %d" % (time.perf_counter() - start, len(found)))


def button(pid, label):
    w = window(application(pid))
    start = time.perf_counter()
    level, seen, hit = [w], 0, None
    label = label.lower()
    while level and hit is None:
        nxt = []
        for n in level:
            seen += 1
            if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and label in (n.name or "").lower():
                hit = n
                break
            nxt.extend(c for c in n if c is not None)
        level = nxt
    print("%.6f %d" % (time.perf_counter() - start, seen))


if sys.argv[1] == "menus":
    menus(int(sys.argv[2]))
else:
    button(int(sys.argv[2]), sys.argv[3])
