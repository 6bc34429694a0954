// The save-state panel over the running game: twelve slot files with thumbnails beside them, and the rewind
// history, whole machine states taken every few frames and kept in a snapshot ring. It saves and loads
// through the host's callbacks, keeps a small live picture for thumbnails, and reports every outcome on its
// message line and on standard output.
#include <sys/stat.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "host/window/cyc_ui.h"
#include "launcher/window/imgui_compat.h"
#include "state/cyc_state.h"
#include "state/cyc_state_thumb.h"
#include "ui/cyc_ui_menu.h"
#include "util/file.h"
#include "util/zbe_snap_ring.h"

namespace {

// Draws a panel that stores, lists and restores machine states, with one shared StatePanel behind
// each entry point. States reach slot files through the host's memory callbacks, while
// cyc_state_ui_frame copies them into a ring and a matching deque of entries whose ticks are the
// ring's keys. Events and buttons lead to the same save, load and resume helpers, which leave
// their result in the panel's message. Ring and deque must change together, and textures need
// explicit release because no type here has a destructor. Initialise before capturing, and shut
// down while the SDL renderer still exists.
constexpr int kThumbPixels = kCycThumbWidth * kCycThumbHeight;
// Opaque ARGB, the layout draw_thumb gives its textures; it shows as the border around a picture
// of another shape.
constexpr uint32_t kLiveFill = 0xFF000000u | 17u << 16 | 23u << 8 | 34u;

// The pixels are the master copy and the texture is only a cache made from them. The raw texture
// pointer is copied with the struct, so two copies must not both hold a live one.
struct Thumb {
    uint32_t pixels[kThumbPixels];
    SDL_Texture* texture;
    bool valid;
};

// What scan_slot last found on disk, not a live view of the file. The time stays empty if it can't
// be read.
struct Slot {
    bool exists;
    char time[32];
    Thumb thumb;
};

// One rewind moment. The state's bytes are in the ring under the key tick; frame serves for
// display and timing, and size for the memory budget.
struct Entry {
    int32_t tick;
    int32_t frame;
    uint64_t size;
    Thumb thumb;
};

enum Mode { kClosed, kSlots, kRewind };

// Everything the panel keeps between frames.
struct StatePanel {
    CycUiHost host{};
    bool have_host = false;
    char slot_base[1200] = "";
    SDL_Renderer* renderer = nullptr;
    ImFont* font = nullptr;
    Mode mode = kClosed;
    int selected = 0;
    // Set by draw_slots from the window width and read by the event handler, so Up and Down move
    // by the row that is on screen.
    int columns = 4;
    // A one-time request: keyboard or controller moves set it, and the next draw of the selected
    // slot clears it.
    bool scroll_selection = false;
    std::string message;
    Thumb live{};
    Slot slots[kCycStateSlots]{};

