// The save-state panel over the running game: twelve slot files with thumbnails beside them, and the rewind
// history, whole machine states taken every few frames and kept in a snapshot ring. It saves and loads
// through the host's callbacks, keeps a small live picture for thumbnails, and reports every outcome on its
// message line and on standard output.
#include <sys/stat.h>

#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "host/window/cyc_ui.h"
#include "launcher/window/imgui_compat.h"
#include "ui/cyc_ui_menu.h"
#include "util/atomic_file.h"
#include "util/file.h"
#include "util/sha1.h"
#include "util/zbe_snap_ring.h"

namespace {

constexpr int kThumbPixels = kCycThumbWidth * kCycThumbHeight;
constexpr uint32_t kLiveFill = 0xFF000000u | 17u << 16 | 23u << 8 | 34u;

struct Thumb {
    uint32_t pixels[kThumbPixels];
    SDL_Texture* texture;
    bool valid;
};

struct Slot {
    bool exists;
    char time[32];
    Thumb thumb;
};

struct Entry {
    int32_t tick;
    int32_t frame;
    uint64_t size;
    Thumb thumb;
};

enum Mode { kClosed, kSlots, kRewind };

CycUiHost host;
bool have_host;
char slot_base[1200];
SDL_Renderer* renderer;
ImFont* font;
Mode mode;
int selected;
int columns = 4;
bool scroll_selection;
std::string message;
Thumb live;
Slot slots[kCycStateSlots];

// Rewind.
bool enabled = true;
int depth = 100;
int interval = 4;
ZbeSnapRing* ring;
std::deque<Entry> history;
int32_t last_capture = -1;
int cursor;

long frames_done() {
    return host.frames_done ? static_cast<long>(host.frames_done()) : 0;
}

void say(const std::string& text) {
    message = text;
    std::printf("[cyc states] f=%ld %s\n", frames_done(), text.c_str());
    std::fflush(stdout);
}

void forget_texture(Thumb& thumb) {
    if (thumb.texture) SDL_DestroyTexture(thumb.texture);
    thumb.texture = nullptr;
}

bool usable() {
    if (!have_host || !host.save_state_to_memory || !host.restore_state_from_memory) return false;
    return !host.states_available || host.states_available();
}

void drop_history() {
    for (Entry& entry : history)
        forget_texture(entry.thumb);
    history.clear();
    zbe_snap_ring_clear(ring);
    last_capture = -1;
    cursor = 0;
}

void drop_oldest() {
    Entry& oldest = history.front();
    zbe_snap_ring_drop_tick(ring, static_cast<uint32_t>(oldest.tick));
    forget_texture(oldest.thumb);
    history.pop_front();
}

uint64_t history_bytes() {
    uint64_t sum = 0;
    for (const Entry& entry : history)
        sum += entry.size;
    return sum;
}

std::string thumb_path(const char* slot) {
    return std::string(slot) + ".thumb";
}

void scan_slot(int i) {
    Slot& slot = slots[i];
    forget_texture(slot.thumb);
    slot.exists = false;
    slot.time[0] = 0;
    slot.thumb.valid = false;
    char path[1200];
    if (!cyc_state_slot_path(slot_base, i + 1, path, sizeof path)) return;
    if (file_kind(path) != FileKind::kRegular) return;
    slot.exists = true;
    struct stat info {};
    if (stat(path, &info) == 0) {
        struct tm local {};
        const time_t when = info.st_mtime;
        if (localtime_r(&when, &local)) std::strftime(slot.time, sizeof slot.time, "%Y-%m-%d %H:%M", &local);
    }
    const auto state = file_read_all(path, kCycStateMaxBytes);
    const auto thumb = file_read_all(thumb_path(path), kCycThumbFileSize);
    if (!state || !thumb || thumb->size() != kCycThumbFileSize) return;
    uint8_t digest[kSha1Size];
    znet_sha1(state->data(), state->size(), digest);
    if (std::memcmp(digest, thumb->data(), kSha1Size) != 0) return; // a picture of an older state
    const uint8_t* bytes = thumb->data() + kSha1Size;
    for (int p = 0; p < kThumbPixels; ++p)
        slot.thumb.pixels[p] =
            (static_cast<uint32_t>(bytes[4 * p]) | static_cast<uint32_t>(bytes[4 * p + 1]) << 8 |
             static_cast<uint32_t>(bytes[4 * p + 2]) << 16 | static_cast<uint32_t>(bytes[4 * p + 3]) << 24) |
            0xFF000000u;
    slot.thumb.valid = true;
}

bool make_folder_for(const char* path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return true;
    std::filesystem::create_directories(folder, error);
    return !error;
}

void save_slot() {
    if (!usable()) {
        std::printf("[cyc states] f=%ld %s\n", frames_done(),
                    "Save states are unavailable during online play");
        return;
    }
    uint8_t* block = nullptr;
    size_t size = 0;
    char why[256] = "";
    if (!host.save_state_to_memory(&block, &size, why, sizeof why)) {
        say(why[0] ? why : "The state was not saved");
        return;
    }
    char path[1200];
    const bool ok = size >= 1 && size <= kCycStateMaxBytes &&
                    cyc_state_slot_path(slot_base, selected + 1, path, sizeof path) &&
                    make_folder_for(path) && zorvat_atomic_file_store(path, block, size);
    if (ok && live.valid) {
        std::vector<uint8_t> file(kCycThumbFileSize);
        znet_sha1(block, size, file.data());
        for (int p = 0; p < kThumbPixels; ++p)
            for (int b = 0; b < 4; ++b)
                file[kSha1Size + 4 * p + b] = static_cast<uint8_t>(live.pixels[p] >> (8 * b));
        zorvat_atomic_file_store(thumb_path(path).c_str(), file.data(),
                                 file.size()); // a missing picture only
    }
    std::free(block);
    if (!ok) {
        say("Could not write this save slot");
        return;
    }
    scan_slot(selected);
    say("State saved");
}

void load_slot() {
    if (!usable()) {
        say("Save states are unavailable during online play");
        return;
    }
    char path[1200];
    std::optional<std::vector<uint8_t>> state;
    if (cyc_state_slot_path(slot_base, selected + 1, path, sizeof path))
        state = file_read_all(path, kCycStateMaxBytes);
    if (!state || state->empty()) {
        say("No readable state in this slot");
        return;
    }
    char why[256] = "";
    if (!host.restore_state_from_memory(state->data(), state->size(), why, sizeof why)) {
        say(why[0] ? why : "The state was not loaded");
        return;
    }
    drop_history();
    mode = kClosed;
    say("State loaded");
}

void resume_here() {
    if (!usable() || history.empty()) return;
    const int chosen = std::clamp(cursor, 0, static_cast<int>(history.size()) - 1);
    const Entry& entry = history[chosen];
    size_t size = 0;
    const uint8_t* state = zbe_snap_ring_peek(ring, static_cast<uint32_t>(entry.tick), &size);
    if (!state) {
        say("History entry unavailable");
        return;
    }
    char why[256] = "";
    if (!host.restore_state_from_memory(state, size, why, sizeof why)) {
        say(why[0] ? why : "The state was not restored");
        return;
    }
    const int32_t tick = entry.tick, frame = entry.frame;
    zbe_snap_ring_drop_after(ring, static_cast<uint32_t>(tick));
    while (!history.empty() && history.back().tick > tick) {
        forget_texture(history.back().thumb);
        history.pop_back();
    }
    last_capture = frame;
    cursor = static_cast<int>(history.size()) - 1;
    mode = kClosed;
    say("Resumed from rewind");
}

void move_selection(int by) {
    if (mode == kSlots) {
        selected = std::clamp(selected + by, 0, kCycStateSlots - 1);
        scroll_selection = true;
    } else if (!history.empty()) {
        cursor = std::clamp(cursor + (by > 0 ? 1 : by < 0 ? -1 : 0), 0, static_cast<int>(history.size()) - 1);
    }
}

void close_panel() {
    mode = kClosed;
    say("Closed without loading a state");
}

void accept() {
    if (mode == kSlots) {
        load_slot();
    } else {
        resume_here();
    }
}

// Draws a picture at the cursor: its texture, made on first sight, or the empty-slot fill.
void draw_thumb(Thumb& thumb, float width, float height, bool outline) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (thumb.valid && renderer && !thumb.texture) {
        thumb.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          kCycThumbWidth, kCycThumbHeight);
        if (thumb.texture) SDL_UpdateTexture(thumb.texture, nullptr, thumb.pixels, kCycThumbWidth * 4);
    }
    if (thumb.valid && thumb.texture) {
        ImGui::Image(reinterpret_cast<ImTextureID>(thumb.texture), ImVec2(width, height));
    } else {
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                                                  IM_COL32(25, 32, 45, 255), 4);
        ImGui::Dummy(ImVec2(width, height));
    }
    if (outline)
        ImGui::GetWindowDrawList()->AddRect(at, ImVec2(at.x + width, at.y + height),
                                            IM_COL32(100, 178, 255, 255), 3, 0, 2);
}

