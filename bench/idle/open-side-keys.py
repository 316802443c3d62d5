#!/usr/bin/env python3
# Opens the side keys of a running notch the way an assistive tool would: its chevron ("Ferramentas
# do app em uso") pressed over the accessibility bus, then waits until the keys stand beside the
# notch. Prints the names of the notch's other buttons then. Usage: open-side-keys.py PID
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from notch_buttons import wait_for  # noqa: E402

CHEVRON = "Ferramentas do app em uso"
CLOSE = "Fechar ferramentas"


def main():
    pid = int(sys.argv[1])
    chevron, _ = wait_for(pid, lambda name: name == CHEVRON, 20)
    if chevron is None:
        sys.exit("no chevron beside the notch (is an application with keys in front?)")
    chevron.queryAction().doAction(0)
    closer, shown = wait_for(pid, lambda name: name == CLOSE, 10)
    if closer is None:
        sys.exit("the chevron did not open the side keys")
    print(", ".join(b.name for b in shown if b.name != CLOSE))


main()