    // Rewind.
    bool enabled = true;
    int depth = 100;
    int interval = 4;
    ZbeSnapRing* ring = nullptr;
    // Oldest first, with rising ticks; resume_here relies on that order when it trims from the
    // back.
    std::deque<Entry> history;
    // Frame of the newest kept snapshot, or -1 when there is none and the next capture is due at
    // once.
    int32_t last_capture = -1;
    // Zero-based index into history, where 0 is the oldest. It can be out of date after entries
    // go, so readers clamp it first.
    int cursor = 0;
};

// The one panel: the slots of host/window/cyc_ui.h that drive it carry no user pointer.
StatePanel s_panel;

long frames_done(StatePanel& panel) {
    return panel.host.frames_done ? static_cast<long>(panel.host.frames_done()) : 0;
}

// Replaces the previous message. The flush makes the line visible at once even when standard
// output is a pipe.
void say(StatePanel& panel, const std::string& text) {
    panel.message = text;
    std::printf("[cyc states] f=%ld %s\n", frames_done(panel), text.c_str());
    std::fflush(stdout);
}

// One line for the log with the file and the reason that errno gives; the panel has its own words.
void say_why(const char* path, const char* doing) {
    std::fprintf(stderr, "[cyc states] Could not %s %s: %s\n", doing, path,
                 file_folder_failure_reason(errno));
}

// Leaves pixels and valid alone, so draw_thumb builds a new texture the next time the picture is
// shown. Call it before a Thumb is discarded or its pixels change.
void forget_texture(Thumb& thumb) {
    if (thumb.texture) SDL_DestroyTexture(thumb.texture);
    thumb.texture = nullptr;
}

// Both callbacks are required, but a host without states_available counts as always available.
bool usable(StatePanel& panel) {
    if (!panel.have_host || !panel.host.save_state_to_memory || !panel.host.restore_state_from_memory)
        return false;
    return !panel.host.states_available || panel.host.states_available();
}

// Textures go first, since clearing the deque would lose the only pointers to them. Resetting
// last_capture lets the next eligible frame start a new history.
void drop_history(StatePanel& panel) {
    for (Entry& entry : panel.history)
        forget_texture(entry.thumb);
    panel.history.clear();
    zbe_snap_ring_clear(panel.ring);
    panel.last_capture = -1;
    panel.cursor = 0;
}

// The history must not be empty. The entry is a reference into the deque, so its tick and texture
// are used before the pop.
void drop_oldest(StatePanel& panel) {
    Entry& oldest = panel.history.front();
    zbe_snap_ring_drop_tick(panel.ring, static_cast<uint32_t>(oldest.tick));
    forget_texture(oldest.thumb);
    panel.history.pop_front();
}

// Counts state bytes only, not the thumbnails held in the entries.
uint64_t history_bytes(const StatePanel& panel) {
    uint64_t sum = 0;
    for (const Entry& entry : panel.history)
        sum += entry.size;
    return sum;
}

// Takes a zero-based index, while file names count from 1. The slot is reset to empty first, so
// each early return leaves a consistent result.
void scan_slot(StatePanel& panel, int i) {
    Slot& slot = panel.slots[i];
    forget_texture(slot.thumb);
    slot.exists = false;
    slot.time[0] = 0;
    slot.thumb.valid = false;
    char path[1200];
    if (!cyc_state_slot_path(panel.slot_base, i + 1, path, sizeof path)) return;
    if (file_kind(path) != FileKind::kRegular) return;
    // Set before the contents are read: a file that can't be read still shows as occupied, just
    // without a picture.
    slot.exists = true;
    struct stat info {};
    if (stat(path, &info) == 0) {
        struct tm local {};
        const time_t when = info.st_mtime;
        if (localtime_r(&when, &local)) std::strftime(slot.time, sizeof slot.time, "%Y-%m-%d %H:%M", &local);
    }
    const auto state = file_read_all(path, kCycStateMaxBytes);
    if (!state) return;
    slot.thumb.valid = cyc_state_thumb_read(path, state->data(), state->size(), slot.thumb.pixels);
}

// The running machine's state, through the host; a refusal goes to the message line.
bool take_state(StatePanel& panel, uint8_t** block, size_t* size, const char* failed) {
    // An empty reason after a refusal selects the caller's fallback text. On success the block
    // belongs to the caller, who releases it with std::free or hands it to the ring.
    char why[256] = "";
    if (panel.host.save_state_to_memory(block, size, why, sizeof why)) return true;
    say(panel, why[0] ? why : failed);
    return false;
}

// Leaves the reason in errno: ENOTDIR where a name on the way is taken by something other than a folder, if
// only by a dangling link, which the library reports as EEXIST.
bool make_folder_for(const char* path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder to create.
    if (folder.empty()) return true;
    std::filesystem::create_directories(folder, error);
    if (error) errno = error.value() == EEXIST ? ENOTDIR : error.value();
    return !error;
}

// Writes the selected slot and keeps the panel open. The state comes from the host first, so a
// refusal there touches no file.
void save_slot(StatePanel& panel) {
    if (!usable(panel)) {
        std::printf("[cyc states] f=%ld %s\n", frames_done(panel),
                    "Save states are unavailable during online play");
        return;
    }
    uint8_t* block = nullptr;
    size_t size = 0;
    if (!take_state(panel, &block, &size, "The state was not saved")) return;
    char path[1200];
    // The upper limit is the one passed to file_read_all when slots are scanned and loaded. The
    // path is filled only when this is true, which is why later uses test named or ok.
    const bool named = size >= 1 && size <= kCycStateMaxBytes &&
                       cyc_state_slot_path(panel.slot_base, panel.selected + 1, path, sizeof path);
    const bool ok = named && make_folder_for(path) && cyc_state_store_file(path, block, size, nullptr, 0);
    if (named && !ok) say_why(path, "write");
    // The picture is added after the state is stored, and its result is ignored, so a failure here
    // still counts as a saved state.
    if (ok && panel.live.valid)
        cyc_state_thumb_write(path, block, size, panel.live.pixels); // a missing picture only
    std::free(block);
    if (!ok) {
        say(panel, "Could not write this save slot");
        return;
    }
    // Reads the file back so that the time and picture on screen are those now on disk.
    scan_slot(panel, panel.selected);
    say(panel, "State saved");
}

// Restores the selected slot and closes the panel. Until the host accepts the state, a failure
// leaves the panel open and the rewind history untouched.
void load_slot(StatePanel& panel) {
    if (!usable(panel)) {
        say(panel, "Save states are unavailable during online play");
        return;
    }
    char path[1200];
    std::optional<std::vector<uint8_t>> state;
    if (cyc_state_slot_path(panel.slot_base, panel.selected + 1, path, sizeof path)) {
        state = file_read_all(path, kCycStateMaxBytes);
        if (!state && errno != ENOENT) say_why(path, "read"); // an empty slot is no failure
    }
    // An empty file is refused here too, before the host is asked.
    if (!state || state->empty()) {
        say(panel, "No readable state in this slot");
        return;
    }
    char why[256] = "";
    if (!panel.host.restore_state_from_memory(state->data(), state->size(), why, sizeof why)) {
        say(panel, why[0] ? why : "The state was not loaded");
        return;
    }
    // The old snapshots belong to the play that the loaded state replaces, and its frame numbers
    // need not follow theirs.
    drop_history(panel);
    panel.mode = kClosed;
    say(panel, "State loaded");
}

// Restores the chosen snapshot and makes it the newest one. Nothing is trimmed until the host
// accepts it, so a refusal keeps the whole history.
void resume_here(StatePanel& panel) {
    if (!usable(panel) || panel.history.empty()) return;
    const int chosen = std::clamp(panel.cursor, 0, static_cast<int>(panel.history.size()) - 1);
    const Entry& entry = panel.history[chosen];
    size_t size = 0;
    const uint8_t* state = zbe_snap_ring_peek(panel.ring, static_cast<uint32_t>(entry.tick), &size);
    if (!state) {
        say(panel, "History entry unavailable");
        return;
    }
    char why[256] = "";
    if (!panel.host.restore_state_from_memory(state, size, why, sizeof why)) {
        say(panel, why[0] ? why : "The state was not restored");
        return;
    }
    const int32_t tick = entry.tick, frame = entry.frame;
    // Ring and deque lose the same later moments, and the chosen one stays. With ticks 40, 44, 48,
    // 52 and the cursor at 1, 40 and 44 remain, last_capture becomes 44, and at an interval of 4
    // the next capture is due at 48.
    zbe_snap_ring_drop_after(panel.ring, static_cast<uint32_t>(tick));
    while (!panel.history.empty() && panel.history.back().tick > tick) {
        forget_texture(panel.history.back().thumb);
        panel.history.pop_back();
    }
    panel.last_capture = frame;
    panel.cursor = static_cast<int>(panel.history.size()) - 1;
    panel.mode = kClosed;
    say(panel, "Resumed from rewind");
}

void move_selection(StatePanel& panel, int by) {
    if (panel.mode == kSlots) {
        // A row step past the end stops at the last slot: with twelve slots and four columns, Down
        // from index 10 gives 14, clamped to 11.
        panel.selected = std::clamp(panel.selected + by, 0, kCycStateSlots - 1);
        panel.scroll_selection = true;
    } else if (!panel.history.empty()) {
        // Only the sign of the step counts here, so each press moves one snapshot.
        panel.cursor = std::clamp(panel.cursor + (by > 0   ? 1
                                                  : by < 0 ? -1
                                                           : 0),
                                  0, static_cast<int>(panel.history.size()) - 1);
    }
}

// For leaving without a restore. load_slot and resume_here set the mode themselves so that their
// own message stands.
void close_panel(StatePanel& panel) {
    panel.mode = kClosed;
    say(panel, "Closed without loading a state");
}

// Callers have already ruled out a closed panel, so anything but the slot view means rewind.
void accept(StatePanel& panel) {
    if (panel.mode == kSlots) {
        load_slot(panel);
    } else {
        resume_here(panel);
    }
}

// Draws a picture at the cursor: its texture, made on first sight, or the empty-slot fill.
void draw_thumb(StatePanel& panel, Thumb& thumb, float width, float height, bool outline) {
    // Taken before the image moves ImGui's cursor, because the outline needs the same corner
    // afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // If creation fails the pointer stays null: this frame shows the plain fill and the next one
    // tries again.
    if (thumb.valid && panel.renderer && !thumb.texture) {
        thumb.texture = SDL_CreateTexture(panel.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          kCycThumbWidth, kCycThumbHeight);
        if (thumb.texture) SDL_UpdateTexture(thumb.texture, nullptr, thumb.pixels, kCycThumbWidth * 4);
    }
    if (thumb.valid && thumb.texture) {
        ImGui::Image(reinterpret_cast<ImTextureID>(thumb.texture), ImVec2(width, height));
    } else {
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                                                  IM_COL32(25, 32, 45, 255), 4);
        // Takes the same space as a picture, so the layout holds and the callers' IsItemClicked
        // has an item to test. The outline goes straight to the draw list and does not become that
        // item.
        ImGui::Dummy(ImVec2(width, height));
    }
    if (outline)
        ImGui::GetWindowDrawList()->AddRect(at, ImVec2(at.x + width, at.y + height),
                                            IM_COL32(100, 178, 255, 255), 3, 0, 2);
}

