#!/usr/bin/env python3
"""Writes the binding files a fresh store creates, from their layout, independently of the launcher.

Usage: keyboard_files.py nes | generic | psx | n64 | pad psx|snes|n64. Prints the fresh NES "keybinds.ini", the
generic one of the defaults, the fresh PS1 one, the N64 "input.cfg" of the defaults, or a fresh gamepad "input.ini" of a console. Key names are SDL's, taken from libSDL2.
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


PAD_SEEDS = {
    "psx": ["; PSXZorvat input mapping. PSX buttons are active when any listed",
            "; source is pressed. Per-device overrides live in [mapping.<guid>].",
            "; [gamepads] lists previously used pads (guid = display name).", "", "[controller]", "enabled = true",
            "device = 0", "deadzone = 3277", ""],
    "snes": ["; sneszorvat input mapping. A SNES button is active when any listed",
             "; source is pressed. Per-device overrides live in [mapping.<guid>],",
             "; keyed by SDL joystick GUID so each controller keeps its own layout.",
             "; [gamepads] lists previously used pads (guid = display name).", ""],
    "n64": ["; tamberlin input mapping. An N64 input is active when its listed source is",
            "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL",
            "; joystick GUID so each controller keeps its own layout.",
            "; [gamepads] lists previously used pads (guid = display name).",
            "; Keyboard binds are NOT here \u2014 they stay in the runners' own input.cfg.", ""],
}
PAD_ROWS = {
    "psx": [("up", "dpup"), ("down", "dpdown"), ("left", "dpleft"), ("right", "dpright"), ("triangle", "y"),
            ("circle", "b"), ("cross", "a"), ("square", "x"), ("l1", "leftshoulder"), ("l2", "lefttrigger"),
            ("r1", "rightshoulder"), ("r2", "righttrigger"), ("l3", "leftstick"), ("r3", "rightstick"),
            ("start", "start"), ("select", "back"), ("ls_up", "lefty-"), ("ls_down", "lefty+"),
            ("ls_left", "leftx-"), ("ls_right", "leftx+"), ("rs_up", "righty-"), ("rs_down", "righty+"),
            ("rs_left", "rightx-"), ("rs_right", "rightx+")],
    "snes": [("up", "dpup"), ("down", "dpdown"), ("left", "dpleft"), ("right", "dpright"), ("select", "back"),
             ("start", "start"), ("a", "b"), ("b", "a"), ("x", "y"), ("y", "x"), ("l", "leftshoulder"),
             ("r", "rightshoulder")],
    "n64": [("a", "a"), ("b", "b"), ("z", "lefttrigger+"), ("start", "start"), ("dpad_up", "dpup"),
            ("dpad_down", "dpdown"), ("dpad_left", "dpleft"), ("dpad_right", "dpright"), ("l", "leftshoulder"),
            ("r", "rightshoulder"), ("c_up", "righty-"), ("c_down", "righty+"), ("c_left", "rightx-"),
            ("c_right", "rightx+"), ("stick_up", "lefty-"), ("stick_down", "lefty+"), ("stick_left", "leftx-"),
            ("stick_right", "leftx+")],
}


def pad(console):
    rows = PAD_ROWS[console]
    width = 9 if console == "psx" else max(11, max(len(key) for key, _ in rows))
    return PAD_SEEDS[console] + ["[mapping]"] + ["%-*s = %s" % (width, key, source) for key, source in rows] + [""]


PSX_ACTIONS = ["up", "down", "left", "right", "triangle", "circle", "cross", "square", "l1", "l2", "r1", "r2", "l3",
               "r3", "start", "select", "ls_up", "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left",
               "rs_right"]
PSX_DEFAULTS = [82, 81, 80, 79, 4, 22, 27, 29, 20, 8, 26, 21, 23, 28, 40, 229, 82, 81, 80, 79, 0, 0, 0, 0]


def psx():
    lines = ["# PSXZorvat Keyboard Keybinds (keyboard -> DualShock).",
             "# Written by the launcher in the format of the game runtime's keyboard file,",
             "# also read/regenerated by the game's own runtime. Edit values and",
             "# restart, or rebind live in the launcher's Controls page.",
             '# Use SDL key names, or "None" to leave an input unbound.', ""]
    for number in range(1, 6):
        lines.append("[player%d]" % number)
        lines += ["%-9s = %s" % (action, name(code)) for action, code in zip(PSX_ACTIONS, PSX_DEFAULTS)]
        lines.append("")
    return lines


N64_INPUTS = ["A", "B", "Z", "START", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "L", "R", "C_UP", "C_DOWN",
              "C_LEFT", "C_RIGHT", "STICK_UP", "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT"]
N64_KB = [["key:27"], ["key:29"], ["key:225", "key:44"], ["key:40", "key:88"], ["key:82"], ["key:81"], ["key:80"],
          ["key:79"], ["key:20"], ["key:8"], ["key:12"], ["key:14"], ["key:13"], ["key:15"], ["key:26"], ["key:22"],
          ["key:4"], ["key:7"]]
N64_PAD = [["button:0"], ["button:1"], ["axis+:4", "axis+:5"], ["button:6"], ["button:11"], ["button:12"],
           ["button:13"], ["button:14"], ["button:9"], ["button:10"], ["axis-:3"], ["axis+:3"], ["axis-:2"],
           ["axis+:2"], ["axis-:1"], ["axis+:1"], ["axis-:0"], ["axis+:0"]]


def n64():
    lines = ["# Game input bindings - managed by the launcher's",
             "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>",
             "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)",
             "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none"]
    for device, table in (("kb", N64_KB), ("pad", N64_PAD)):
        for input_name, fields in zip(N64_INPUTS, table):
            lines += ["%s.%s.%d=%s" % (device, input_name, slot, field) for slot, field in enumerate(fields)]
    return lines


def main():
    if sys.argv[1] == "pad":
        lines = pad(sys.argv[2])
    else:
        lines = {"nes": nes, "generic": generic, "psx": psx, "n64": n64}[sys.argv[1]]()
    sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())
