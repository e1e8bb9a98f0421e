#!/usr/bin/env python3
# WindowSteal.py <seconds> -- opens a small window of its own, gives it the keyboard focus
# (as switching to another program does) and keeps it for that long. Only libX11 is used.
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XSetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]


class ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]

REVERT_TO_PARENT = 2


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 3.0
    display = x11.XOpenDisplay(None)
    if not display:
        return 2
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 40, 40, 0, 0, 0)
    # Named like the game's window, so tests that wait for a display without other copies
    # of the game wait for this one too.
    hint = ClassHint(b"TrivornEngClass", b"TrivornEngClass")
    x11.XSetClassHint(display, window, ctypes.byref(hint))
    x11.XMapRaised(display, window)
    x11.XSync(display, 0)
    end = time.time() + seconds
    while time.time() < end:
        # Mapping takes a moment without a window manager; keep the focus where we put it.
        x11.XSetInputFocus(display, window, REVERT_TO_PARENT, 0)
        x11.XSync(display, 0)
        time.sleep(0.1)
    x11.XCloseDisplay(display)
    return 0


sys.exit(main())