// Measures emulated time, not wall time: 120 frames at 1/60 second each give 2.0.
double seconds_ago(StatePanel& panel, const Entry& entry) {
    return static_cast<double>(frames_done(panel) - entry.frame) * panel.host.frame_seconds;
}

} // namespace

int cyc_state_ui_columns(float width) {
    // Truncates, then clamps: a width of 900 gives 4, 500 gives 2, and 100 gives 0, raised to 1.
    return std::clamp(static_cast<int>(width / 220), 1, 4);
}

namespace {

void draw_slots(StatePanel& panel) {
    const char* const hints[] = {"Enter / A: load", "S / X: save", "Escape / B: close"};
    ImGui::TextUnformatted(
        runtime_ui_imgui_hint_lines(hints, 3, "   ", ImGui::GetContentRegionAvail().x).c_str());
    ImGui::Separator();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Keeps 100 pixels below the scrolling list for the buttons and the message.
    ImGui::BeginChild("slots", ImVec2(room.x, std::max(1.0f, room.y - 100)), true);
    const float width = ImGui::GetContentRegionAvail().x;
    panel.columns = cyc_state_ui_columns(width);
    // The gaps of 12 are taken off before dividing: a width of 900 with 4 columns gives (900 - 36)
    // / 4 = 216 per cell.
    const float cell =
        (width - static_cast<float>(panel.columns - 1) * 12) / static_cast<float>(panel.columns);
    for (int i = 0; i < kCycStateSlots; ++i) {
        if (i % panel.columns != 0) ImGui::SameLine(0, 12);
        ImGui::BeginGroup();
        char label[32];
        std::snprintf(label, sizeof label, "Slot %02d%s", i + 1, i == panel.selected ? "  selected" : "");
        const float title = std::max(20.0f, ImGui::GetTextLineHeight());
        if (ImGui::Selectable(label, i == panel.selected, 0, ImVec2(cell, title))) panel.selected = i;
        draw_thumb(panel, panel.slots[i].thumb, cell, cell * 108 / 192, i == panel.selected);
        if (ImGui::IsItemClicked()) panel.selected = i;
        // Scrolls once per move; doing it every frame would fight the user's own scrolling.
        if (i == panel.selected && panel.scroll_selection) {
            ImGui::SetScrollHereY(0.5f);
            panel.scroll_selection = false;
        }
        ImGui::TextUnformatted(panel.slots[i].exists ? panel.slots[i].time : "Empty");
        ImGui::EndGroup();
        // Room between a row's captions and the next row's titles.
        if (i % panel.columns == panel.columns - 1) ImGui::Dummy(ImVec2(0, 8));
    }
    ImGui::EndChild();
    // A third of the row after two gaps of 8, because cyc_state_ui_render puts Close on the same
    // line.
    const float button = std::min(190.0f, (ImGui::GetContentRegionAvail().x - 16) / 3);
    if (ImGui::Button("Save slot", ImVec2(button, 36))) save_slot(panel);
    ImGui::SameLine();
    if (ImGui::Button("Load slot", ImVec2(button, 36))) load_slot(panel);
}

void draw_rewind(StatePanel& panel) {
    const char* const hints[] = {"Left / Right: choose a moment", "Enter / A: resume", "Escape / B: cancel"};
    ImGui::TextUnformatted(
        runtime_ui_imgui_hint_lines(hints, 3, "   ", ImGui::GetContentRegionAvail().x).c_str());
    ImGui::Separator();
    if (panel.history.empty()) {
        ImGui::TextUnformatted(panel.enabled ? "Play a little longer to build rewind history."
                                             : "Rewind is disabled. Enable it in the launcher's settings.");
        return;
    }
    // Must come before the indexing below, as the cursor may lie past a history that has shrunk.
    panel.cursor = std::clamp(panel.cursor, 0, static_cast<int>(panel.history.size()) - 1);
    ImGui::Text("%.1f seconds ago", seconds_ago(panel, panel.history[panel.cursor]));
    ImGui::SliderInt("History", &panel.cursor, 0, static_cast<int>(panel.history.size()) - 1);
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Sized from the height left after 200 pixels for the strip and buttons: 500 high gives 300 *
    // 192 / 108, about 533 wide, unless the room is narrower.
    const float big = std::min(room.x, std::max(100.0f, (room.y - 200) * 192 / 108));
    draw_thumb(panel, panel.history[panel.cursor].thumb, big, big * 108 / 192, false);
    const float small = std::min(160.0f, (room.x - 40) / 5);
    bool first = true;
    // Up to two neighbours on each side; positions outside the history are skipped, so the strip
    // is shorter at either end.
    for (int i = panel.cursor - 2; i <= panel.cursor + 2; ++i) {
        if (i < 0 || i >= static_cast<int>(panel.history.size())) continue;
        if (!first) ImGui::SameLine();
        first = false;
        ImGui::BeginGroup();
        draw_thumb(panel, panel.history[i].thumb, small, small * 108 / 192, i == panel.cursor);
        if (ImGui::IsItemClicked()) panel.cursor = i;
        ImGui::Text("%s%.1fs", i == panel.cursor ? "> " : "", seconds_ago(panel, panel.history[i]));
        ImGui::EndGroup();
    }
    // Comes last because resuming removes entries and closes the panel; nothing after it here
    // reads the history.
    if (ImGui::Button("Resume here", ImVec2(190, 36))) resume_here(panel);
}

} // namespace

