// The controller panel's other hardware: the box of a controller built into one port (its picture, device
// choice, microphone boost and microphone test) and the peripheral slots, each with its device choice and
// either a storage image or, for a card reader's ROM device, the cartridge ROM chosen as a file. The port
// keeps every choice: the slots change only through launcher_model_set_peripheral, the device choice and
// the boost are the port's integers, and the microphone test answers its status on every frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/launcher_media_picks.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

// The aligned layouts' combo starts this far right of its label (the ROM device's, the system media's).
constexpr float kReaderLabel = 54, kMediaLabel = 64, kReaderComboMax = 300;
constexpr float kReaderWideFrom = 480, kReaderTextGap = 18;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}
bool empty(const char* text) {
    return !text || !text[0];
}
void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}
// On the same line at `x`, as GetCursorPosX gives it.
void same_line_at(float x) {
    ImGui::SameLine(0, 0);
    ImGui::SetCursorPosX(x);
}
// The file name after the last "/" or "\".
const char* file_part(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}
// The width of the aligned header's combo, from the line's start.
float reader_combo_width() {
    return std::min(ImGui::GetContentRegionAvail().x - kReaderLabel, kReaderComboMax);
}

ZorvatLauncherCPeripheralSlot* slot_at(LauncherModel* m, int row) {
    if (!m || !m->peripherals || row < 0 || row >= m->peripheral_count) return nullptr;
    return &m->peripherals[row];
}

void attach_copy(LauncherModel* m, int row, ZorvatLauncherCPeripheralConfig choice) {
    launcher_model_set_peripheral(m, row, &choice);
}

// The ROM device's file: the button naming it (it keeps its id as the name changes), its chooser and the
// "×" that empties it.
void reader_row(LauncherModel* m, const LauncherTheme* th, int row, float combo_x, float w) {
    ZorvatLauncherCPeripheralSlot& slot = m->peripherals[row];
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushID("rom");
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(th->text_muted, "%s", tr("ROM"));
    same_line_at(combo_x);
    const float frame = ImGui::GetFrameHeight();
    const float u = std::max(60.0f, w - frame - style.ItemSpacing.x);
    const char* image = slot.current.image;
    char label[sizeof slot.current.image + 16];
    if (!image[0])
        snprintf(label, sizeof label, "%s", tr("Choose ROM"));
    else
        reader_rom_label(file_part(image), u - 2 * style.FramePadding.x, label, sizeof label - 9);
    strncat(label, "###choose", sizeof label - strlen(label) - 1);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    const bool pressed = ImGui::Button(label, ImVec2(u, 0));
    ImGui::PopStyleVar();
    if (ImGui::IsItemHovered()) tooltip_text(image[0] ? image : tr("Choose e-Reader ROM"));
    if (pressed) {
        PickRequest request;
        request.kind = PickOpenFile;
        request.title = "Choose e-Reader ROM";
        request.patterns = {"*.gba", "*.zip"};
        request.filter_label = "U.S. e-Reader cartridge (.gba or .zip)";
        request.start_path = image;
        request.on_pick = [m, row](const char* path) { reader_file(m, row, path); };
        ui_pick(m, std::move(request));
    }
    if (slot.current.image[0]) {
        ImGui::SameLine();
        const bool clear = ImGui::Button("\xc3\x97##clear", ImVec2(frame, frame));
        if (ImGui::IsItemHovered()) tooltip_text(tr("Remove ROM"));
        if (clear) {
            ZorvatLauncherCPeripheralConfig choice = slot.current;
            choice.image[0] = 0;
            attach_copy(m, row, choice);
        }
    }
    ImGui::PopID();
}

// A device chosen in the slot's combo. One that mounts a storage image asks for the image first when the
// slot has none; the port sees nothing until a file is chosen.
void choose_device(LauncherModel* m, int row, int device) {
    const ZorvatLauncherCPeripheralSlot& slot = m->peripherals[row];
    ZorvatLauncherCPeripheralConfig choice = slot.current;
    choice.device = device;
    const bool needs_image = slot.devices[device].needs_image != 0;
    if (needs_image && !choice.image[0]) {
        choice.read_only = 1;
        request_peripheral_image(m, row, choice);
        return;
    }
    // The ROM device's file stays with the slot while another device is plugged in.
    if (!needs_image && !slot.rom_device) choice.image[0] = 0;
    attach_copy(m, row, choice);
}

