// The N64 paks on the controller pages: the kind picker of a port, the pak card with its Transfer Pak body
// (the Game Boy cartridge, chosen as a file or from the port's catalog, and its battery save), and the home
// page's "tpak" panel of every Transfer Pak port.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_cards.h"
#include "launcher/pages/controllers/controllers.h"
#include "launcher/pages/home/home_page.h"
#include "launcher/pages/launcher_pick.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

// This table ties a pak kind to its label and to the function that draws its card. The kind picker
// offers its rows, the model stores the chosen kind per port, and draw_pak_card looks the row up
// again to call its body. Only the Transfer Pak has a body: it settles the cartridge first and
// then draws the battery save, which depends on it. A null body leaves a card with just its title.
// File choices come back through callbacks that write to the model, and the next frame draws from
// there.
const LauncherPakKind kPakKinds[3] = {
    {.kind = 0, .label = "None", .body = nullptr},
    {.kind = 1, .label = "Transfer Pak", .body = pak_body_transfer},
    {.kind = 2, .label = "Rumble Pak", .body = nullptr},
};

namespace {

constexpr float kColumnGap = 16, kPadMedium = 8;
constexpr float kTransferWidth = 340, kPakCardMin = 300;

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

void gap(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

const char* kind_label(int kind) {
    return kind == 1 ? "Transfer Pak" : kind == 2 ? "Rumble Pak" : "None";
}

bool kind_offered(int kind) {
    // Kind 0 is offered whatever the options say. Kind n is governed by bit n - 1: with options of
    // 2, kind 2 tests 1 << 1 and is offered, while kind 1 tests 1 << 0 and is not.
    return kind == 0 || (launcher_model_n64_pak_options() & (1 << (kind - 1)));
}

// The file name after the last "/" or "\".
const char* file_part(const char* path) {
    // Both separators are accepted, so "C:\games/red.gb" gives "red.gb". A path without a
    // separator is returned whole, and one that ends in a separator gives an empty name. The
    // result points into `path`.
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// A line cut from the left to fit `width`.
void fitted_text(const char* text, float width, const ImVec4& colour) {
    // Text beyond this buffer's size cannot be shown even in a wide column; elide_left is given
    // both the width and the buffer size.
    char line[1024];
    elide_left(text, width, line, sizeof line);
    ImGui::TextColored(colour, "%s", line);
}

bool rom_usable(const LauncherModel* m, int port) {
    // Without file checks a chosen path counts as usable as it stands. With them, the model's
    // readable flag for the port has to be set too.
    return m->settings.tpak_rom[port][0] && (!m->tpak_file_checks || m->tpak_rom_readable[port]);
}

void cartridge_picture(const LauncherModel* m, int port, float w, bool empty) {
    // Picture 0 serves a port that is empty or not inspected. The inspected number is clamped to 0
    // to 4 before it indexes the pictures, so an unexpected value cannot reach past them.
    int art = m->tpak_info_valid[port] && !empty ? std::clamp(m->tpak_info[port].art, 0, 4) : 0;
    image_fit_centered(m->pictures.cart[art], 120, 78, w);
}

// The inspected title and ID, and the warning of a cartridge that cannot be read.
void cartridge_lines(const LauncherModel* m, const LauncherTheme* th, int port, float w) {
    const TpakInfo& info = m->tpak_info[port];
    if (m->tpak_info_valid[port] && info.title[0]) {
        char line[96];
        if (info.id[0])
            snprintf(line, sizeof line, "%s  \xc2\xb7  ID %s", info.title, info.id);
        else
            snprintf(line, sizeof line, "%s", info.title);
        fitted_text(line, w, th->text_muted);
    }
    // The warning needs a chosen path: an empty port is not usable either, but nothing is wrong
    // with it.
    if (m->settings.tpak_rom[port][0] && !rom_usable(m, port))
        ImGui::TextColored(th->warn, "%s", tr("Cartridge file unavailable"));
}

// Empties the port but leaves a Transfer Pak in it. The kind is set after the clear, so the port
// ends as kind 1 whatever the clear did to it, and its card stays on the page.
void clear_to_transfer_pak(LauncherModel* m, int port) {
    launcher_model_clear_tpak(m, port);
    launcher_model_set_n64_pak_kind(m, port, 1);
}

// Shared by the plain Browse button and the catalog's locate step. `done` decides what a chosen
// path or a null one means, and it may run after the calling function has returned, so callers
// capture values and not references to locals.
void pick_cartridge(LauncherModel* m, int port, const char* title, std::function<void(const char*)> done) {
    PickRequest request;
    request.kind = PickOpenFile;
    request.title = title;
    request.patterns = {"*.gb", "*.gbc"};
    request.filter_label = "Game Boy cartridge (.gb .gbc)";
    // The picker is given the cartridge now in the port as its starting path.
    request.start_path = m->settings.tpak_rom[port];
    request.on_pick = std::move(done);
    ui_pick(m, std::move(request));
}

// The catalog entry's name and, when the port has it, its file.
struct CatalogEntry {
    char name[96] = {};
    char path[4096] = {};
    int found = 0;
};
bool catalog_entry(const ZorvatLauncherCTpakCatalog* catalog, int index, CatalogEntry* entry) {
    // A missing callback or a refusal from it gives false, and the entry should then not be used.
    // The buffer sizes are passed as int because that is what the callback takes.
    if (!catalog->entry || !catalog->entry(catalog->user, index, entry->name, int(sizeof entry->name),
                                           entry->path, int(sizeof entry->path), &entry->found))
        return false;
    // The last byte of both buffers is forced to zero, so a callback that fills one completely
    // still leaves a terminated string.
    entry->name[sizeof entry->name - 1] = entry->path[sizeof entry->path - 1] = 0;
    return true;
}

bool starts_with(const char* text, const char* start) {
    return strncmp(text, start, strlen(start)) == 0;
}

// The chosen entry: its file when the port has it, else the file the player locates, which the catalog
// must recognise.
void choose_catalog_entry(LauncherModel* m, int port, int index, const CatalogEntry& entry) {
    // The found mark alone is not enough: an empty path also leads to the file picker.
    if (entry.found && entry.path[0]) {
        launcher_model_set_tpak_rom(m, port, entry.path);
        return;
    }
    char title[160];
    snprintf(title, sizeof title, "Locate %s", entry.name);
    // The entry's index is captured rather than the entry, which belongs to the caller's loop and
    // is gone by the time the picker answers.
    pick_cartridge(m, port, title, [m, port, index](const char* path) {
        if (!path) {
            // Giving no file empties the port, even if another cartridge was in it before.
            clear_to_transfer_pak(m, port);
            return;
        }
        // The catalog is read from the model again because the callback can run later. If it is
        // gone or has no verify function, the file is refused, not accepted unchecked.
        const ZorvatLauncherCTpakCatalog* catalog = m->tpak_catalog;
        if (catalog && catalog->verify && catalog->verify(catalog->user, index, path)) {
            launcher_model_set_tpak_rom(m, port, path);
            return;
        }
        clear_to_transfer_pak(m, port);
        const char* error = catalog && catalog->last_error ? catalog->last_error(catalog->user) : nullptr;
        // Written after the clear, so the message remains whatever the clear resets. The catalog's
        // own error text is preferred, with a fixed sentence when it is absent or empty.
        snprintf(m->tpak_refusal[port], sizeof m->tpak_refusal[port], "%s",
                 error && error[0] ? error : "That file is not this cartridge.");
    });
}

// The cartridge part with a catalog; false when no known cartridge is matched (the body then ends).
bool catalog_cartridge(LauncherModel* m, const LauncherTheme* th, int port, float w) {
    const ZorvatLauncherCTpakCatalog* catalog = m->tpak_catalog;
    const int count = std::max(0, catalog->count);
    const TpakInfo& info = m->tpak_info[port];
    const char* matched = nullptr;
    if (m->settings.tpak_rom[port][0]) {
        // A match needs a valid inspection, a cartridge that was not refused, a name and a usable
        // file. If one of these fails, `matched` stays null and the port is emptied below, so in a
        // catalog's pak an unreadable file is dropped and not just flagged.
        if (m->tpak_info_valid[port] && !info.rom_refused && info.name[0] && rom_usable(m, port)) {
            CatalogEntry entry;
            // An entry matches when its name begins with the inspected name: "Alpha" matches
            // "Alpha (Europe)". `matched` points at the name in the model's info, not at the local
            // entry, because it is still needed after this block ends.
            for (int i = 0; i < count && !matched; ++i)
                if (catalog_entry(catalog, i, &entry) && starts_with(entry.name, info.name))
                    matched = info.name;
        }
        // A cartridge the catalog does not know cannot stay in a catalog's pak.
        if (!matched) clear_to_transfer_pak(m, port);
    }
    const char* shown = matched ? matched : tr("No Cartridge");
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##cartridge", shown)) {
        if (ImGuiCompat::Selectable(tr("No Cartridge"), !matched)) clear_to_transfer_pak(m, port);
        for (int i = 0; i < count; ++i) {
            CatalogEntry entry;
            // An entry the catalog will not describe is skipped while the others keep their own
            // index, which is both the widget id and the number handed back to the catalog.
            if (!catalog_entry(catalog, i, &entry)) continue;
            ImGui::PushID(i);
            if (ImGuiCompat::Selectable(entry.name, matched && starts_with(entry.name, matched)))
                choose_catalog_entry(m, port, i, entry);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (!matched) {
        cartridge_picture(m, port, w, true);
        // With no cartridge matched the battery save part is not drawn, so the reason for a
        // refusal has to be shown here.
        if (m->tpak_refusal[port][0]) {
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
            ImGui::TextColored(th->warn, "%s", m->tpak_refusal[port]);
            ImGui::PopTextWrapPos();
        }
        return false;
    }
    cartridge_picture(m, port, w, false);
    cartridge_lines(m, th, port, w);
    return true;
}

void file_cartridge(LauncherModel* m, const LauncherTheme* th, int port, float w, float button) {
    cartridge_picture(m, port, w, false);
    const char* rom = m->settings.tpak_rom[port];
    // The label is the inspected name when there is one, else the file name taken from the path,
    // so a chosen file that could not be inspected can still be recognised.
    const char* label = !rom[0]                                                  ? tr("No cartridge")
                        : m->tpak_info_valid[port] && m->tpak_info[port].name[0] ? m->tpak_info[port].name
                                                                                 : file_part(rom);
    fitted_text(label, w, rom_usable(m, port) ? th->text : th->text_muted);
    cartridge_lines(m, th, port, w);
    ImGui::PushID("cartridge");
    if (ImGui::Button(tr("Browse"), ImVec2(button, 32)))
        pick_cartridge(m, port, "Select Game Boy cartridge", [m, port](const char* path) {
            if (path) launcher_model_set_tpak_rom(m, port, path);
        });
    ImGui::SameLine(0, kPadMedium);
    // Clear stays available when only a battery save is left, since it is also the way to empty
    // that.
    ImGui::BeginDisabled(!rom[0] && !m->settings.tpak_save[port][0]);
    if (ImGui::Button(tr("Clear"), ImVec2(button, 32))) clear_to_transfer_pak(m, port);
    ImGui::EndDisabled();
    ImGui::PopID();
}

void battery_save(LauncherModel* m, const LauncherTheme* th, int port, float w, float button) {
    gap(6);
    ImGui::TextUnformatted(tr("Battery save"));
    const char* save = m->settings.tpak_save[port];
    fitted_text(save[0] ? file_part(save) : tr("No save selected"), w, th->text_muted);
    if (m->tpak_file_checks && !m->tpak_save_readable[port])
        ImGui::TextColored(th->warn, "%s", tr("Battery save file unavailable"));
    const TpakInfo& info = m->tpak_info[port];
    // One warning is shown at a time. A stored refusal goes first; the inspection's message
    // follows only when the cartridge or the save was refused.
    const char* warning = m->tpak_refusal[port][0] ? m->tpak_refusal[port]
                          : m->tpak_info_valid[port] && (info.rom_refused || info.save_refused) ? info.message
                                                                                                : "";
    if (warning[0]) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
        ImGui::TextColored(th->warn, "%s", warning);
        ImGui::PopTextWrapPos();
    }
    ImGui::PushID("battery-save");
    // A battery save can be chosen only with a usable cartridge. Clear has its own condition
    // below, so a save can still be removed when the cartridge file has gone.
    ImGui::BeginDisabled(!rom_usable(m, port));
    if (ImGui::Button(tr("Browse"), ImVec2(button, 32))) {
        PickRequest request;
        request.kind = PickOpenFile;
        request.title = "Select battery save";
        request.patterns = {"*.sav", "*.srm"};
        request.filter_label = "Game Boy battery save (.sav .srm)";
        request.start_path = save;
        request.on_pick = [m, port](const char* path) {
            if (path) launcher_model_set_tpak_save(m, port, path);
        };
        ui_pick(m, std::move(request));
    }
    ImGui::EndDisabled();
    ImGui::SameLine(0, kPadMedium);
    ImGui::BeginDisabled(!save[0]);
    if (ImGui::Button(tr("Clear"), ImVec2(button, 32))) launcher_model_set_tpak_save(m, port, nullptr);
    ImGui::EndDisabled();
    ImGui::PopID();
}

} // namespace

// Adding one gap to both sides of the division accounts for n cards having just n - 1 gaps. With
// 1000 available and a gap of 16, 1016 / 316 gives 3 columns; 616 is the least that fits two. The
// result is at least 1 and no more than the number of cards, so two cards share the whole width.
int pak_panel_columns(float available, float gap_width, int cards) {
    int columns = static_cast<int>((available + gap_width) / (kPakCardMin + gap_width));
    return std::clamp(columns, 1, std::max(1, cards));
}

void pak_card_title(const LauncherModel* m, int port, char* out, size_t size) {
    if (!out || !size) return;
    snprintf(out, size, "%s %d - %s", tr("PLAYER"), port + 1,
             tr(kind_label(launcher_model_n64_pak_kind(m, port))));
    // Only the ASCII letters a to z are raised. The bytes of other UTF-8 characters are left
    // alone, so a translated title stays valid text. The title can therefore read "PLAYER 1 -
    // TRANSFER PAK".
    for (char* c = out; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

void pak_kind_picker(LauncherModel* m, int port, float width) {
    if (!m) return;
    ImGui::PushID("pak");
    ImGui::SetNextItemWidth(width);
    // The kind is read once, so a choice made in the list does not change which of the remaining
    // rows is marked during the same frame.
    const int current = launcher_model_n64_pak_kind(m, port);
    if (ImGui::BeginCombo("##pakkind", tr(kind_label(current)))) {
        for (const LauncherPakKind& row : kPakKinds) {
            if (!kind_offered(row.kind)) continue;
            if (ImGuiCompat::Selectable(tr(row.label), row.kind == current))
                launcher_model_set_n64_pak_kind(m, port, row.kind);
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

void draw_pak_card(LauncherModel* m, const LauncherTheme* th, int port, float width) {
    if (!m || !th) return;
    char id[16];
    snprintf(id, sizeof id, "pk%d", port);
    begin_container(id, ImVec2(width, 0), ImGuiChildFlags_AutoResizeY);
    snprintf(id, sizeof id, "pak%d", port);
    // The bordered child lies inside the container opened above and both grow with their content,
    // so two EndChild calls close them. The id buffer is reused because the first name is no
    // longer needed here.
    ImGuiCompat::BeginChild(id, ImVec2(ImGui::GetContentRegionAvail().x, 0),
                            ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
    const int kind = launcher_model_n64_pak_kind(m, port);
    char title[96];
    pak_card_title(m, port, title, sizeof title);
    eyebrow_tracked(title);
    for (const LauncherPakKind& row : kPakKinds)
        if (row.kind == kind && row.body) row.body(m, th, port);
    ImGuiCompat::EndChild();
    ImGuiCompat::EndChild();
}

void panel_tpak_draw(LauncherModel* m, const LauncherTheme* th) {
    if (!m || !th) return;
    int ports[4];
    int cards = 0;
    // The port numbers are collected before drawing because the column count depends on how many
    // cards there are. The array holds four, and the loop stops there even if the model reports
    // more ports.
    for (int port = 0; port < launcher_model_pak_ports(m) && cards < 4; ++port)
        if (launcher_model_n64_pak_kind(m, port) == 1) ports[cards++] = port;
    if (cards == 0) return;
    const float available = ImGui::GetContentRegionAvail().x;
    const int columns = pak_panel_columns(available, kColumnGap, cards);
    // The width left after the gaps is shared equally: 1000 with three columns gives (1000 - 32) /
    // 3, about 322 for each card.
    float width = (available - float(columns - 1) * kColumnGap) / float(columns);
    if (width < 1) width = available;
    // The controller panel beside this one may show a port's card in the same window: the panel's own id
    // keeps the two cards apart instead of one card window taking both.
    ImGui::PushID("tpak");
    for (int i = 0; i < cards; ++i) {
        // Cards after the first in a row continue the line; the first of each later row gets a
        // vertical gap instead.
        if (i % columns != 0)
            ImGui::SameLine(0, kColumnGap);
        else if (i > 0)
            gap(kColumnGap);
        draw_pak_card(m, th, ports[i], width);
    }
    ImGui::PopID();
}

void pak_body_transfer(LauncherModel* m, const LauncherTheme* th, int port) {
    if (!m || !th || port < 0 || port > 3) return;
    const float w = std::min(ImGui::GetContentRegionAvail().x, kTransferWidth);
    // Two buttons and the space between them fill the column: at the full width of 340 each is
    // (340 - 8) / 2 = 166 wide.
    const float button = (w - kPadMedium) / 2;
    ImGui::PushID(port);
    if (m->tpak_catalog) {
        if (!catalog_cartridge(m, th, port, w)) {
            // The early return has to pop the port's id as well, or ids pushed later in the window
            // would be built on a stack that no longer balances.
            ImGui::PopID();
            return;
        }
    } else {
        file_cartridge(m, th, port, w, button);
    }
    battery_save(m, th, port, w, button);
    ImGui::PopID();
}