double seconds_ago(const Entry& entry) {
    return static_cast<double>(frames_done() - entry.frame) * host.frame_seconds;
}

} // namespace

int cyc_state_ui_columns(float width) {
    return std::clamp(static_cast<int>(width / 220), 1, 4);
}

namespace {

void draw_slots() {
    ImGui::TextUnformatted("Enter / A: load   S / X: save   Escape / B: close");
    ImGui::Separator();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    ImGui::BeginChild("slots", ImVec2(room.x, std::max(1.0f, room.y - 100)), true);
    const float width = ImGui::GetContentRegionAvail().x;
    columns = cyc_state_ui_columns(width);
    const float cell = (width - static_cast<float>(columns - 1) * 12) / static_cast<float>(columns);
    for (int i = 0; i < kCycStateSlots; ++i) {
        if (i % columns != 0) ImGui::SameLine(0, 12);
        ImGui::BeginGroup();
        char label[32];
        std::snprintf(label, sizeof label, "Slot %02d%s", i + 1, i == selected ? "  selected" : "");
        if (ImGui::Selectable(label, i == selected, 0, ImVec2(cell, 20))) selected = i;
        draw_thumb(slots[i].thumb, cell, cell * 108 / 192, i == selected);
        if (ImGui::IsItemClicked()) selected = i;
        if (i == selected && scroll_selection) {
            ImGui::SetScrollHereY(0.5f);
            scroll_selection = false;
        }
        ImGui::TextUnformatted(slots[i].exists ? slots[i].time : "Empty");
        ImGui::EndGroup();
    }
    ImGui::EndChild();
    const float button = std::min(190.0f, (ImGui::GetContentRegionAvail().x - 16) / 3);
    if (ImGui::Button("Save slot", ImVec2(button, 36))) save_slot();
    ImGui::SameLine();
    if (ImGui::Button("Load slot", ImVec2(button, 36))) load_slot();
}

void draw_rewind() {
    ImGui::TextUnformatted("Left / Right: choose a moment   Enter / A: resume   Escape / B: cancel");
    ImGui::Separator();
    if (history.empty()) {
        ImGui::TextUnformatted(enabled ? "Play a little longer to build rewind history."
                                       : "Rewind is disabled. Enable it in the launcher's settings.");
        return;
    }
    cursor = std::clamp(cursor, 0, static_cast<int>(history.size()) - 1);
    ImGui::Text("%.1f seconds ago", seconds_ago(history[cursor]));
    ImGui::SliderInt("History", &cursor, 0, static_cast<int>(history.size()) - 1);
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float big = std::min(room.x, std::max(100.0f, (room.y - 200) * 192 / 108));
    draw_thumb(history[cursor].thumb, big, big * 108 / 192, false);
    const float small = std::min(160.0f, (room.x - 40) / 5);
    bool first = true;
    for (int i = cursor - 2; i <= cursor + 2; ++i) {
        if (i < 0 || i >= static_cast<int>(history.size())) continue;
        if (!first) ImGui::SameLine();
        first = false;
        ImGui::BeginGroup();
        draw_thumb(history[i].thumb, small, small * 108 / 192, i == cursor);
        if (ImGui::IsItemClicked()) cursor = i;
        ImGui::Text("%s%.1fs", i == cursor ? "> " : "", seconds_ago(history[i]));
        ImGui::EndGroup();
    }
    if (ImGui::Button("Resume here", ImVec2(190, 36))) resume_here();
}

} // namespace

