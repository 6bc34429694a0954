#!/usr/bin/env python3
"""Writes the keyboard binding files a fresh store creates, from their layout, independently of the launcher.

Usage: keyboard_files.py nes | generic. Prints the fresh NES "keybinds.ini" or the generic one of the
defaults. Key names are SDL's, taken from libSDL2 itself.
"""
import ctypes
import ctypes.util
import sys

SDL = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
SDL.SDL_GetScancodeName.restype = ctypes.c_char_p
SDL.SDL_GetScancodeName.argtypes = [ctypes.c_int]


def name(code):
    if code == 0:
        return "None"
    if 513 <= code <= 517:
        return "Mouse%d" % (code - 512)
    text = SDL.SDL_GetScancodeName(code).decode()
    return text or "None"


NES_ACTIONS = ["up", "down", "left", "right", "a", "b", "start", "select"]
NES_P1 = [82, 81, 80, 79, 29, 27, 40, 49]
NES_P2 = [26, 22, 4, 7, 14, 15, 49, 229]
RUNNER_ORDER = ["a", "b", "select", "start", "up", "down", "left", "right"]
CAMERA = [("look_up", 96), ("look_down", 90), ("look_left", 92), ("look_right", 94), ("roll_left", 95),
          ("roll_right", 97), ("zoom_in", 87), ("zoom_out", 86), ("sprite_smaller", 89), ("sprite_larger", 91),
          ("reset", 93), ("toggle", 98)]


def nes():
    lines = ["# NES Controller Keybinds", "# Edit key names to customize. Use SDL key names.",
             "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right",
             "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift", ""]
    for number, keys in ((1, NES_P1), (2, NES_P2)):
        lines.append("[player%d]" % number)
        for action in RUNNER_ORDER:
            lines.append("%s = %s" % (action, name(keys[NES_ACTIONS.index(action)])))
        lines.append("")
    lines += ["[zapper]", "# Mouse as the Zapper light gun (default on for Zapper games):",
              "# left click = trigger, mouse position = aim.  Set false to disable.", "mouse = true",
              "# Show a crosshair at the aim point (and hide the OS cursor).", "crosshair = true", ""]
    lines += ["[camera]", "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick."]
    lines += ["%s = %s" % (row, name(code)) for row, code in CAMERA]
    lines.append("")
    lines += ["# Gamepad bindings (SDL game-controller button names).",
              '# Values may list multiple buttons separated by commas, e.g. "a,b".',
              "# Valid names: a b x y back start guide leftshoulder rightshoulder",
              '#   leftstick rightstick dpup dpdown dpleft dpright (use "none" to unbind).',
              "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.",
              "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).", ""]
    for number in (1, 2):
        lines += ["[gamepad%d]" % number, "a = a,b", "b = x,y", "select = back", "start = start", "up = dpup",
                  "down = dpdown", "left = dpleft", "right = dpright", "deadzone = 16000", "analog = true", ""]
    return lines


BUTTONS = ["a", "b", "x", "y", "l", "r", "start", "select", "up", "down", "left", "right", "l2", "r2", "l3", "r3"]
DEFAULT_ROW = [27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0]


def generic():
    lines = ["# Controller Keybinds", "# Edit values to customize. Restart the game to apply.",
             "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,",
             "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,",
             '# Backspace, Escape, Backslash. Use "None" to leave a button unbound.', "#",
             "# l2/r2/l3/r3 are only used by systems with a deeper button set than",
             "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.", "#",
             "# Both players default to the same keys. Only a player whose Input",
             "# source is Keyboard reads them, so this is not a conflict unless you",
             "# put BOTH players on the keyboard -- rebind one if you do.", ""]
    for number in (1, 2):
        lines.append("[player%d]" % number)
        lines += ["%-7s = %s" % (button, name(code)) for button, code in zip(BUTTONS, DEFAULT_ROW)]
        lines.append("")
    return lines


def main():
    lines = {"nes": nes, "generic": generic}[sys.argv[1]]()
    sys.stdout.write("".join(line + "\n" for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
