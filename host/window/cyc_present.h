// Putting the emulated frame on screen: the picture through a shader preset or SDL's copy with the Zapper's
// crosshair and the overlays (`show`), the present step with its skip rules and picture files, the pacing
// step, and the optional in-between pictures of a game that draws its own while the next frame is emulated
// on a second thread. The window loop fills its presentation record and hands it to the steps; main thread
// only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "hardware/cyc_machine.h"
#include "host/settings/cyc_settings.h"
#include "host/window/cyc_chat.h"
#include "host/window/cyc_pacing.h"
#include "host/window/cyc_shader.h"
#include "host/window/sdl2.h"

// The in-between schedule, in performance-counter ticks.
struct CycInBetween {
    bool active;
    uint64_t start;    // S: the base the pictures count from
    uint64_t interval; // I
    uint64_t period;   // P
    uint64_t next;     // n: the next picture's index
    uint64_t cost;     // C: smoothed time a picture takes to show; 0 before the first
};

// The "nes-emulation" thread that runs a frame while the main thread shows in-between pictures.
struct CycEmulationThread {
    SDL_Thread* thread;
    SDL_sem* go;   // posted by the main thread: run one frame
    SDL_sem* done; // posted by the thread when the frame ran
    bool quit;
    bool failed; // the thread or a semaphore could not be made: frames run on the main thread
};

// The window's presentation, which every step below is handed.
struct CycPresentation {
    SDL_Window* window;
    SDL_Renderer* renderer;
    zp_sdl2_state* texture;      // the picture texture; made by `show` when missing
    const CycSettings* settings; // LinearFilter, SharpFilter, Shader, Crosshair, VSync; null: the defaults
    const CycChat* chat;         // the chat overlay drawn over the picture; null none
    CycChatCanvas chat_canvas;
    CycShader* shader;
    bool shader_tried;    // cleared by the loop after the renderer lost its targets
    bool shader_drawn;    // the last picture went through the shader
    int picture_rendered; // 1: the picture came from the machine, 0: from the game's hook
    bool pointer_hidden;
    int aim_x = -1, aim_y = -1; // the crosshair in picture pixels; -1 none
    CycZapperState zapper;      // copied before a frame runs on the emulation thread
    bool emu_frame_active;
    bool vsync_supported, vsync_active;
    // Marks of the last emulated frame: its start (before the frame-begin hook), after emulation, after the
    // frame-end hooks.
    uint64_t pace_frame_start, pace_emu_done, pace_extras_done;
    CycInBetween ib;
    CycEmulationThread emu;
    CycPacingLogs pacing_logs;
    // --present-out FILE --present-every N.
    std::string out;
    int32_t out_every;
    uint64_t ib_due; // when the next picture of a game's in-between presenter is due, without vsync
};

// --- cyc_present/show.cpp ---

// Draws one picture and the overlays into the renderer; nothing when the texture cannot be prepared.
void show(CycPresentation* present);

// --- cyc_present/steps.cpp ---

// Window runs with --present-out FILE --present-every N.
void cyc_present_set_output(CycPresentation* present, const char* path, int32_t every);
// Before every present step: follows the display's rate, and switches vsync off for fast passes.
void cyc_present_vsync(CycPresentation* present, bool fast);
// Shows and presents the pass's frame unless a skip rule holds; `pass` counts every pass from 0, held ones
// included. Returns whether it presented.
bool cyc_present_step(CycPresentation* present, CycPacer* pacer, const CycPassKind& pass, long pass_number,
                      long frames_done);
// After the pass's bookkeeping: in-between pictures when the game has them, then the wait.
void cyc_pacing_step(CycPresentation* present, CycPacer* pacer, const CycPassKind& pass,
                     const CycPaceClock& clock);

// --- cyc_present/in_between.cpp ---

// Draws in-between pictures until the next would pass `deadline` (UINT64_MAX: until all are shown).
void ib_present(CycPresentation* present, uint64_t deadline);
// Whether the game's extras draw in-between pictures at a rate of their own.
bool cyc_present_has_in_between();
// Runs the frame: on the "nes-emulation" thread while the main thread shows in-between pictures, when a
// schedule is pending and the game has them; else here.
void cyc_present_run_frame(CycPresentation* present, bool fast_forward, bool uncapped);
// Stops the emulation thread.
void cyc_present_shutdown(CycPresentation* present);
