#!/usr/bin/python3
"""Asks a window to close, as a window manager's close button does: a
WM_DELETE_WINDOW client message. Usage: send_close.py WINDOW_ID"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: send_close.py WINDOW_ID")
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    # A round trip, not just a flush: the server may drop requests it has not read
    # yet when the connection closes.
    screen.sync()
    screen.close()


if __name__ == "__main__":
    main()
