#!/usr/bin/env python3
"""Prints, as one line of JSON, the accessibility tree of the running application named on the
command line, as the desktop's AT-SPI registry shows it to screen readers.

Exit status: 0 with the tree printed; 1 when the application did not appear on the bus within 30
seconds; 77 when the accessibility bus cannot be reached at all. Gives up after 60 seconds."""
import json
import signal
import sys
import time

signal.alarm(60)

try:
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.childCount
except Exception as error:  # no registry, no bus: nothing to test against
    print("accessibility bus unreachable: %s" % error, file=sys.stderr)
    sys.exit(77)


def node(accessible):
    if accessible is None:
        return {"role": "missing", "name": "", "showing": False, "children": []}
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "showing": accessible.getState().contains(pyatspi.STATE_SHOWING),
        "children": [node(accessible.getChildAtIndex(i)) for i in range(accessible.childCount)],
    }


deadline = time.monotonic() + 30
while True:
    for app in desktop:
        if app is not None and app.name == sys.argv[1]:
            print(json.dumps(node(app)))
            sys.exit(0)
    if time.monotonic() > deadline:
        print("no application named %r on the accessibility bus" % sys.argv[1], file=sys.stderr)
        sys.exit(1)
    time.sleep(0.2)
