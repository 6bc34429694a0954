"""Writes the settings file of the default settings, from the file's documented layout and default values,
with the key and controller names taken from SDL itself."""
import ctypes
import ctypes.util
import sys

sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
for function in ("SDL_GetScancodeName", "SDL_GameControllerGetStringForButton",
                 "SDL_GameControllerGetStringForAxis"):
    getattr(sdl, function).restype = ctypes.c_char_p
    getattr(sdl, function).argtypes = [ctypes.c_int]


def key_text(code):
    name = sdl.SDL_GetScancodeName(code) if 0 < code < 512 else None
    return name.decode() if name else "None"


def button_name(button):
    name = sdl.SDL_GameControllerGetStringForButton(button)
    return name.decode() if name else "?"


def pad_text(code):
    if 1 <= code <= 99:
        name = sdl.SDL_GameControllerGetStringForButton(code - 1)
        return name.decode() if name else "none"
    if 100 <= code <= 999:
        name = sdl.SDL_GameControllerGetStringForAxis(code // 2 - 50)
        return (name.decode() if name else "none") + ("+" if code % 2 else "-")
    if code > 1000 and (code - 1000) & 0x1FFFFF:
        return "+".join(button_name(b) for b in range(21) if (code - 1000) >> b & 1)
    return "none"


# Scancodes and controller buttons by their numbers in SDL's enums.
Z, X, BACKSLASH, RETURN, RIGHT, LEFT, DOWN, UP = 29, 27, 49, 40, 79, 80, 81, 82
D, ESCAPE, TAB, F7, F8, F11, F12 = 7, 41, 43, 64, 65, 68, 69
PAD_A, PAD_X, PAD_BACK, PAD_START = 1, 3, 5, 7
PAD_LB, PAD_RB, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT = 10, 11, 12, 13, 14, 15
RIGHT_TRIGGER_PLUS = 100 + 2 * 5 + 1
BACK_LEFTSTICK = 1000 + (1 << 4) + (1 << 7)
BACK_RIGHTSTICK = 1000 + (1 << 4) + (1 << 8)

BUTTONS = ["a", "b", "select", "start", "up", "down", "left", "right"]
SHORTCUTS = ["disk", "menu", "fast_forward", "screenshot", "fullscreen", "state_menu", "rewind"]
PLAYER_KEYS = [[Z, X, BACKSLASH, RETURN, UP, DOWN, LEFT, RIGHT], [0] * 8]
PLAYER_PADS = [PAD_A, PAD_X, PAD_BACK, PAD_START, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT]
SHORTCUT_KEYS = [D, ESCAPE, TAB, F12, F11, F7, F8]
SHORTCUT_PADS = [PAD_LB, PAD_RB, RIGHT_TRIGGER_PLUS, 0, 0, BACK_LEFTSTICK, BACK_RIGHTSTICK]

out = []
w = out.append
w("# NESZorvat cycle-backend settings: the launcher, the in-game menu and the\n"
  "# window write this file. Keys are SDL key and controller names.\n")
w("[Display]\nWindowScale = %d\nFullscreen = %d\nIntegerScale = %d\nLinearFilter = %d\nSharpFilter = %d\n"
  "VSync = %d\n" % (3, 0, 1, 0, 0, 1))
w("HdPackEnabled = %d\nHdPackDir = %s\n" % (1, ""))
w("[Audio]\nEnabled = %d\nVolume = %d\nSynthesis = %s\n" % (1, 100, "legacy"))
w("[Input]\n")
for player, source in ((1, 1), (2, 2)):
    w("Player%dSource = %d\nPlayer%dDevice = %s\nPlayer%dDeadzone = %d\n" % (player, source, player, "", player, 30))
w("[Launcher]\nSkipLauncher = %d\n" % 0)
w("[Rewind]\nEnabled = %d\nDepth = %d\nInterval = %d\n" % (1, 100, 4))
w("[Netplay]\nPlayerName = %s\n" % "")
w("[Zapper]\nMouse = %d\nCrosshair = %d\n" % (1, 1))
w("[FDS]\n# on, off, or default (the game's own setting)\n")
w("# the FDS BIOS file, any name (checked by size and CRC); empty: the launcher asks for it\nBios = %s\n" % "")
for player in (1, 2):
    w("[Keyboard.Player%d]\n" % player)
    for name, key in zip(BUTTONS + ["l", "r"], PLAYER_KEYS[player - 1] + [0, 0]):
        w("%s = %s\n" % (name, key_text(key)))
    w("[Gamepad.Player%d]\n" % player)
    for name, pad in zip(BUTTONS + ["l", "r"], PLAYER_PADS + [0, 0]):
        w("%s = %s\n" % (name, pad_text(pad)))
w("[Keyboard.Shortcuts]\n")
for name, key in zip(SHORTCUTS, SHORTCUT_KEYS):
    w("%s = %s\n" % (name, key_text(key)))
w("[Gamepad.Shortcuts]\n")
for name, pad in zip(SHORTCUTS, SHORTCUT_PADS):
    w("%s = %s\n" % (name, pad_text(pad)))
w("[Game]\nViewMode = %d\n" % 0)
sys.stdout.write("".join(out))
