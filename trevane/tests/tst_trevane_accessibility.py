#!/usr/bin/python3
"""The track editor as a screen reader sees it, through the accessibility bus
(AT-SPI) of a real display: Tab reaches panel 1, the arrows move the focused
accessible object from swatch to swatch, and Space selects the focused one.

Run inside an X display with a D-Bus session (tools/with-xvfb); the argument
is the trevane program. Keys are typed with xdotool.
"""

import os
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 10.0  # seconds for any one thing to happen


def wait_for(what, test):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        time.sleep(0.05)
    raise AssertionError("not within %.0f s: %s" % (TIMEOUT, what))


def find(node, role, name, depth=0):
    """The first object below node with this role name and accessible name."""
    if depth > 6:
        return None
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        if child.getRoleName() != "list":  # a panel's swatches hold nothing
            below = find(child, role, name, depth + 1)
            if below is not None:
                return below
    return None


def focused_entry(panel):
    """The name of the swatch of the panel that has the focus, or None."""
    for i in range(panel.childCount):
        entry = panel.getChildAtIndex(i)
        if entry is not None and entry.getState().contains(pyatspi.STATE_FOCUSED):
            return entry.name
    return None


def key(name):
    subprocess.run(["xdotool", "key", "--delay", "20", name], check=True)


def main():
    program = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)  # starts the accessibility bus
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env)
    checks = 0
    try:
        app = wait_for(
            "trevane on the accessibility bus",
            lambda: next(
                (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                 if a is not None and a.name.lower() == "trevane"),
                None,
            ),
        )
        panel = wait_for("the list 'Palette 1'", lambda: find(app, "list", "Palette 1"))
        source_first = find(app, "text", "Source first index")
        assert panel.childCount == 256, panel.childCount
        assert source_first is not None, "no text 'Source first index'"
        subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Trevane$"],
            check=True, stdout=subprocess.DEVNULL, timeout=TIMEOUT)
        wait_for("the window active",
                 lambda: app.getChildAtIndex(0).getState().contains(pyatspi.STATE_ACTIVE))
        checks += 1

        # Tab, as often as it takes, until panel 1 has the focus: its first
        # swatch is then the focused accessible object.
        assert focused_entry(panel) is None
        for _ in range(30):
            key("Tab")
            time.sleep(0.1)
            if focused_entry(panel):
                break
        assert focused_entry(panel) == "Palette 1 entry 0", focused_entry(panel)
        checks += 1

        key("Right")
        wait_for("entry 1 focused", lambda: focused_entry(panel) == "Palette 1 entry 1")
        key("Down")
        wait_for("entry 17 focused", lambda: focused_entry(panel) == "Palette 1 entry 17")
        entry = panel.getChildAtIndex(17)
        assert entry.getRoleName() == "list item", entry.getRoleName()
        assert entry.description.startswith("#111111, 0-29 tarmac"), entry.description
        assert not entry.getState().contains(pyatspi.STATE_SELECTED)
        checks += 1

        # Space: a plain click on the focused swatch, which selects it alone.
        key("space")
        wait_for("entry 17 selected",
                 lambda: panel.getChildAtIndex(17).getState().contains(pyatspi.STATE_SELECTED))
        text = source_first.queryText()
        assert text.getText(0, -1) == "17", text.getText(0, -1)
        assert not panel.getChildAtIndex(1).getState().contains(pyatspi.STATE_SELECTED)
        assert focused_entry(panel) == "Palette 1 entry 17"
        checks += 1
    except AssertionError as error:
        print("FAIL: %s" % error)
        print("%d passed, 1 failed" % checks)
        return 1
    finally:
        process.terminate()
        process.wait(timeout=TIMEOUT)
    print("%d passed, 0 failed" % checks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
