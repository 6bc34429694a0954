// Putting the emulated frame on screen: the picture through a shader preset or SDL's copy with the Zapper's
// crosshair and the overlays (`show`), the present step with its skip rules and picture files, the pacing
// step, and the optional in-between pictures of a game that draws its own while the next frame is emulated
// on a second thread. The window loop sets the globals below and calls the steps; main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "hardware/cyc_machine.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_pacing.h"
#include "host/window/cyc_shader.h"
#include "host/window/sdl2.h"

extern SDL_Window* s_win;
extern SDL_Renderer* s_ren;
extern zp_sdl2_state* s_pres;              // the picture texture; made by `show` when missing
extern const CycSettings* s_show_settings; // LinearFilter, SharpFilter, Shader, Crosshair, VSync
extern CycShader* s_shader;
extern bool s_shader_tried;    // cleared by the loop after the renderer lost its targets
extern bool s_shader_drawn;    // the last picture went through the shader
extern int s_picture_rendered; // 1: the picture came from the machine, 0: from the game's hook
extern bool s_pointer_hidden;
extern int s_aim_x, s_aim_y;            // the crosshair in picture pixels; -1 none
extern CycZapperState s_present_zapper; // copied before a frame runs on the emulation thread
extern bool s_emu_frame_active;
extern bool s_vsync_supported, s_vsync_active;
// Marks of the last emulated frame: its start (before the frame-begin hook), after emulation, after the
// frame-end hooks.
extern uint64_t s_pace_frame_start, s_pace_emu_done, s_pace_extras_done;

// The in-between schedule, in performance-counter ticks.
struct CycInBetween {
    bool active;
    uint64_t start;    // S: the base the pictures count from
    uint64_t interval; // I
    uint64_t period;   // P
    uint64_t next;     // n: the next picture's index
    uint64_t cost;     // C: smoothed time a picture takes to show; 0 before the first
};
extern CycInBetween s_ib;

// --- cyc_present/show.cpp ---

// Draws one picture and the overlays into the renderer; nothing when the texture cannot be prepared.
void show();

// --- cyc_present/steps.cpp ---

// Window runs with --present-out FILE --present-every N.
void cyc_present_set_output(const char* path, int32_t every);
// Before every present step: follows the display's rate, and switches vsync off for fast passes.
void cyc_present_vsync(bool fast);
// Shows and presents the pass's frame unless a skip rule holds; `pass` counts every pass from 0, held ones
// included. Returns whether it presented.
bool cyc_present_step(CycPacer* pacer, const CycPassKind& pass, long pass_number, long frames_done);
// After the pass's bookkeeping: in-between pictures when the game has them, then the wait.
void cyc_pacing_step(CycPacer* pacer, const CycPassKind& pass, const CycPaceClock& clock);

// --- cyc_present/in_between.cpp ---

// Draws in-between pictures until the next would pass `deadline` (UINT64_MAX: until all are shown).
void ib_present(uint64_t deadline);
// Whether the game's extras draw in-between pictures at a rate of their own.
bool cyc_present_has_in_between();
// Runs the frame: on the "nes-emulation" thread while the main thread shows in-between pictures, when a
// schedule is pending and the game has them; else here.
void cyc_present_run_frame(bool fast_forward, bool uncapped);
// Stops the emulation thread.
void cyc_present_shutdown();
