// The checks that keep a run from destroying a file: done before power-on, so that a refusal costs nothing.
#include "host/run/cyc_host/output_checks.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/output/numbered_path.h"
#include "util/file.h"

namespace fs = std::filesystem;

namespace {

struct Output {
    const char* path;
    const char* option;
    int32_t frame = -1; // when it is written, or -1 at the end
};

void add(std::vector<Output>& outputs, const char* path, const char* option, int32_t frame = -1) {
    if (path) outputs.push_back({path, option, frame});
}

std::vector<Output> outputs_of(const RunOptions& run, const BatterySaves& saves) {
    const OutputOptions& out = run.outputs;
    std::vector<Output> outputs;
    for (const BatterySave& save : saves)
        add(outputs, save.path.c_str(),
            save.region == kNvramCartridge ? "--save-file" : "--datach-save-file");
    add(outputs, out.hashes, "--hash-out");
    add(outputs, out.wav, "--wav-out");
    add(outputs, out.screenshots.path, "--screenshot");
    add(outputs, out.presented.path, "--present-out");
    add(outputs, out.trace.path, "--trace-out", out.trace.frame);
    add(outputs, out.state_dump.path, "--state-out", out.state_dump.frame);
    add(outputs, out.memory_dump.path, "--mem-out", out.memory_dump.frame);
    for (const FileAtFrame& state : run.state_saves)
        add(outputs, state.path, "--save-state", state.frame);
    add(outputs, out.frame_log, "--frame-log");
    add(outputs, out.miss_log, "--miss-log");
    add(outputs, out.capture_log, "--capture-log");
    add(outputs, out.ram_view_list, "--ram-view-list");
    return outputs;
}

bool is_save(const Output& output) {
    return std::string_view(output.option).ends_with("save-file");
}

bool refuse(const Output& output, const char* reason = nullptr) {
    if (reason)
        std::fprintf(stderr, "cannot write %s: %s\n", output.path, reason);
    else if (is_save(output))
        std::fprintf(stderr, "cannot write save %s; previous file retained\n", output.path);
    else
        std::fprintf(stderr, "cannot write %s\n", output.path);
    return false;
}

struct Input {
    const char* path;
    const char* what;
};

// What the run reads besides the image.
std::vector<Input> inputs_of(const RunOptions& run) {
    std::vector<Input> inputs;
    if (run.input_script) inputs.push_back({run.input_script, "it is the input script"});
    if (run.zapper_input) inputs.push_back({run.zapper_input, "it is the Zapper schedule"});
    if (run.load_state) inputs.push_back({run.load_state, "it is the state to load"});
    return inputs;
}

// A numbered picture, named as the run goes, takes the place of none of the run's files.
void protect_from_numbered_pictures(const RunOptions& run, const std::vector<Output>& outputs) {
    numbered_protect(run.image_path, "it is the game image");
    for (const auto& [input, what] : inputs_of(run))
        numbered_protect(input, what);
    if (run.config && !run.headless) numbered_protect(run.config, "it is the settings file");
    for (const Output& output : outputs)
        numbered_protect(output.path, std::string("also the output of ") + output.option);
}

// The image and the inputs are read; no output may take their place, nor that of another output.
bool is_distinct(const Output& output, const std::vector<Output>& earlier, const RunOptions& run) {
    // The saves' own check has named the image already.
    if (!is_save(output) && run.image_path && file_same(output.path, run.image_path))
        return refuse(output, "it is the game image");
    for (const auto& [input, what] : inputs_of(run)) {
        if (!file_same(output.path, input)) continue;
        std::fprintf(stderr, "cannot write %s: %s\n", output.path, what);
        return false;
    }
    for (const Output& other : earlier) {
        if (!file_same(output.path, other.path)) continue;
        std::fprintf(stderr, "cannot write %s: also the output of %s\n", output.path, other.option);
        return false;
    }
    return true;
}

// A link is written through, so its target counts. A pipe or a device would hold the run up.
bool can_write(const Output& output) {
    fs::path target = output.path;
    struct stat status;
    if (lstat(output.path, &status) == 0 && S_ISLNK(status.st_mode)) {
        std::error_code error;
        target = fs::weakly_canonical(fs::absolute(target), error);
        if (error) return false;
    }
    return file_kind(target) != FileKind::kSpecial && file_can_create(target);
}

// A file due at a frame that the run never reaches would silently not appear.
bool is_reached(const Output& output, const RunOptions& run) {
    if (output.frame < 0 || (run.acccoin && !run.frames)) return true;
    const int32_t frames = run.frames.value_or(kDefaultHeadlessFrames);
    if (output.frame < frames) return true;
    std::fprintf(stderr, "%s %s: frame %d comes after the last frame of the run (%d)\n", output.option,
                 output.path, output.frame, frames - 1);
    return false;
}

// A file due at a frame needs both the frame and the file; either alone would write nothing.
bool has_both_halves(const OutputOptions& outputs) {
    const struct {
        const FileAtFrame& file;
        const char* frame_option;
        const char* file_option;
    } pairs[] = {
        {outputs.trace, "--trace-frame", "--trace-out"},
        {outputs.state_dump, "--state-frame", "--state-out"},
        {outputs.memory_dump, "--mem-frame", "--mem-out"},
    };
    for (const auto& [file, frame_option, file_option] : pairs) {
        if ((file.frame >= 0) == (file.path != nullptr)) continue;
        if (file.path)
            std::fprintf(stderr, "%s needs %s\n", file_option, frame_option);
        else
            std::fprintf(stderr, "%s needs %s\n", frame_option, file_option);
        return false;
    }
    return true;
}

} // namespace

bool check_script_file(const char* option, const char* path) {
    if (!path) return true;
    if (file_kind(path) != FileKind::kSpecial) return true;
    std::fprintf(stderr, "%s %s: not a regular file\n", option, path);
    return false;
}

bool check_settings_file(const RunOptions& run, const BatterySaves& saves) {
    if (!run.config || run.headless) return true;
    if (!check_script_file("--config", run.config)) return false;
    return is_distinct({run.config, "--config"}, outputs_of(run, saves), run);
}

bool check_run_files(const RunOptions& run, const BatterySaves& saves) {
    if (!has_both_halves(run.outputs) || !check_settings_file(run, saves)) return false;
    if (!check_script_file("--input", run.input_script) ||
        !check_script_file("--zapper-input", run.zapper_input) ||
        !check_script_file("--load-state", run.load_state))
        return false;
    const std::vector<Output> outputs = outputs_of(run, saves);
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        if (!is_distinct(*output, {outputs.begin(), output}, run)) return false;
        if (!can_write(*output)) return refuse(*output);
        if (run.headless && !is_reached(*output, run)) return false;
    }
    protect_from_numbered_pictures(run, outputs);
    return true;
}