// Puts the slot number before the extension: "saves/game.sav" with 3 gives
// "saves/game.slot03.sav". Only the part after the last slash is searched for a dot, so "a.b/game"
// gives "a.b/game.slot03", and a leading dot as in ".hidden" does not start an extension.
bool cyc_state_slot_path(const char* base, int n, char* path, size_t size) {
    if (!base || !path || n < 1 || n > 99) return false;
    const char* slash = std::strrchr(base, '/');
    const char* name = slash ? slash + 1 : base;
    const char* dot = std::strrchr(name, '.');
    const size_t stem = dot && dot != name ? static_cast<size_t>(dot - base) : std::strlen(base);
    const int written =
        std::snprintf(path, size, "%.*s.slot%02d%s", static_cast<int>(stem), base, n, base + stem);
    // snprintf returns the length it needed, so a result that was cut short is refused rather than
    // used as another file's name.
    return written > 0 && static_cast<size_t>(written) < size;
}

// A null record leaves the panel unusable until a later call supplies a host. Slot paths are built
// from the panel's own copy of the base.
void cyc_state_ui_init(SDL_Renderer* target, const CycUiHost* record) {
    StatePanel& panel = s_panel;
    panel.renderer = target;
    panel.have_host = record != nullptr;
    panel.host = record ? *record : CycUiHost{};
    std::snprintf(panel.slot_base, sizeof panel.slot_base, "%s",
                  record && record->slot_path ? record->slot_path : "");
    // A repeated call keeps the existing ring. The depth may already have been set by
    // cyc_state_ui_configure, which only stores it while there is no ring.
    if (!panel.ring) panel.ring = zbe_snap_ring_create(static_cast<uint32_t>(panel.depth));
    panel.font = nullptr;
    // The font is loaded only if the ImGui context exists by now.
    if (ImGui::GetCurrentContext()) {
        const std::string path = (program_data_folder() / "assets/fonts/LatoLatin-Regular.ttf").string();
        panel.font = imgui_compat_add_font_file(path.c_str(), 20.0f, 1.0f); // null: ImGui's built-in font
    }
}

