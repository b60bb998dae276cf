#!/usr/bin/python3
"""Covers a part of the screen with a white window for a moment and takes it
away again, so that the windows below get an expose event.
Usage: cover_window.py X Y WIDTH HEIGHT"""
import sys
import time

from Xlib import X, display


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: cover_window.py X Y WIDTH HEIGHT")
    x, y, width, height = (int(value) for value in sys.argv[1:])
    screen = display.Display()
    root = screen.screen().root
    cover = root.create_window(x, y, width, height, 0, screen.screen().root_depth,
                               background_pixel=screen.screen().white_pixel, override_redirect=True)
    cover.map()
    screen.sync()
    time.sleep(0.3)
    cover.destroy()
    screen.sync()
    screen.close()


if __name__ == "__main__":
    main()
