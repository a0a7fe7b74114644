#!/usr/bin/python3
"""Asks an X window to close, as a window manager's close button does:
sends it WM_DELETE_WINDOW once a line arrives on standard input, so that
the caller can time the close to the millisecond.
Usage: close_window.py WINDOW_ID"""

import sys

from Xlib import X, display, protocol

shown = display.Display()
window = shown.create_resource_object("window", int(sys.argv[1]))
protocols = shown.intern_atom("WM_PROTOCOLS")
delete = shown.intern_atom("WM_DELETE_WINDOW")
message = protocol.event.ClientMessage(
    window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
)
sys.stdin.readline()
window.send_event(message, event_mask=X.NoEventMask)
shown.flush()
