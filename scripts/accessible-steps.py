#!/usr/bin/python3
"""Reads and drives a running program's window through its accessibility
(AT-SPI, on the session bus), step by step, each step waiting up to a
generous bound for what it needs; fails naming the first step that did not
come true.
    accessible-steps.py --bus       waits until the accessibility bus answers,
                                    starting it (before the program starts)
    accessible-steps.py PID STEP...
  shows:NAME        a control named NAME is showing (a label's name is its text)
  lacks:NAME        no control named NAME is showing (after a step that waited
                    for the window to be built)
  holds:NAME=TEXT   the text field named NAME holds exactly TEXT
  type:NAME=TEXT    sets the text field named NAME to TEXT, as a paste would
  press:NAME        presses the button named NAME
Debian's Python, whose modules include pyatspi (python3-pyatspi)."""
import sys
import time

from gi.repository import Gio, GLib

BOUND_SECONDS = 60


def application(pid):
    """The program's accessible application, once it has a window."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def find(node, name, roles):
    """The first showing control named name, of one of roles (any if
    none), depth first."""
    if (node.name == name and (not roles or node.getRole() in roles)
            and node.getState().contains(pyatspi.STATE_SHOWING)):
        return node
    for child in node:
        if child is not None:
            found = find(child, name, roles)
            if found is not None:
                return found
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def attempt(app, step):
    """True once the step has come true (or been done)."""
    kind, _, argument = step.partition(":")
    name, _, value = argument.partition("=")
    node = find(app, name, ROLES.get(kind, ()))
    if kind == "lacks":
        return node is None
    if node is None:
        return False
    if kind == "shows":
        return True
    if kind == "holds":
        return text_of(node) == value
    if kind == "type":
        return node.queryEditableText().setTextContents(value)
    if kind == "press":
        return node.queryAction().doAction(0)
    raise SystemExit(f"unknown step [{step}]")


def attempt_once(app, step):
    # A control may go away or change under a query while the window is
    # still being built; the next attempt asks again.
    try:
        return attempt(app, step)
    except (LookupError, RuntimeError, GLib.GError):
        return False


def wait_for_bus():
    """The session bus starts the accessibility bus on the first request for
    its address, and hands that address out before the bus may take
    connections; a program or an AT-SPI client that connects too early goes
    without accessibility, or ends."""
    deadline = time.monotonic() + BOUND_SECONDS
    while True:
        try:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                      "GetAddress", None, GLib.VariantType("(s)"),
                                      Gio.DBusCallFlags.NONE, -1, None)
            Gio.DBusConnection.new_for_address_sync(
                reply.unpack()[0],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None).close_sync(None)
            return 0
        except GLib.GError as error:
            if time.monotonic() > deadline:
                print(f"the accessibility bus did not answer within {BOUND_SECONDS} s: {error}")
                return 1
            time.sleep(0.1)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + BOUND_SECONDS
    app = None
    while app is None:
        app = application(pid)
        if app is None:
            if time.monotonic() > deadline:
                print(f"no accessible window of process {pid} within {BOUND_SECONDS} s")
                return 1
            time.sleep(0.1)
    for step in sys.argv[2:]:
        deadline = time.monotonic() + BOUND_SECONDS
        while not attempt_once(app, step):
            if time.monotonic() > deadline:
                print(f"step [{step}] did not come true within {BOUND_SECONDS} s")
                return 1
            time.sleep(0.1)
        print(f"accessible: {step}")
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--bus"]:
        sys.exit(wait_for_bus())
    # Only now: AT-SPI's client library gives up for good on a bus that
    # is not there yet.
    import pyatspi

    # What each kind of step acts on (a field's label may bear its name).
    FIELDS = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)
    ROLES = {"holds": FIELDS, "type": FIELDS, "press": (pyatspi.ROLE_PUSH_BUTTON,)}
    sys.exit(main())
