# The push buttons of a running notch as an assistive tool reads them over the accessibility bus;
# shared by the benchmarks' helpers that press the notch's keys.
import time

import pyatspi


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


def wait_for(pid, matches, seconds):
    """The first button whose name `matches` accepts, with every button shown then; (None, [])
    when none showed within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            shown = buttons(app)
            for b in shown:
                if matches(b.name or ""):
                    return b, shown
        time.sleep(0.2)
    return None, []
