#!/usr/bin/env python3
"""read_tree.py: what a screen reader finds of the running program's main
window over AT-SPI. Prints the header fields and the message text, then
presses the Next button through its accessible action and prints them again.
Exits 1 when a part is missing or Next changes nothing."""
import sys
import time

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if test(node):
            return node
        for child in node:
            found = find(child, test, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while we walked
        return None
    return None


def app_window():
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and "kestrelon" in (app.name or "").lower():
                for window in app:
                    if window is not None and "Kestrelon" in (window.name or ""):
                        return window
        time.sleep(0.1)
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def read(window):
    header = find(window, lambda n: n.name == "Message header")
    message = find(window, lambda n: n.getRole() == pyatspi.ROLE_DOCUMENT_FRAME
                   or (n.name or "").startswith("Message:"))
    if header is None or message is None:
        return None
    fields = {field.name: text_of(field) for field in header}
    return fields, message.name, text_of(message)


def press_and_listen(button):
    """Presses the button and returns the events the message object sent
    meanwhile, as a screen reader hears them."""
    from gi.repository import GLib
    heard = []

    def on_event(event):
        source = event.source
        if source is not None and (source.name or "").startswith("Message"):
            heard.append((event.type, source.name))

    kinds = ["object:property-change:accessible-name", "object:text-changed"]
    pyatspi.Registry.registerEventListener(on_event, *kinds)
    GLib.timeout_add(300, lambda: button.queryAction().doAction(0) and False)
    GLib.timeout_add(3000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, *kinds)
    return heard


def main():
    window = app_window()
    if window is None:
        sys.exit("FAIL: no Kestrelon window on the accessibility bus")
    first = None
    for _ in range(100):
        first = read(window)
        if first and first[0].get("From"):
            break
        time.sleep(0.1)
    if not first:
        sys.exit("FAIL: no header panel or message in the accessibility tree")
    fields, name, text = first
    print("fields:", fields)
    print("message:", name, "|", text.splitlines()[:3])
    wanted = ["From", "To", "Subject", "Date", "Conference", "BBS", "Status", "Number"]
    if list(fields) != wanted:
        sys.exit("FAIL: header fields %s" % list(fields))
    if not fields["From"] or not text.strip():
        sys.exit("FAIL: empty header or message")
    button = find(window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Next")
    if button is None:
        sys.exit("FAIL: no Next button")
    heard = press_and_listen(button)
    print("heard:", heard)
    if not any(kind.startswith("object:property-change:accessible-name")
               and name.startswith("Message:") for kind, name in heard):
        sys.exit("FAIL: Next announced no new message name")
    second = None
    for _ in range(50):
        time.sleep(0.1)
        second = read(window)
        if second and second[2] != text:
            break
    print("after Next:", second[0]["Number"], second[1], "|", second[2].splitlines()[:3])
    if second[2] == text or second[0]["Number"] == fields["Number"]:
        sys.exit("FAIL: Next changed nothing a screen reader reads")
    print("ok")


main()