// The history is dropped while its ring still exists, and textures are destroyed before the
// renderer pointer is cleared. The rewind settings survive for a later init.
void cyc_state_ui_shutdown() {
    StatePanel& panel = s_panel;
    drop_history(panel);
    zbe_snap_ring_destroy(panel.ring);
    panel.ring = nullptr;
    for (Slot& slot : panel.slots)
        forget_texture(slot.thumb);
    forget_texture(panel.live);
    panel.live.valid = false;
    panel.mode = kClosed;
    panel.have_host = false;
    panel.host = {};
    panel.renderer = nullptr;
    panel.font = nullptr;
}

bool cyc_state_ui_open(int rewind) {
    StatePanel& panel = s_panel;
    const Mode wanted = rewind ? kRewind : kSlots;
    // Asking for the view already shown closes it and still returns true; asking for the other one
    // switches directly. This precedes the availability check, so a panel can be closed even when
    // states have become unavailable.
    if (panel.mode == wanted) {
        close_panel(panel);
        return true;
    }
    if (!usable(panel)) {
        say(panel, "Save states and rewind are unavailable during online play");
        return false;
    }
    panel.mode = wanted;
    panel.message.clear();
    if (rewind) {
        // Rewind starts at the newest moment.
        panel.cursor = panel.history.empty() ? 0 : static_cast<int>(panel.history.size()) - 1;
        say(panel, "Rewind opened");
    } else {
        // Scanned at each opening, so files changed in the meantime show up.
        for (int i = 0; i < kCycStateSlots; ++i)
            scan_slot(panel, i);
        say(panel, "Save-state browser opened");
    }
    return true;
}

