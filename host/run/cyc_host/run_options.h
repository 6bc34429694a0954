// Everything the command line says about a run. Texts point into the argument vector; null means not given.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hardware/cyc_machine.h"
#include "host/game/cyc_fds.h"

// What a headless run without --frames runs.
constexpr int32_t kDefaultHeadlessFrames = 600;

// Both ends included.
struct FrameRange {
    int32_t first = 0;
    int32_t last = INT32_MAX;

    bool contains(int32_t frame) const { return frame >= first && frame <= last; }
};

// A file that is written at one frame.
struct FileAtFrame {
    const char* path = nullptr;
    int32_t frame = -1;

    bool due(int32_t now) const { return path && frame == now; }
};

// A picture file that is written at the end, and under numbered names every so many frames.
struct PictureSeries {
    const char* path = nullptr;
    int32_t every = 0;

    bool due(int32_t frame) const { return path && every > 0 && frame % every == 0; }
};

struct MachineOptions {
    bool interp_only = false;
    int32_t alignment = 0;
    CycRamInit ram_init = kRamInitPattern;
    CycRegion region = kRegionNtsc;
    CycConsole console = kConsoleDefault;
    uint32_t zapper_port = 0;
    std::optional<uint32_t> extra_scanlines;
};

struct SaveOptions {
    bool no_save = false;
    const char* cartridge = nullptr;
    const char* datach = nullptr;
};

struct BarcodeOptions {
    const char* digits = nullptr;
    int32_t frame = 0;
    uint32_t module_cycles = 1000;
};

struct SpamOptions {
    int32_t page = -1;
    int32_t row = 0;
    uint32_t seed = 1;
    bool no_dpad = false;

    bool enabled() const { return page >= 0; }
};

// Where in the frame the log takes its record.
enum class FrameLogMoment {
    kVblankStart, // line 241, where this program ends a frame
    kPostRender,  // a line earlier, at the start of line 240
};

// The files of a headless run.
struct OutputOptions {
    const char* hashes = nullptr;
    const char* wav = nullptr;
    FileAtFrame trace, state_dump, memory_dump;
    PictureSeries screenshots;
    PictureSeries presented; // a window run writes these too

    const char* frame_log = nullptr;
    FrameRange frame_log_frames;
    FrameLogMoment frame_log_at = FrameLogMoment::kVblankStart;

    const char* miss_log = nullptr;
    const char* capture_log = nullptr;
    const char* ram_view_list = nullptr;
};

struct PixelSize {
    int32_t width, height;
};

struct ReplayVideo {
    int32_t mode, width;
    PixelSize drawable;
};

// An option that only the window front end understands.
struct WindowOption {
    const char* name;
    const char* value; // empty when it takes none
};

struct RunOptions {
    bool help = false; // --help: the usage text, and nothing else
    const char* image_path = nullptr;
    bool headless = false; // set by every option that only a headless run can honour

    MachineOptions machine;
    SaveOptions saves;
    const char* mods_root = nullptr;
    const char* config = nullptr; // the window's settings file, when not the default
    CycFdsOptions disk{};
    const char* disk_bios = nullptr;

    // Input.
    const char* input_script = nullptr;
    const char* zapper_input = nullptr;
    BarcodeOptions barcode;
    bool acccoin = false;
    SpamOptions spam;

    // The headless run.
    std::optional<int32_t> frames;
    bool realtime = false;
    const char* load_state = nullptr;
    std::vector<FileAtFrame> state_saves; // in command-line order
    OutputOptions outputs;

    // Presentation.
    int32_t scale = 0;
    std::optional<PixelSize> present_size;
    bool replay_exact = false;
    std::optional<int32_t> replay_view;
    std::optional<ReplayVideo> replay_video;
    std::vector<WindowOption> window_options; // in command-line order
};