// The storage image of a device that mounts one: its name, the read-only switch, another image, eject.
void image_body(LauncherModel* m, int row) {
    const ZorvatLauncherCPeripheralSlot& slot = m->peripherals[row];
    ImGui::TextWrapped("%s", file_part(slot.current.image));
    bool read_only = slot.current.read_only != 0;
    if (ImGui::Checkbox(tr("Read only"), &read_only)) {
        ZorvatLauncherCPeripheralConfig choice = slot.current;
        choice.read_only = read_only ? 1 : 0;
        attach_copy(m, row, choice);
    }
    if (ImGui::Button(tr("Change image..."))) request_peripheral_image(m, row, slot.current);
    ImGui::SameLine();
    if (ImGui::Button(tr("Eject"))) {
        ZorvatLauncherCPeripheralConfig choice = slot.current;
        choice.device = 0;
        choice.image[0] = 0;
        attach_copy(m, row, choice);
    }
}

// The card reader's box: a slot with a ROM device, and the reader's input and Configure once the ROM
// device is plugged in.
void reader_layout(LauncherModel* m, const ZorvatLauncherCFixedController* c, const LauncherTheme* th,
                   int row) {
    char heading[40];
    snprintf(heading, sizeof heading, "%s %d", tr("PLAYER"), c->port + 1);
    eyebrow_tracked(heading);
    const bool picture =
        m->pictures.fixed_controller.name && ImGui::GetContentRegionAvail().x >= kReaderWideFrom;
    float top = 0;
    if (picture) {
        top = ImGui::GetCursorPosY();
        const float left = ImGui::GetCursorPosX();
        image_fit(m->pictures.fixed_controller, 132, 86);
        ImGui::SetCursorPos(ImVec2(left + 132 + kReaderTextGap, top));
    }
    ImGui::BeginGroup();
    draw_peripheral_slot(m, th, row);
    const ZorvatLauncherCPeripheralSlot& slot = m->peripherals[row];
    if (c->button_count > 0 && slot.current.device == slot.rom_device) {
        const float x = ImGui::GetCursorPosX();
        const float w = reader_combo_width();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(th->text_muted, "%s", tr("Input"));
        same_line_at(x + kReaderLabel);
        ImGui::SetNextItemWidth(w);
        if (ImGui::BeginCombo("##reader_input", tr(launcher_model_player_src_label(m, c->port)))) {
            draw_source_selectables(m, c->port);
            ImGui::EndCombo();
        }
        ImGui::SetCursorPosX(x + kReaderLabel);
        if (ImGui::Button(tr("Configure"), ImVec2(std::min(150.0f, w), 32)))
            launcher_model_open_config(m, c->port);
    }
    ImGui::EndGroup();
    if (picture && ImGui::GetCursorPosY() < top + 86) {
        ImGui::SetCursorPosY(top + 86);
        ImGui::Dummy(ImVec2(0, 0));
    }
}

// The port's device choice, kept in its own integer: a stored entry outside the list is written back
// clamped.
void device_choice(const ZorvatLauncherCFixedController* c, const LauncherTheme* th) {
    if (!empty(c->choice_label)) ImGui::TextColored(th->text_muted, "%s", tr(c->choice_label));
    const int chosen = std::clamp(*c->choice, 0, c->choice_count - 1);
    *c->choice = chosen;
    const char* shown = c->choices[chosen] ? c->choices[chosen] : "";
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##fixed_device_choice", shown)) {
        for (int i = 0; i < c->choice_count; ++i) {
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(c->choices[i] ? c->choices[i] : "", i == chosen)) *c->choice = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

void terminate(ZorvatLauncherCFixedControllerStatus* s) {
    s->message[sizeof s->message - 1] = 0;
    s->detail[sizeof s->detail - 1] = 0;
}

// The microphone test runs in the port: its status is asked every frame, and the button starts or stops
// it by what that status says.
void microphone_test(const ZorvatLauncherCFixedController* c, const LauncherTheme* th) {
    const int entry = c->choice ? *c->choice : 0;
    ZorvatLauncherCFixedControllerStatus s;
    memset(&s, 0, sizeof s);
    c->mic_test(c->user_data, 0, entry, &s);
    terminate(&s);
    ImGui::Spacing();
    if (ImGui::Button(s.active ? "Stop microphone test" : "Test microphone")) {
        const int operation = s.active ? 2 : 1;
        memset(&s, 0, sizeof s);
        c->mic_test(c->user_data, operation, entry, &s);
        terminate(&s);
    }
    if (s.active) ImGui::ProgressBar(std::clamp(s.level, 0.0f, 1.0f), ImVec2(-FLT_MIN, 10), "");
    if (s.detail[0]) ImGui::TextColored(th->text_muted, "%s", s.detail);
    if (s.message[0]) ImGui::TextWrapped("%s", s.message);
}

} // namespace

void reader_rom_label(const char* name, float width, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    if (!name) return;
    const auto continuation = [name](size_t at) {
        return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
    };
    size_t length = strlen(name);
    if (ImGui::CalcTextSize(name, name + length).x <= width && length < size) {
        memcpy(out, name, length + 1);
        return;
    }
    std::string shortened;
    while (length > 0) {
        // Back over one whole character: its continuation bytes (10xxxxxx) and its first byte.
        do
            --length;
        while (length > 0 && continuation(length));
        shortened.assign(name, length);
        shortened += "...";
        if (length + 3 < size && ImGui::CalcTextSize(shortened.c_str()).x <= width) break;
    }
    snprintf(out, size, "%s", length > 0 ? shortened.c_str() : size > 3 ? "..." : "");
}

