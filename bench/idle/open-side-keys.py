#!/usr/bin/env python3
# Opens the side keys of a running notch the way an assistive tool would: its chevron ("Ferramentas
# do app em uso") pressed over the accessibility bus, then waits until the keys stand beside the
# notch. Prints the names of the notch's other buttons then. Usage: open-side-keys.py PID
import sys
import time

import pyatspi

CHEVRON = "Ferramentas do app em uso"
CLOSE = "Fechar ferramentas"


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


def named(pid, name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            shown = buttons(app)
            for b in shown:
                if b.name == name:
                    return b, shown
        time.sleep(0.2)
    return None, []


def main():
    pid = int(sys.argv[1])
    chevron, _ = named(pid, CHEVRON, 20)
    if chevron is None:
        sys.exit("no chevron beside the notch (is an application with keys in front?)")
    chevron.queryAction().doAction(0)
    closer, shown = named(pid, CLOSE, 10)
    if closer is None:
        sys.exit("the chevron did not open the side keys")
    print(", ".join(b.name for b in shown if b.name != CLOSE))


main()
