// A game that uses the host's hooks, with a make-believe mod catalog and save states. Linked with the
// program's own main, it reports every call as a "game: " line.
#include <algorithm>
#include <string_view>

#include "host/game/cyc_session.h"
#include "mods/mod_runtime.h"
#include "native/cyc_run.h"
#include "state/cyc_replay.h"
#include "state/cyc_state.h"

namespace {

// The table that kExtras hands to the host. An empty second field marks a switch without a value,
// and apply_option then sees a null value.
constexpr CycGameOption kOptions[] = {
    {"--picture-width", "N", "the width of the game's own picture"},
    {"--easy", "", "fewer moths"},
};

// apply_option writes it and picture reports it, so a new width counts from the next call of
// picture on.
int s_picture_width = 2;

const uint32_t* picture(void*, int* width, int* height) {
    static constexpr uint32_t kPixels[2] = {};
    *width = s_picture_width;
    *height = 1;
    return kPixels;
}

// A null value accepts the option as it is. With a value, the result says whether a number could
// be read: "x" is refused and leaves the width alone, while "12x" sets 12, since sscanf stops at
// the first character that does not fit.
bool apply_option(void*, const char* name, const char* value) {
    std::printf("game: option %s %s\n", name, value ? value : "(none)");
    return !value || std::sscanf(value, "%d", &s_picture_width) == 1;
}

void start(void* user) {
    char options[32]; // too small for both
    cyc_session_taken_options(options, sizeof options);
    std::printf("game: start %s, mods revision %u\n", static_cast<const char*>(user),
                cyc_session_mods_revision());
    // An empty text prints nothing, so a run without game options shows the start line alone.
    if (options[0] != '\0') std::printf("game: %s", options);
}

void frame_begin(void*) {
    std::printf("game: begin %u seats", cyc_ring_frame);
    // Six seats, 0 to 5, go on one line as the input byte in hexadecimal and the game buttons in
    // decimal.
    for (int seat = 0; seat <= 5; ++seat)
        std::printf(" %02X/%u", nes_input_seat(seat), nes_input_game_buttons(seat));
    // Ends the line that the printf calls above left open.
    std::puts("");
}

// An array that is not const converts to void*, which a string literal would not; start casts it
// back to text.
char s_name[] = "sample";

// It has static storage, so the pointer from cyc_host_extras stays good for the whole run. The
// lambdas capture nothing, which lets them convert to plain function pointers. Each hook leaves a
// mark that a test can recognise: swapped pads, or a sound buffer overwritten with -1234 instead
// of being mixed into.
const CycHostExtras kExtras = {
    .user = s_name,
    .picture = picture,
    .set_view_mode = [](void*, int32_t mode) { return mode < 2; },
    .start = start,
    .frame_begin = frame_begin,
    .frame_end = [](void*) { std::printf("game: end %u\n", cyc_ring_frame); },
    .options = kOptions,
    .option_count = std::size(kOptions),
    .apply_option = apply_option,
    .input = [](void*, uint8_t pads[2]) { std::swap(pads[0], pads[1]); },
    .audio_rate = 22050,
    .audio_mix = [](void*, int16_t* samples, size_t count) { std::fill_n(samples, count, -1234); },
    .state_loaded = [](void*) { std::puts("game: state loaded"); },
};

} // namespace

const CycHostExtras* cyc_host_extras() {
    return &kExtras;
}

// --- A catalog that suits every image but "plain.nes"

bool nes_mod_runtime_initialize_c(const char* root, const char* game_id, const char*) {
    std::printf("game: catalog %s for %s\n", root, game_id);
    return true;
}

const char* nes_mod_runtime_last_error_c() {
    return "not for this image";
}

bool nes_mod_runtime_commit_c(const char* image_path) {
    // The string_view compares the characters, not the pointers, and the whole path: "plain.nes"
    // is refused, but "dir/plain.nes" is accepted.
    return std::string_view(image_path) != "plain.nes";
}

bool nes_mod_runtime_commit_netplay_c(const char*) {
    return false;
}

void nes_mod_runtime_activate_plugins_c() {
    std::puts("game: plug-ins active");
}

const ZorvatLauncherCModProvider* nes_mod_runtime_launcher_provider_c() {
    return nullptr;
}

bool nes_mod_feature_selected(const char*, const char*) {
    return false;
}

int cyc_replay_mods_applied() {
    std::puts("game: replay told");
    return 1;
}

// The window loop's calls of the replay capture, which this game does without.
void cyc_replay_set_host(const CycReplayHost*) {}
void cyc_replay_set_config_path(const char*) {}
void cyc_replay_init(const char*) {}
void cyc_replay_set_policy(uint32_t) {}
void cyc_replay_frame_begin(const uint8_t*, const uint8_t*, const uint8_t*) {}
void cyc_replay_frame_end() {}
bool cyc_replay_shutdown() {
    return true;
}