void reader_file(LauncherModel* m, int row, const char* path) {
    ZorvatLauncherCPeripheralSlot* slot = slot_at(m, row);
    if (!slot || empty(path)) return;
    ZorvatLauncherCPeripheralConfig choice = slot->current;
    if (strlen(path) >= sizeof choice.image) {
        launcher_model_set_peripheral_status(m, row, "The file path is too long.");
        return;
    }
    snprintf(choice.image, sizeof choice.image, "%s", path);
    launcher_model_set_peripheral(m, row, &choice);
}

void draw_peripheral_slot(LauncherModel* m, const LauncherTheme* th, int row) {
    ZorvatLauncherCPeripheralSlot* slot = slot_at(m, row);
    if (!slot || !th || !slot->devices || slot->device_count <= 0) return;
    ImGui::PushID(row);
    if (slot->owner_port == 0) ImGui::Separator();
    const int e =
        slot->current.device >= 0 && slot->current.device < slot->device_count ? slot->current.device : 0;
    const bool reader = slot->rom_device != 0;
    const bool aligned = reader || m->system_media_title;
    const char* label = !empty(slot->label) ? slot->label : reader ? "Type" : "Device";
    const float x = ImGui::GetCursorPosX();
    float w = 0;
    if (reader) {
        w = reader_combo_width();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(th->text_muted, "%s", tr(label));
        same_line_at(x + kReaderLabel);
        ImGui::SetNextItemWidth(w);
    } else if (aligned) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(tr(label));
        same_line_at(x + kMediaLabel);
        ImGui::SetNextItemWidth(-FLT_MIN);
    } else {
        ImGui::TextUnformatted(tr(label));
        ImGui::SetNextItemWidth(-FLT_MIN);
    }
    const char* preview = slot->devices[e].label ? tr(slot->devices[e].label) : "";
    int chosen = -1;
    if (ImGui::BeginCombo("##kind", preview)) {
        for (int k = 0; k < slot->device_count; ++k) {
            ImGui::PushID(k);
            if (ImGuiCompat::Selectable(slot->devices[k].label ? tr(slot->devices[k].label) : "", k == e))
                chosen = k;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (chosen >= 0) choose_device(m, row, chosen);
    if (reader && e == slot->rom_device)
        reader_row(m, th, row, x + kReaderLabel, w);
    else if (slot->devices[e].needs_image)
        image_body(m, row);
    // The aligned layouts say nothing of an empty slot, nor the note that a device connects at launch,
    // which the device choice already shows.
    if (slot->hint[0] && (!aligned || (e != 0 && !strstr(slot->hint, "connects at launch"))))
        text_wrapped_coloured(th->text_muted, slot->hint);
    if (slot->error[0]) text_wrapped_coloured(th->warn, slot->error);
    ImGui::PopID();
}

void draw_fixed_controller(LauncherModel* m, const ZorvatLauncherCFixedController* c, const LauncherTheme* th,
                           float width) {
    if (!m || !c || !th) return;
    if (!ImGuiCompat::BeginChild("fixed_controller", ImVec2(width, 0),
                                 ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        ImGuiCompat::EndChild();
        return;
    }
    const int row = launcher_model_peripheral_row_of(m, c->port + 1);
    if (row >= 0 && m->peripherals[row].rom_device) {
        reader_layout(m, c, th, row);
        ImGuiCompat::EndChild();
        return;
    }
    eyebrow_tracked(tr(empty(c->name) ? "" : c->name));
    if (m->pictures.fixed_controller.name) {
        image_fit_centered(m->pictures.fixed_controller, 120, 78, ImGui::GetContentRegionAvail().x);
        gap(6);
    }
    if (row >= 0) draw_peripheral_slot(m, th, row);
    if (c->choices && c->choice_count > 0 && c->choice) device_choice(c, th);
    if (!empty(c->subtitle)) ImGui::TextColored(th->text_muted, "%s", tr(c->subtitle));
    if (!empty(c->description)) ImGui::TextWrapped("%s", tr(c->description));
    if (c->mic_boost) {
        ImGui::Spacing();
        ImGui::TextColored(th->text_muted, "%s", tr("Microphone boost"));
        *c->mic_boost = std::clamp(*c->mic_boost, 0, 30);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::SliderInt("##fixed_input_gain", c->mic_boost, 0, 30, "+%d dB");
        *c->mic_boost = std::clamp(*c->mic_boost, 0, 30);
    }
    if (c->mic_test) microphone_test(c, th);
    ImGuiCompat::EndChild();
}
