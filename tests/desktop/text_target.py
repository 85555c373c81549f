"""A window with one text field that holds the keyboard focus, for the direct paste tests.

    text_target.py STATE_FILE

Every change of the field's text and every loss of the focus is written to STATE_FILE as JSON:
{"text": ..., "focus_outs": n, "window": X window id}. The process ends when its window closes.
"""
import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, Gtk  # noqa: E402  (GdkX11 gives the X window id)

state_file = sys.argv[1]
state = {"text": "", "focus_outs": 0, "window": 0}


def save():
    temporary = state_file + ".new"
    with open(temporary, "w", encoding="utf-8") as out:
        json.dump(state, out)
    os.replace(temporary, state_file)


def on_changed(entry):
    state["text"] = entry.get_text()
    save()


def on_focus_out(*_):
    state["focus_outs"] += 1
    save()
    return False


window = Gtk.Window(title="Keyzel test target")
window.set_default_size(400, 60)
window.move(40, 700)
entry = Gtk.Entry()
entry.connect("changed", on_changed)
window.connect("focus-out-event", on_focus_out)
window.connect("destroy", Gtk.main_quit)
window.add(entry)
window.show_all()
state["window"] = GdkX11.X11Window.get_xid(window.get_window())
save()
Gtk.main()
