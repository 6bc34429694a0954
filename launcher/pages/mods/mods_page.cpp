// The Mods page (view 4): the ROM patch row and the presets on top, the packages that failed to load, then
// either the feature view or the installed packages with their details, versions, removal and options.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/pages/mods/mod_text.h"
#include "launcher/pages/mods/mods_page.h"
#include "launcher/services/launcher_i18n.h"
#include "launcher/window/imgui_compat.h"
#include "launcher/window/launcher_theme.h"
#include "launcher/window/launcher_widgets.h"

namespace {

using mod_text::muted;
using mod_text::T;
using mod_text::wrapped;

// Draws the Mods page from the provider's callbacks, reading each record afresh into a zeroed
// local struct whose strings are terminated before use. The page entry picks the feature view or
// the package view; the package view draws its list first, because the list may correct the
// selected index that the detail pane then reads. Details lead on to the version, removal and
// option controls, which send changes straight back to the provider. Refused changes are reported
// through the shared error note, and the search text filters both the list and the options.
bool has_features(const ZorvatLauncherCModProvider* p) {
    return p && p->feature_count && p->feature_get && p->feature_enable;
}

// Callers must already know that the provider has this callback; draw_mod_packages checks it
// before the list and the details run. On false the contents of `out` must not be used.
bool package_get(const ZorvatLauncherCModProvider* p, int index, ZorvatLauncherCModPackage* out) {
    memset(out, 0, sizeof *out);
    if (!p->package_get(p->user, index, out)) return false;
    out->package_id[sizeof out->package_id - 1] = out->version[sizeof out->version - 1] = 0;
    out->name[sizeof out->name - 1] = out->author[sizeof out->author - 1] = 0;
    out->description[sizeof out->description - 1] = out->license[sizeof out->license - 1] = 0;
    out->source_label[sizeof out->source_label - 1] = out->source_url[sizeof out->source_url - 1] = 0;
    out->status[sizeof out->status - 1] = 0;
    for (ZorvatLauncherCModAuthorLink& link : out->author_links)
        link.label[sizeof link.label - 1] = link.url[sizeof link.url - 1] = 0;
    return true;
}

// Packages that belong to a Settings group are left out here, so both the list and the detail pane
// ignore them.
bool package_listed(const ZorvatLauncherCModProvider* p, const ZorvatLauncherCModPackage& package) {
    return launcher_mod_package_listed(p, package.package_id) && !launcher_settings_group(package.package_id);
}

void draw_package_list(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    LauncherModsPage& page = m->mods_page;
    const bool features = has_features(p);
    const int count = p->package_count(p->user);
    int first_listed = -1;
    bool selection_listed = false, shown = false;
    ZorvatLauncherCModPackage package;
    for (int i = 0; i < count; ++i) {
        if (!package_get(p, i, &package) || !package_listed(p, package)) continue;
        // Both selection facts are gathered before the search filter, so typing a query that hides
        // the selected package does not move the selection.
        if (first_listed < 0) first_listed = i;
        selection_listed |= i == page.selected_package;
        if (!mod_text_matches(page.search, &package)) continue;
        shown = true;
        std::string label = std::string(package.name) + "\n" + package.version;
        if (!features) label.append("  ").append(T(package.enabled ? "[enabled]" : "[disabled]"));
        ImGui::PushID(i);
        // The part after ### alone forms the row's ID, so a changed version or [enabled] mark does
        // not make it a new widget; the pushed index keeps the rows apart.
        if (ImGuiCompat::Selectable((label + "###package").c_str(), i == page.selected_package, 0,
                                    ImVec2(0, 52)))
            page.selected_package = i;
        if (package.needs_attention) ImGui::TextColored(th->warn, "%s", package.status);
        ImGui::PopID();
    }
    if (!shown) muted(th, T("No matching packages."));
    // With index 0 unlisted and 1 and 2 listed, a selection of 0 becomes 1. When nothing is listed
    // the index stays, and the detail pane shows its hint instead.
    if (!selection_listed && first_listed >= 0) page.selected_package = first_listed;
}

// Both follow on the row of the controls before them, when there are any.
bool draw_versions(LauncherModel* m, const ZorvatLauncherCModPackage& package, bool same_line) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    if (!p->version_count || !p->version_get || !p->select) return false;
    const int count = p->version_count(p->user, package.package_id);
    if (count <= 1) return false;
    if (same_line) ImGui::SameLine();
    ImGui::SetNextItemWidth(170);
    if (ImGui::BeginCombo("##version", package.version)) {
        ZorvatLauncherCModVersion version;
        for (int i = 0; i < count; ++i) {
            memset(&version, 0, sizeof version);
            if (!p->version_get(p->user, package.package_id, i, &version)) continue;
            version.version[sizeof version.version - 1] = 0;
            ImGui::PushID(i);
            // The provider is called only on a click, since the second operand runs only when the
            // first is true.
            if (ImGuiCompat::Selectable(version.version, version.selected != 0) &&
                !p->select(p->user, package.package_id, version.version))
                mod_note_error(m);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Select an installed version (rollback)"));
    return true;
}

void draw_remove(LauncherModel* m, const ZorvatLauncherCModPackage& package, bool same_line) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    if (same_line) ImGui::SameLine();
    // The popup is found by its title, so opening and beginning it must use the same text in the
    // same ID scope.
    if (ImGui::Button(T("Remove"))) ImGui::OpenPopup(T("Remove mod package?"));
    if (!ImGui::BeginPopupModal(T("Remove mod package?"), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The translated text is itself the format, so each translation must keep two %s, for name and
    // version in that order.
    ImGui::Text(T("Remove %s %s from this installation?"), package.name, package.version);
    if (ImGui::Button(T("Cancel"), ImVec2(110, 0))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button(T("Remove"), ImVec2(110, 0))) {
        // Removal names the exact version shown, not just the package. A missing callback is
        // handled like a refusal.
        if (p->remove && p->remove(p->user, package.package_id, package.version)) {
            m->mods_page.selected_package = mod_selection_after_removal(m->mods_page.selected_package);
            m->mod_status[0] = 0; // what it said (a refused Play, an install) was about the catalog before
        } else
            mod_note_error(m);
        // The dialog closes after a refusal too; the error note is left to tell the player.
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Package-level options, for providers without features: the same widgets under a heading per group.
void draw_package_options(LauncherModel* m, const LauncherTheme* th,
                          const ZorvatLauncherCModPackage& package) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    if (!p->option_get) return;
    std::string group;
    ZorvatLauncherCModOption o;
    for (int i = 0; i < package.option_count; ++i) {
        memset(&o, 0, sizeof o);
        if (!p->option_get(p->user, package.package_id, i, &o)) continue;
        o.option_id[sizeof o.option_id - 1] = o.label[sizeof o.label - 1] = 0;
        o.description[sizeof o.description - 1] = o.group[sizeof o.group - 1] = 0;
        o.value[sizeof o.value - 1] = o.default_value[sizeof o.default_value - 1] = 0;
        // The option's label, description and group are put into a copy of the package so the
        // package search can be reused. The id and author stay in that copy, so a query found in
        // either keeps every option visible.
        if (m->mods_page.search[0]) {
            ZorvatLauncherCModPackage shown = package;
            snprintf(shown.name, sizeof shown.name, "%s", o.label);
            snprintf(shown.description, sizeof shown.description, "%.*s %s", 400, o.description, o.group);
            if (!mod_text_matches(m->mods_page.search, &shown)) continue;
        }
        // A heading appears whenever the group differs from that of the last drawn option. Options
        // ordered Video, Audio, Video therefore get three headings, so a group's options need to
        // be neighbours in the provider's order.
        if (group != o.group) {
            group = o.group;
            ImGui::Spacing();
            ImGui::TextColored(th->accent, "%s", group.empty() ? T("General") : group.c_str());
            ImGui::Separator();
        }
        // The option's id scopes its widgets; without it, fixed labels such as ##choice would
        // collide between options.
        ImGui::PushID(o.option_id);
        char value[128];
        // The widgets edit this copy while the record keeps the provider's value, so comparisons
        // below still see the current setting.
        snprintf(value, sizeof value, "%s", o.value);
        bool changed = false;
        if (o.kind == 0) {
            // Only the exact text "true" counts as on; "1" or "True" shows an empty box.
            bool on = strcmp(o.value, "true") == 0;
            if (ImGui::Checkbox(o.label, &on)) {
                snprintf(value, sizeof value, "%s", on ? "true" : "false");
                changed = true;
            }
        } else if (o.kind == 1) {
            mod_option_control(o.label);
            // The raw value is the fallback text, shown when no readable choice has that value.
            std::string preview = o.value;
            ZorvatLauncherCModChoice c;
            // Each call overwrites the one shared record, so whatever is needed from a choice must
            // be used or copied before the next call.
            auto choice = [&](int index) {
                memset(&c, 0, sizeof c);
                if (!p->choice_get || !p->choice_get(p->user, package.package_id, o.option_id, index, &c))
                    return false;
                c.value[sizeof c.value - 1] = c.label[sizeof c.label - 1] = 0;
                return true;
            };
            for (int k = 0; k < o.choice_count; ++k)
                if (choice(k) && strcmp(c.value, o.value) == 0) {
                    preview = c.label[0] ? c.label : c.value;
                    break;
                }
            if (ImGui::BeginCombo("##choice", preview.c_str())) {
                for (int k = 0; k < o.choice_count; ++k) {
                    if (!choice(k)) continue;
                    ImGui::PushID(k);
                    if (ImGuiCompat::Selectable(c.label, strcmp(c.value, o.value) == 0)) {
                        snprintf(value, sizeof value, "%s", c.value);
                        changed = true;
                    }
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
        } else if (o.kind == 3) {
            // The null feature marks this as an option of the package itself.
            changed = draw_mod_text_option(m, package.package_id, nullptr, &o, value);
        } else if (o.kind == 4) {
            changed = draw_mod_binding_option(&m->mods_page.binding_capture, &o, value);
        } else {
            // Every kind not handled above is drawn as an integer.
            changed = draw_mod_integer_option(m, &o, value, false);
        }
        // This asks about the last item the widget drew, so nothing may be drawn between the
        // widget and this test.
        if (o.description[0] && ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(420);
            ImGui::TextUnformatted(o.description);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        if (changed) {
            // A provider without the setter is treated as refusing. The BIOS status is refreshed
            // after either outcome.
            if (!p->set_option || !p->set_option(p->user, package.package_id, o.option_id, value))
                mod_note_error(m);
            mod_refresh_bios(m);
        }
        ImGui::PopID();
    }
}

void draw_package_details(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    ZorvatLauncherCModPackage package;
    // The stored index can point past the end or at an unlisted package, for example after a
    // removal, so it is checked again here before anything is shown.
    if (!package_get(p, m->mods_page.selected_package, &package) || !package_listed(p, package)) {
        muted(th, T("Install or select a package to configure it."));
        return;
    }
    const bool features = has_features(p);
    ImGui::TextColored(th->accent2, "%s", package.name);
    ImGui::SameLine();
    muted(th, package.version);
    if (package.author[0])
        draw_linkified_mod_author(package.author, package.author_links, package.author_link_count, th);
    if (package.description[0]) wrapped(package.description);
    if (package.source_url[0]) {
        muted(th, T("Source: "));
        ImGui::SameLine(0, 0);
        // An address that is not a web address leaves the label as plain text, because the link
        // helper decides that.
        draw_mod_link(package.source_label[0] ? package.source_label : T("Project page"), package.source_url);
    }
    if (package.license[0]) ImGui::TextColored(th->text_muted, T("License: %s"), package.license);
    ImGui::Spacing();
    // Tracks whether the row already holds a control. Without features the Enabled box starts it;
    // with features and a single version it stays false, so Remove begins its own line.
    bool row = !features;
    if (!features) {
        bool on = package.enabled != 0;
        if (ImGui::Checkbox(T("Enabled"), &on)) {
            if (!p->enable || !p->enable(p->user, package.package_id, on ? 1 : 0)) mod_note_error(m);
            mod_refresh_bios(m);
        }
    }
    // The old value of the flag goes in as an argument, and the result is then merged, so an
    // Enabled box still counts when no combo was drawn.
    row |= draw_versions(m, package, row);
    if (package.removable) draw_remove(m, package, row);
    ImGui::Separator();
    if (!features) draw_package_options(m, th, package);
}

} // namespace

// Selects the neighbour above: 3 becomes 2, while 0 stays 0 and so points at whatever moved into
// first place. If the result is an unlisted package, the next list drawing picks the first listed
// one.
int mod_selection_after_removal(int index) {
    return index > 0 ? index - 1 : index;
}

void draw_mod_catalog_diagnostics(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    if (!p || !p->catalog_diagnostic_count || !p->catalog_diagnostic_get) return;
    const int count = p->catalog_diagnostic_count(p->user);
    if (count < 1) return;
    char title[96];
    // Both wordings are formats that take the count, so a translation of the singular must keep
    // its %d as well.
    snprintf(title, sizeof title,
             count == 1 ? T("%d mod package could not be loaded") : T("%d mod packages could not be loaded"),
             count);
    // The fixed ID after ### keeps the header open or closed as the player left it when the count
    // in the title changes.
    if (ImGui::CollapsingHeader((std::string(title) + "###catalog_diagnostics").c_str(),
                                ImGuiTreeNodeFlags_DefaultOpen)) {
        muted(th, T("These are not installed. Fix the manifest and restart, or run: vexpak validate <path>"));
        ZorvatLauncherCModDiagnostic d;
        for (int i = 0; i < count; ++i) {
            memset(&d, 0, sizeof d);
            // An entry that cannot be read is skipped but still counted in the title.
            if (!p->catalog_diagnostic_get(p->user, i, &d)) continue;
            d.message[sizeof d.message - 1] = d.subject[sizeof d.subject - 1] = 0;
            ImGui::TextColored(th->warn, "%s", d.message);
            if (d.subject[0]) wrapped(d.subject);
            ImGui::Spacing();
        }
    }
    ImGui::Separator();
    ImGui::Spacing();
}

void mod_search_field(const char* placeholder, char* text, size_t size) {
    const float frame = 2 * ImGui::GetStyle().FramePadding.x;
    // The placeholder is measured as translated, so longer languages widen the field. With padding
    // 8, a text 340 wide gives 340 + 16 + 2 = 358, while one 200 wide gives 218 and is raised to
    // 300.
    ImGui::SetNextItemWidth(std::max(300.0f, ImGui::CalcTextSize(placeholder).x + frame + 2));
    ImGui::InputTextWithHint("##mod_search", placeholder, text, size);
}

void draw_mod_packages(LauncherModel* m, const LauncherTheme* th) {
    const ZorvatLauncherCModProvider* p = m ? m->mod_provider : nullptr;
    // The helpers called below use the count and get callbacks without testing them, so this check
    // has to stay ahead of them.
    if (!m || m->setup_open || !p || !p->package_count || !p->package_get) return;
    if (!is_ps2_host(m) && p->install) {
        char label[96];
        snprintf(label, sizeof label, "%s %s", T("Install"), mod_archive_extension(p));
        if (ImGui::Button(label)) mod_install_package(m);
        ImGui::SameLine();
    }
    // The field edits the page's search buffer in place, so the list and the options drawn below
    // already use the new text in this frame.
    mod_search_field(T("Search mods and options..."), m->mods_page.search, sizeof m->mods_page.search);
    if (m->mod_status[0]) {
        ImGui::SameLine();
        ImGui::TextColored(th->warn, "%s", m->mod_status);
    }
    ImGuiCompat::BeginChild("##mod_packages", ImVec2(300, 0), ImGuiChildFlags_Borders);
    // Must run before the details, which read the index this may have corrected; in the other
    // order they would show the old selection for a frame.
    draw_package_list(m, th);
    ImGuiCompat::EndChild();
    ImGui::SameLine();
    ImGuiCompat::BeginChild("##mod_package_detail", ImVec2(0, 0), ImGuiChildFlags_Borders);
    draw_package_details(m, th);
    ImGuiCompat::EndChild();
}

void draw_mods(LauncherModel* m, const LauncherTheme* th) {
    if (!m) return;
    const ZorvatLauncherCModProvider* p = m->mod_provider;
    // The patch row does not depend on a provider, so it is drawn before the page gives up for
    // lack of one.
    if (m->rom_patch_offered) {
        draw_rom_patch(m, th);
        if (p) ImGui::Dummy(ImVec2(0, 8));
    }
    if (!p) return;
    draw_mod_presets(m, th);
    draw_mod_catalog_diagnostics(m, th);
    LauncherModsPage& page = m->mods_page;
    if (!has_features(p)) {
        // The mode is stored as well as acted on, so the page state agrees with the view drawn
        // even if it last held the feature view.
        page.mode = 1;
        draw_mod_packages(m, th);
        return;
    }
    // This host gets the feature view without the switch, so the package view cannot be reached
    // from here when features exist.
    if (is_ps2_host(m)) {
        page.mode = 0;
        draw_mod_features(m, th);
        return;
    }
    // Each button tests the mode after the one before may have changed it, and the view is chosen
    // last, so a click takes effect in the same frame.
    if (ImGui::RadioButton(T("Features"), page.mode == 0)) page.mode = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(T("Installed packages"), page.mode == 1)) page.mode = 1;
    ImGui::Spacing();
    if (page.mode == 0)
        draw_mod_features(m, th);
    else
        draw_mod_packages(m, th);
}
