// NESZORVAT_UI_SCRIPT, for tests of the overlays in a real window: commands split at ";", one carried out per
// pass of the window loop that draws the overlays (passes in which the game is held count too):
//   wait:N        N passes
//   pad:TOKENS    the virtual controller holds these --virtual-pad inputs, joined by "+" ("-" none), until
//                 the next pad:
//   mouse:X,Y     the pointer moves to X,Y in window pixels
//   click:X,Y     the pointer moves to X,Y and the left button goes down and up there
//   tap:KEY       the key (an SDL key name, such as Down or F7) goes down and up within this pass
//   shot:FILE     the drawable as it is about to be presented, as a PNG
//   quit          an SDL quit event
// Each prints "[cyc script] pass=%ld frames=%ld %s"; an unknown command ends the script.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/output/png_writer.h"
#include "host/window/cyc_sdl.h"
#include "host/window/cyc_ui.h"
#include "ui/cyc_ui_menu.h"

namespace {

struct UiScript {
    std::vector<std::string> commands;
    size_t next;
    long pass;
    long wait;
    bool started;
    std::string shot; // taken at the end of this pass
    SDL_Joystick* joystick;
    int index = -1;
};

// The one script: the window loop's slots that run it carry no user pointer.
UiScript s_script;

long frames() {
    const CycUiHost* host = cyc_ui_host();
    return host && host->frames_done ? static_cast<long>(host->frames_done()) : 0;
}

void report(UiScript& script, const std::string& command) {
    std::printf("[cyc script] pass=%ld frames=%ld %s\n", script.pass, frames(), command.c_str());
    std::fflush(stdout);
}

void start(UiScript& script) {
    script.started = true;
    const char* given = std::getenv("NESZORVAT_UI_SCRIPT");
    if (!given || !given[0]) return;
    std::string text = given;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(';', at), text.size());
        if (end > at) script.commands.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 21;
    desc.name = "NESZorvat script controller";
    script.index = SDL_JoystickAttachVirtualEx(&desc);
    if (script.index >= 0) script.joystick = SDL_JoystickOpen(script.index);
    if (!script.joystick)
        std::fprintf(stderr, "NESZORVAT_UI_SCRIPT: no virtual controller: %s\n", SDL_GetError());
}

bool hold(UiScript& script, const std::string& tokens) {
    std::string line = "0";
    if (tokens != "-") {
        line += " ";
        for (char c : tokens)
            line += c == '+' ? ' ' : c;
    }
    std::vector<CycPadStep> steps;
    if (!cyc_vpad_parse({line}, "NESZORVAT_UI_SCRIPT", &steps) || steps.size() != 1) return false;
    if (!script.joystick) return true;
    for (int button = 0; button < 21; ++button)
        SDL_JoystickSetVirtualButton(script.joystick, button, (steps[0].buttons >> button) & 1);
    for (int axis = 0; axis < 6; ++axis)
        SDL_JoystickSetVirtualAxis(script.joystick, axis, steps[0].axes[axis]);
    return true;
}

bool point(const std::string& text, int* x, int* y) {
    char* end = nullptr;
    *x = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    if (end == text.c_str() || *end != ',') return false;
    const char* second = end + 1;
    *y = static_cast<int>(std::strtol(second, &end, 10));
    return end != second && *end == 0;
}

// Pushed as the window's own events: SDL turns them into the picture's coordinates as it does the system's.
bool pointer(SDL_Window* window, const std::string& where, bool click) {
    int x = 0, y = 0;
    if (!point(where, &x, &y)) return false;
    const Uint32 id = window ? SDL_GetWindowID(window) : 0;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    if (!click) return true;
    for (const bool down : {true, false}) {
        SDL_Event button{};
        button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.button.windowID = id;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        SDL_PushEvent(&button);
    }
    return true;
}

bool tap(SDL_Window* window, const std::string& name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    for (const bool down : {true, false}) {
        SDL_Event key{};
        key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        key.key.windowID = window ? SDL_GetWindowID(window) : 0;
        key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.scancode = code;
        key.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&key);
    }
    return true;
}

} // namespace

void cyc_ui_script_pass(SDL_Window* window) {
    UiScript& script = s_script;
    if (!script.started) start(script);
    ++script.pass;
    if (script.wait > 0) {
        --script.wait;
        return;
    }
    if (script.next >= script.commands.size()) return;
    const std::string command = script.commands[script.next++];
    report(script, command);
    if (command.rfind("wait:", 0) == 0) {
        script.wait = std::strtol(command.c_str() + 5, nullptr, 10) - 1;
    } else if (command.rfind("pad:", 0) == 0) {
        if (!hold(script, command.substr(4))) script.next = script.commands.size();
    } else if (command.rfind("mouse:", 0) == 0 || command.rfind("click:", 0) == 0) {
        const bool click = command[0] == 'c';
        if (!pointer(window, command.substr(6), click)) script.next = script.commands.size();
    } else if (command.rfind("tap:", 0) == 0) {
        if (!tap(window, command.substr(4))) script.next = script.commands.size();
    } else if (command.rfind("shot:", 0) == 0) {
        script.shot = command.substr(5);
    } else if (command == "quit") {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else {
        std::printf("NESZORVAT_UI_SCRIPT: unknown command %s\n", command.c_str());
        std::fflush(stdout);
        script.next = script.commands.size();
    }
}

void cyc_ui_script_shot(SDL_Renderer* renderer) {
    UiScript& script = s_script;
    if (script.shot.empty() || !renderer) return;
    const std::string path = script.shot;
    script.shot.clear();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    int read = -1;
    {
        const CycUiFullOutput full(renderer);
        read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    }
    if (read != 0 || zp_png_write_argb(path.c_str(), pixels.data(), width, height, width) != 0)
        std::fprintf(stderr, "NESZORVAT_UI_SCRIPT: cannot write %s\n", path.c_str());
}

void cyc_ui_script_stop() {
    UiScript& script = s_script;
    if (script.joystick) SDL_JoystickClose(script.joystick);
    script.joystick = nullptr;
    if (script.index >= 0) SDL_JoystickDetachVirtual(script.index);
    script.index = -1;
    script.commands.clear();
    script.next = 0;
    script.started = false;
}