void cyc_state_ui_close() {
    StatePanel& panel = s_panel;
    if (panel.mode != kClosed) close_panel(panel);
}

bool cyc_state_ui_is_open() {
    StatePanel& panel = s_panel;
    return panel.mode != kClosed;
}

void cyc_state_ui_event(const SDL_Event* event) {
    StatePanel& panel = s_panel;
    if (panel.mode == kClosed || !event) return;
    if (event->type == SDL_KEYDOWN) {
        const SDL_Scancode key = event->key.keysym.scancode;
        const bool arrow = key == SDL_SCANCODE_LEFT || key == SDL_SCANCODE_RIGHT || key == SDL_SCANCODE_UP ||
                           key == SDL_SCANCODE_DOWN;
        // Held arrows keep moving, but a held S or Enter acts once instead of saving or loading on
        // each repeat.
        if (event->key.repeat && !arrow) return;
        switch (key) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE: close_panel(panel); break;
        case SDL_SCANCODE_S:
            if (panel.mode == kSlots) save_slot(panel);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE: accept(panel); break;
        case SDL_SCANCODE_LEFT: move_selection(panel, -1); break;
        case SDL_SCANCODE_RIGHT: move_selection(panel, 1); break;
        // A whole row in the slot grid, a single snapshot in rewind.
        case SDL_SCANCODE_UP: move_selection(panel, panel.mode == kSlots ? -panel.columns : -1); break;
        case SDL_SCANCODE_DOWN: move_selection(panel, panel.mode == kSlots ? panel.columns : 1); break;
        default: break;
        }
    } else if (event->type == SDL_CONTROLLERBUTTONDOWN) {
        switch (event->cbutton.button) {
        case SDL_CONTROLLER_BUTTON_B: close_panel(panel); break;
        case SDL_CONTROLLER_BUTTON_X:
            if (panel.mode == kSlots) save_slot(panel);
            break;
        case SDL_CONTROLLER_BUTTON_A: accept(panel); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: move_selection(panel, -1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: move_selection(panel, 1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            move_selection(panel, panel.mode == kSlots ? -panel.columns : -1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            move_selection(panel, panel.mode == kSlots ? panel.columns : 1);
            break;
        default: break;
        }
    }
}

void cyc_state_ui_render() {
    StatePanel& panel = s_panel;
    // The mode is read again further down, since a button drawn in this pass may close the panel.
    if (panel.mode == kClosed || !ImGui::GetCurrentContext()) return;
    if (panel.font) ImGui::PushFont(panel.font);
    const ImGuiViewport* view = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x * 0.5f, view->Pos.y + view->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(0.96f * view->Size.x, 1200.0f), 0.94f * view->Size.y),
                             ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.055f, 0.07f, 0.1f, 1.0f));
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so both titles belong to the same
    // window.
    const char* title = panel.mode == kSlots ? "Save states###cyc_states" : "Rewind###cyc_states";
    if (ImGui::Begin(title, &open,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        if (panel.mode == kSlots) {
            draw_slots(panel);
        } else {
            draw_rewind(panel);
        }
        // Loading or resuming above may just have closed the panel; then Close is left out.
        if (panel.mode != kClosed) {
            ImGui::SameLine();
            if (ImGui::Button("Close", ImVec2(110, 36))) close_panel(panel);
        }
        ImGui::TextWrapped("%s", panel.message.c_str());
    }
    // ImGui requires End even when Begin returned false, so it stands outside the condition.
    ImGui::End();
    ImGui::PopStyleColor();
    if (!open) panel.mode = kClosed; // the title bar's close button: no message
    if (panel.font) ImGui::PopFont();
}