bool cyc_state_slot_path(const char* base, int n, char* path, size_t size) {
    if (!base || !path || n < 1 || n > 99) return false;
    const char* slash = std::strrchr(base, '/');
    const char* name = slash ? slash + 1 : base;
    const char* dot = std::strrchr(name, '.');
    const size_t stem = dot && dot != name ? static_cast<size_t>(dot - base) : std::strlen(base);
    const int written =
        std::snprintf(path, size, "%.*s.slot%02d%s", static_cast<int>(stem), base, n, base + stem);
    return written > 0 && static_cast<size_t>(written) < size;
}

void cyc_state_ui_init(SDL_Renderer* target, const CycUiHost* record) {
    renderer = target;
    have_host = record != nullptr;
    host = record ? *record : CycUiHost{};
    std::snprintf(slot_base, sizeof slot_base, "%s", record && record->slot_path ? record->slot_path : "");
    if (!ring) ring = zbe_snap_ring_create(static_cast<uint32_t>(depth));
    font = nullptr;
    if (ImGui::GetCurrentContext()) {
        const std::string path = (executable_folder() / "assets/fonts/LatoLatin-Regular.ttf").string();
        if (file_kind(path) == FileKind::kRegular)
            font = ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), 20.0f);
    }
}

void cyc_state_ui_shutdown() {
    drop_history();
    zbe_snap_ring_destroy(ring);
    ring = nullptr;
    for (Slot& slot : slots)
        forget_texture(slot.thumb);
    forget_texture(live);
    live.valid = false;
    mode = kClosed;
    have_host = false;
    host = {};
    renderer = nullptr;
    font = nullptr;
}

