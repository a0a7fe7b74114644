#!/usr/bin/python3
"""A window that offers the files named on its command line as a drag
(text/uri-list), like a file manager does. The end-to-end tests drag from
it with xdotool. Prints "ready X Y" (the screen centre of its drag area)
once it is shown, and exits after the drop or after 30 seconds."""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

uris = [GLib.filename_to_uri(path, None) for path in sys.argv[1:]]

window = Gtk.Window(title="quillory-drag-source")
window.set_default_size(160, 120)
window.move(1100, 880)
area = Gtk.EventBox()
area.add(Gtk.Label(label="drag me"))
window.add(area)

area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()


def on_drag_data_get(_widget, _context, selection, _info, _time):
    selection.set_uris(uris)


def on_drag_end(_widget, _context):
    Gtk.main_quit()


def on_shown(_widget, _event):
    origin = window.get_window().get_origin()
    alloc = area.get_allocation()
    print(f"ready {origin.x + alloc.x + alloc.width // 2} {origin.y + alloc.y + alloc.height // 2}", flush=True)
    return False


area.connect("drag-data-get", on_drag_data_get)
area.connect("drag-end", on_drag_end)
window.connect("map-event", on_shown)
window.connect("destroy", Gtk.main_quit)
GLib.timeout_add_seconds(30, Gtk.main_quit)
window.show_all()
Gtk.main()