// Scales the game's picture into the live thumbnail, keeping its proportions and centring it. Rows
// must be tightly packed, exactly width pixels apart.
void cyc_state_ui_picture(const uint32_t* pixels, int width, int height) {
    StatePanel& panel = s_panel;
    if (!pixels || width <= 0 || height <= 0) return;
    std::fill(std::begin(panel.live.pixels), std::end(panel.live.pixels), kLiveFill);
    // The smaller ratio makes both sides fit: 256 by 256 gives 108 / 256, so w and h are 108, left
    // is 42 and top is 0. The literals must agree with kCycThumbWidth and kCycThumbHeight.
    const double scale = std::min(108.0 / height, 192.0 / width);
    const int w = std::max(1, static_cast<int>(width * scale)),
              h = std::max(1, static_cast<int>(height * scale));
    const int left = (192 - w) / 2, top = (108 - h) / 2;
    for (int y = 0; y < h && top + y < 108; ++y)
        for (int x = 0; x < w && left + x < 192; ++x)
            panel.live.pixels[(top + y) * 192 + left + x] =
                pixels[static_cast<int64_t>(y) * height / h * width + static_cast<int64_t>(x) * width / w] |
                0xFF000000u;
    forget_texture(panel.live);
    panel.live.valid = true;
}

// Writes JSON members without enclosing braces, for the caller to embed. The slot counts from 1,
// and rewind_frame is -1 unless the rewind view has a snapshot to point at.
void cyc_state_ui_status(char* buffer, size_t size) {
    StatePanel& panel = s_panel;
    if (!buffer || !size) return;
    const long frame =
        panel.mode == kRewind && !panel.history.empty()
            ? panel.history[std::clamp(panel.cursor, 0, static_cast<int>(panel.history.size()) - 1)].frame
            : -1;
    std::snprintf(buffer, size,
                  "\"state_panel\":\"%s\",\"state_slot\":%d,\"rewind_count\":%zu,\"rewind_frame\":%ld,"
                  "\"rewind_enabled\":%s",
                  panel.mode == kSlots    ? "states"
                  : panel.mode == kRewind ? "rewind"
                                          : "closed",
                  panel.selected + 1, panel.history.size(), frame, panel.enabled ? "true" : "false");
}

// --- Rewind ---

void cyc_state_ui_configure(int rewind_on, int new_depth, int new_interval) {
    StatePanel& panel = s_panel;
    // Clamped before the comparison, so out-of-range settings that come to the same values don't
    // discard the history.
    new_depth = std::clamp(new_depth, 4, 240);
    new_interval = std::clamp(new_interval, 1, 60);
    const bool on = rewind_on != 0;
    if (on == panel.enabled && new_depth == panel.depth && new_interval == panel.interval) return;
    drop_history(panel);
    panel.enabled = on;
    panel.depth = new_depth;
    panel.interval = new_interval;
    // The ring gets its capacity when created, so a new depth needs a new ring. Before init there
    // is none, and the stored depth is used later.
    if (panel.ring) {
        zbe_snap_ring_destroy(panel.ring);
        panel.ring = zbe_snap_ring_create(static_cast<uint32_t>(panel.depth));
    }
}

