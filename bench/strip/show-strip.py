#!/usr/bin/env python3
# Shows the context strip in a running notch's hover preview the way an assistive tool would: the
# preview's toggle ("Ferramentas do …") pressed over the accessibility bus, then waits until it
# reads "Voltar" (the strip is shown). Usage: show-strip.py PID
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from notch_buttons import wait_for  # noqa: E402

TOGGLE = "Ferramentas do "
BACK = "Voltar"


def main():
    pid = int(sys.argv[1])
    toggle, _ = wait_for(pid, lambda name: name.startswith(TOGGLE), 20)
    if toggle is None:
        sys.exit("no toggle in the preview (is the pointer on the notch, an application with keys in front?)")
    toggle.queryAction().doAction(0)
    if wait_for(pid, lambda name: name == BACK, 10)[0] is None:
        sys.exit("the toggle did not show the strip")


main()