bool cyc_state_ui_open(int rewind) {
    const Mode wanted = rewind ? kRewind : kSlots;
    if (mode == wanted) {
        close_panel();
        return true;
    }
    if (!usable()) {
        say("Save states and rewind are unavailable during online play");
        return false;
    }
    mode = wanted;
    message.clear();
    if (rewind) {
        cursor = history.empty() ? 0 : static_cast<int>(history.size()) - 1;
        say("Rewind opened");
    } else {
        for (int i = 0; i < kCycStateSlots; ++i)
            scan_slot(i);
        say("Save-state browser opened");
    }
    return true;
}

void cyc_state_ui_close() {
    if (mode != kClosed) close_panel();
}

bool cyc_state_ui_is_open() {
    return mode != kClosed;
}

void cyc_state_ui_event(const SDL_Event* event) {
    if (mode == kClosed || !event) return;
    if (event->type == SDL_KEYDOWN) {
        const SDL_Scancode key = event->key.keysym.scancode;
        const bool arrow = key == SDL_SCANCODE_LEFT || key == SDL_SCANCODE_RIGHT || key == SDL_SCANCODE_UP ||
                           key == SDL_SCANCODE_DOWN;
        if (event->key.repeat && !arrow) return;
        switch (key) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE: close_panel(); break;
        case SDL_SCANCODE_S:
            if (mode == kSlots) save_slot();
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE: accept(); break;
        case SDL_SCANCODE_LEFT: move_selection(-1); break;
        case SDL_SCANCODE_RIGHT: move_selection(1); break;
        case SDL_SCANCODE_UP: move_selection(mode == kSlots ? -columns : -1); break;
        case SDL_SCANCODE_DOWN: move_selection(mode == kSlots ? columns : 1); break;
        default: break;
        }
    } else if (event->type == SDL_CONTROLLERBUTTONDOWN) {
        switch (event->cbutton.button) {
        case SDL_CONTROLLER_BUTTON_B: close_panel(); break;
        case SDL_CONTROLLER_BUTTON_X:
            if (mode == kSlots) save_slot();
            break;
        case SDL_CONTROLLER_BUTTON_A: accept(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: move_selection(-1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: move_selection(1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: move_selection(mode == kSlots ? -columns : -1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: move_selection(mode == kSlots ? columns : 1); break;
        default: break;
        }
    }
}

void cyc_state_ui_render() {
    if (mode == kClosed || !ImGui::GetCurrentContext()) return;
    if (font) ImGui::PushFont(font);
    const ImGuiViewport* view = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(view->Pos.x + view->Size.x * 0.5f, view->Pos.y + view->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(0.96f * view->Size.x, 1200.0f), 0.94f * view->Size.y),
                             ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.055f, 0.07f, 0.1f, 1.0f));
    bool open = true;
    const char* title = mode == kSlots ? "Save states###cyc_states" : "Rewind###cyc_states";
    if (ImGui::Begin(title, &open,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        if (mode == kSlots) {
            draw_slots();
        } else {
            draw_rewind();
        }
        if (mode != kClosed) {
            ImGui::SameLine();
            if (ImGui::Button("Close", ImVec2(110, 36))) close_panel();
        }
        ImGui::TextWrapped("%s", message.c_str());
    }
    ImGui::End();
    ImGui::PopStyleColor();
    if (!open) mode = kClosed; // the title bar's close button: no message
    if (font) ImGui::PopFont();
}

void cyc_state_ui_picture(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    for (uint32_t& p : live.pixels)
        p = kLiveFill;
    const double scale = std::min(108.0 / height, 192.0 / width);
    const int w = std::max(1, static_cast<int>(width * scale)),
              h = std::max(1, static_cast<int>(height * scale));
    const int left = (192 - w) / 2, top = (108 - h) / 2;
    for (int y = 0; y < h && top + y < 108; ++y)
        for (int x = 0; x < w && left + x < 192; ++x)
            live.pixels[(top + y) * 192 + left + x] =
                pixels[static_cast<int64_t>(y) * height / h * width + static_cast<int64_t>(x) * width / w] |
                0xFF000000u;
    forget_texture(live);
    live.valid = true;
}

void cyc_state_ui_status(char* buffer, size_t size) {
    if (!buffer || !size) return;
    const long frame = mode == kRewind && !history.empty()
                           ? history[std::clamp(cursor, 0, static_cast<int>(history.size()) - 1)].frame
                           : -1;
    std::snprintf(buffer, size,
                  "\"state_panel\":\"%s\",\"state_slot\":%d,\"rewind_count\":%zu,\"rewind_frame\":%ld,"
                  "\"rewind_enabled\":%s",
                  mode == kSlots    ? "states"
                  : mode == kRewind ? "rewind"
                                    : "closed",
                  selected + 1, history.size(), frame, enabled ? "true" : "false");
}

// --- Rewind ---

void cyc_state_ui_configure(int rewind_on, int new_depth, int new_interval) {
    new_depth = std::clamp(new_depth, 4, 240);
    new_interval = std::clamp(new_interval, 1, 60);
    const bool on = rewind_on != 0;
    if (on == enabled && new_depth == depth && new_interval == interval) return;
    drop_history();
    enabled = on;
    depth = new_depth;
    interval = new_interval;
    if (ring) {
        zbe_snap_ring_destroy(ring);
        ring = zbe_snap_ring_create(static_cast<uint32_t>(depth));
    }
}

void cyc_state_ui_reset() {
    drop_history();
}

bool cyc_state_ui_capture_due(int32_t frame) {
    if (!enabled || !ring || mode != kClosed || !usable()) return false;
    return last_capture < 0 || frame < last_capture || frame - last_capture >= interval;
}

void cyc_state_ui_frame(int32_t frame) {
    if (!usable()) {
        drop_history();
        return;
    }
    if (!cyc_state_ui_capture_due(frame)) return;
    if (frame < last_capture) drop_history();
    uint8_t* block = nullptr;
    size_t size = 0;
    char why[256] = "";
    if (!host.save_state_to_memory(&block, &size, why, sizeof why)) {
        say(why[0] ? why : "Rewind snapshot failed");
        return;
    }
    if (size == 0 || size > kCycStateMaxBytes) {
        std::free(block);
        say("Rewind snapshot exceeds the memory limit");
        return;
    }
    while (!history.empty() &&
           (history_bytes() + size > kCycRewindMaxBytes || history.size() >= static_cast<size_t>(depth)))
        drop_oldest();
    if (!zbe_snap_ring_store(ring, static_cast<uint32_t>(frame), block, size)) {
        std::free(block); // the ring hands a refused block back
        say("Could not retain rewind snapshot");
        return;
    }
    Entry entry{};
    entry.tick = frame;
    entry.frame = frame;
    entry.size = size;
    std::memcpy(entry.thumb.pixels, live.pixels, sizeof live.pixels);
    entry.thumb.valid = live.valid;
    history.push_back(entry);
    last_capture = frame;
}

// For tests: the history's frames, oldest first, and the panel's message.
size_t cyc_state_ui_history(int32_t* frames, size_t capacity) {
    for (size_t i = 0; i < history.size() && i < capacity; ++i)
        frames[i] = history[i].frame;
    return history.size();
}

const char* cyc_state_ui_message() {
    return message.c_str();
}

int cyc_state_ui_selected() {
    return mode == kRewind ? cursor : selected;
}

const uint32_t* cyc_state_ui_live_picture() {
    return live.valid ? live.pixels : nullptr;
}

bool cyc_state_ui_slot_has_picture(int i) {
    return i >= 0 && i < kCycStateSlots && slots[i].thumb.valid;
}

const char* cyc_state_ui_slot_time(int i) {
    return i >= 0 && i < kCycStateSlots ? slots[i].time : "";
}
