// What the frame loops pass on to the game's hooks, and the input that plug-ins read.
#include <algorithm>
#include <array>

#include "hardware/cyc_machine.h"
#include "host/diagnostics/cyc_diagnostics.h"
#include "host/game/cyc_session/game_hooks.h"
#include "host/picture/cyc_render.h"
#include "mods/cyc_mod.h"
#include "native/cyc_run.h"

namespace {

// Seats go by number 1 to 4 and sit at index 0 to 3. The two pads of cyc_session_input are seats 1
// and 2.
constexpr int kSeats = 4;
constexpr int kPlayers = 2;
constexpr int kMaxPictureSize = 8192;

// One value per seat, zero until something is stored.
template <typename Input>
class SeatInputs {
public:
    // Clears first, so seats beyond `count` read 0 instead of keeping last frame's value.
    void assign(const Input* inputs, size_t count) {
        inputs_ = {};
        overwrite(inputs, count);
    }
    // Touches only the first `count` seats and drops values past the fourth. With a count of 2,
    // seats 3 and 4 stay as they were.
    void overwrite(const Input* inputs, size_t count) {
        std::copy_n(inputs, std::min(count, inputs_.size()), inputs_.begin());
    }
    // Seat 4 reads index 3; 0, 5 or a negative seat reads 0 and never indexes the array.
    Input of(int seat) const { return seat >= 1 && seat <= kSeats ? inputs_[seat - 1] : 0; }

private:
    std::array<Input, kSeats> inputs_{};
};

// What the seats hold this frame. The game reads them through nes_input_seat and nes_input_game_buttons,
// which take no context, so the program has one.
struct SeatState {
    SeatInputs<uint8_t> logical;
    SeatInputs<uint32_t> game;
};
SeatState s_seats;

bool usable_size(int size) {
    return size >= 1 && size <= kMaxPictureSize;
}

} // namespace

// A null answer is kept like any other, so callers must expect null.
const CycHostExtras* cyc_session_extras() {
    // The game's table, asked once: it stands for the whole process.
    static const CycHostExtras* const s_extras = cyc_host_extras();
    return s_extras;
}

void cyc_session_logical_input(const uint8_t* buttons, size_t count) {
    s_seats.logical.assign(buttons, count);
}

void cyc_session_game_input(const uint32_t* words, size_t count) {
    s_seats.game.assign(words, count);
}

uint8_t nes_input_seat(int seat) {
    return s_seats.logical.of(seat);
}

uint32_t nes_input_game_buttons(int seat) {
    return s_seats.game.of(seat);
}

// The seats are filled before the hook runs, so a hook that calls nes_input_seat sees this frame's
// pads. What it writes to `pads` afterwards does not reach the seats.
void cyc_session_input(uint8_t pads[2]) {
    s_seats.logical.overwrite(pads, kPlayers);
    call_game_hook(&CycHostExtras::input, pads);
}

void cyc_session_event(const SDL_Event* event, int player) {
    call_game_hook(&CycHostExtras::event, event, player);
}

void cyc_session_frame_begin() {
    call_game_hook(&CycHostExtras::frame_begin);
}

// The order counts: diagnostics record the frame first, and the mods come after the game's own
// hook.
void cyc_session_frame_end() {
    if (cyc_diagnostics_active()) {
        CycCpuState registers;
        cyc_cpu_state(&registers);
        cyc_diagnostics_frame(cyc_ring_frame, cyc_cycle_count(), registers.pc);
    }
    cyc_render_frame_done();
    call_game_hook(&CycHostExtras::frame_end);
    cyc_mod_frame_end();
}

// The hook runs before the renderer is told, the reverse of cyc_session_frame_end.
void cyc_session_state_loaded() {
    call_game_hook(&CycHostExtras::state_loaded);
    cyc_render_frame_done();
}

CycPicture cyc_session_picture() {
    CycPicture picture{};
    picture.pixels = call_game_hook(&CycHostExtras::picture, &picture.width, &picture.height);
    // Null pixels, or a side outside 1 to 8192, fall back to the host's renderer, which then fills
    // in both sizes itself.
    if (!picture.pixels || !usable_size(picture.width) || !usable_size(picture.height))
        picture.pixels = cyc_render_present(&picture.width, &picture.height);
    return picture;
}

bool cyc_session_set_view_mode(int32_t mode) {
    return call_game_hook(&CycHostExtras::set_view_mode, mode);
}

uint32_t cyc_session_audio_rate(uint32_t default_rate) {
    const uint32_t rate = game_hooks().audio_rate;
    // A rate of 0 means that the game has no wish of its own.
    return rate != 0 ? rate : default_rate;
}

bool cyc_session_audio_consumers() {
    return game_hooks().audio_mix != nullptr;
}

void cyc_session_audio_mix(int16_t* samples, size_t count) {
    call_game_hook(&CycHostExtras::audio_mix, samples, count);
}
