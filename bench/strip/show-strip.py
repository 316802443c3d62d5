#!/usr/bin/env python3
# Shows the context strip in a running notch's hover preview the way an assistive tool would: the
# preview's toggle ("Ferramentas do …") pressed over the accessibility bus, then waits until it
# reads "Voltar" (the strip is shown). Usage: show-strip.py PID
import sys
import time

import pyatspi

TOGGLE = "Ferramentas do "
BACK = "Voltar"


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def buttons(app):
    found, level = [], [app]
    while level:
        nxt = []
        for node in level:
            if node is None:
                continue
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                found.append(node)
            nxt.extend(node)
        level = nxt
    return found


def button(pid, matches, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            for b in buttons(app):
                if matches(b.name or ""):
                    return b
        time.sleep(0.2)
    return None


def main():
    pid = int(sys.argv[1])
    toggle = button(pid, lambda name: name.startswith(TOGGLE), 20)
    if toggle is None:
        sys.exit("no toggle in the preview (is the pointer on the notch, an application with keys in front?)")
    toggle.queryAction().doAction(0)
    if button(pid, lambda name: name == BACK, 10) is None:
        sys.exit("the toggle did not show the strip")


main()