void cyc_state_ui_reset() {
    StatePanel& panel = s_panel;
    drop_history(panel);
}

bool cyc_state_ui_capture_due(int32_t frame) {
    StatePanel& panel = s_panel;
    // No captures while the panel is open, so the history stays still while the user chooses from
    // it.
    if (!panel.enabled || !panel.ring || panel.mode != kClosed || !usable(panel)) return false;
    // With the last capture at 100 and an interval of 4, frame 103 is not due and 104 is. A lower
    // frame such as 90 is due at once, because the count has gone back.
    return panel.last_capture < 0 || frame < panel.last_capture ||
           frame - panel.last_capture >= panel.interval;
}

// Meant to be called as the machine advances; most of the work waits until a capture is due.
// last_capture changes only after success, so a failed attempt is tried again on the next call.
void cyc_state_ui_frame(int32_t frame) {
    StatePanel& panel = s_panel;
    if (!usable(panel)) {
        // Snapshots don't outlive a period in which states are unavailable.
        drop_history(panel);
        return;
    }
    if (!cyc_state_ui_capture_due(frame)) return;
    // Appending a lower frame would break the rising order that resume_here depends on.
    if (frame < panel.last_capture) drop_history(panel);
    uint8_t* block = nullptr;
    size_t size = 0;
    if (!take_state(panel, &block, &size, "Rewind snapshot failed")) return;
    if (size == 0 || size > kCycStateMaxBytes) {
        std::free(block);
        say(panel, "Rewind snapshot exceeds the memory limit");
        return;
    }
    // Makes room before storing: at a depth of 100, a full history drops to 99 and the new entry
    // brings it back to 100. An empty history ends the loop.
    while (!panel.history.empty() && (history_bytes(panel) + size > kCycRewindMaxBytes ||
                                      panel.history.size() >= static_cast<size_t>(panel.depth)))
        drop_oldest(panel);
    // On success the ring keeps the block, so it must not be freed here.
    if (!zbe_snap_ring_store(panel.ring, static_cast<uint32_t>(frame), block, size)) {
        std::free(block); // the ring hands a refused block back
        say(panel, "Could not retain rewind snapshot");
        return;
    }
    Entry entry{};
    entry.tick = frame;
    entry.frame = frame;
    entry.size = size;
    // Only pixels and the valid flag are copied. The texture stays null from Entry{}, so each
    // entry makes and destroys its own.
    std::memcpy(entry.thumb.pixels, panel.live.pixels, sizeof panel.live.pixels);
    entry.thumb.valid = panel.live.valid;
    panel.history.push_back(entry);
    panel.last_capture = frame;
}

// For tests: the history's frames, oldest first, and the panel's message.
size_t cyc_state_ui_history(int32_t* frames, size_t capacity) {
    StatePanel& panel = s_panel;
    for (size_t i = 0; i < panel.history.size() && i < capacity; ++i)
        frames[i] = panel.history[i].frame;
    // The full count, which may exceed capacity and so the number of frames written.
    return panel.history.size();
}

const char* cyc_state_ui_message() {
    StatePanel& panel = s_panel;
    // Points into the panel's string, so use or copy it before the next message replaces it.
    return panel.message.c_str();
}

int cyc_state_ui_selected() {
    StatePanel& panel = s_panel;
    // Zero-based in both views, unlike the slot number in the status text.
    return panel.mode == kRewind ? panel.cursor : panel.selected;
}

const uint32_t* cyc_state_ui_live_picture() {
    const StatePanel& panel = s_panel;
    // The panel's own buffer, overwritten by the next cyc_state_ui_picture call.
    return panel.live.valid ? panel.live.pixels : nullptr;
}

bool cyc_state_ui_slot_has_picture(int i) {
    const StatePanel& panel = s_panel;
    // Answers from the last scan without touching the disk; an index out of range gives false.
    return i >= 0 && i < kCycStateSlots && panel.slots[i].thumb.valid;
}

const char* cyc_state_ui_slot_time(int i) {
    const StatePanel& panel = s_panel;
    return i >= 0 && i < kCycStateSlots ? panel.slots[i].time : "";
}
